// The layering of the source tree: the terminal's code (everything above platform/) includes
// only its own headers, platform/ headers and the C++ standard library, never an operating
// system, terminal library or sim/ header; platform/ includes nothing of the terminal. Inside the
// terminal the floors point down only: an include from a lower folder into a higher one is a
// fault unless it is one of the named exceptions below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// These names drive the scan in two of the tests and decide in under_terminal_folder what counts
// as a terminal header. They carry no trailing slash because that function adds it. A folder added
// here also needs an entry in floors, or the floor test stops at the first terminal include made
// from it or into it.
const std::vector<std::string> terminal_folders = {"shell",   "link",   "xpoint", "alphas",
                                                   "buttons", "server", "comlib"};

// The C++ standard library's headers (the C ones in their <cxxx> form only).
const std::set<std::string> standard_headers = {"algorithm",
                                                "any",
                                                "array",
                                                "atomic",
                                                "barrier",
                                                "bit",
                                                "bitset",
                                                "cassert",
                                                "cctype",
                                                "cerrno",
                                                "cfenv",
                                                "cfloat",
                                                "charconv",
                                                "chrono",
                                                "cinttypes",
                                                "climits",
                                                "clocale",
                                                "cmath",
                                                "codecvt",
                                                "compare",
                                                "complex",
                                                "concepts",
                                                "condition_variable",
                                                "coroutine",
                                                "csetjmp",
                                                "csignal",
                                                "cstdarg",
                                                "cstddef",
                                                "cstdint",
                                                "cstdio",
                                                "cstdlib",
                                                "cstring",
                                                "ctime",
                                                "cuchar",
                                                "cwchar",
                                                "cwctype",
                                                "deque",
                                                "exception",
                                                "execution",
                                                "expected",
                                                "filesystem",
                                                "format",
                                                "forward_list",
                                                "fstream",
                                                "functional",
                                                "future",
                                                "initializer_list",
                                                "iomanip",
                                                "ios",
                                                "iosfwd",
                                                "iostream",
                                                "istream",
                                                "iterator",
                                                "latch",
                                                "limits",
                                                "list",
                                                "locale",
                                                "map",
                                                "memory",
                                                "memory_resource",
                                                "mutex",
                                                "new",
                                                "numbers",
                                                "numeric",
                                                "optional",
                                                "ostream",
                                                "queue",
                                                "random",
                                                "ranges",
                                                "ratio",
                                                "regex",
                                                "scoped_allocator",
                                                "semaphore",
                                                "set",
                                                "shared_mutex",
                                                "source_location",
                                                "span",
                                                "sstream",
                                                "stack",
                                                "stdexcept",
                                                "stop_token",
                                                "streambuf",
                                                "string",
                                                "string_view",
                                                "syncstream",
                                                "system_error",
                                                "thread",
                                                "tuple",
                                                "type_traits",
                                                "typeindex",
                                                "typeinfo",
                                                "unordered_map",
                                                "unordered_set",
                                                "utility",
                                                "valarray",
                                                "variant",
                                                "vector",
                                                "version"};

// One include directive as includes_under reads it. The name is kept exactly as spelled in the
// source and is not resolved to a file on disk.
struct include_line {
    // The path is relative to the source root with forward slashes on every platform, so it can be
    // matched against the folder prefixes in floors and the paths in upward_exceptions.
    std::string file;
    int line;
    bool angled;       // <...> rather than "..."
    std::string name;  // what is included
};

// Walks the folder and its subfolders and matches each line of text on its own, without running
// the preprocessor. An include inside an #if branch is therefore collected whether or not that
// branch is compiled. The order of files is whatever the directory iterator gives, so callers must
// not depend on it.
std::vector<include_line> includes_under(const std::string& folder)
{
    std::vector<include_line> found;
    // Group 1 is the opening delimiter and group 2 the name: for # include "link/a.h" they are a
    // double quote and link/a.h. Anchoring at the start of the line keeps out directives behind a
    // // mark.
    const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    fs::path root = fs::path(DRAVIK7_SOURCE_DIR) / folder;
    // The directory iterator would throw on a missing folder. An empty result lets the tests
    // report it through their own checks that something was found.
    if (!fs::exists(root))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        std::string text;
        // Every line advances n, matching or not, so the number in a failure message is the line's
        // real position in the file, counted from 1.
        for (int n = 1; std::getline(in, text); ++n) {
            // The match refers into text, which the next getline overwrites, so both groups are
            // turned into a bool and a string before the loop goes on.
            std::smatch m;
            if (std::regex_search(text, m, directive))
                found.push_back(
                    {fs::relative(entry.path(), DRAVIK7_SOURCE_DIR).generic_string(), n, m[1] == "<", m[2]});
        }
    }
    return found;
}

// The terminal's floors, top first: a folder may include its own floor and those under it. A
// path's floor is that of its longest folder prefix (shell/kit/ before shell/).
const std::vector<std::pair<std::string, int>> floors = {
    {"shell/", 6},                                         // the program's top
    {"xpoint/", 5},      {"alphas/", 5}, {"buttons/", 5},  // the screens
    {"shell/kit/", 4},                                     // the screens' kit
    {"link/", 3},                                          // the controller protocol
    {"server/", 2},                                        // the server's exchange files
    {"shell/image/", 1},                                   // the process-wide tables
    {"comlib/", 0},                                        // the serial port library
};

// Tries every prefix and keeps the longest, so the order of the table does not matter. For
// shell/kit/a.h, shell/ matches with 6 characters and gives floor 6, then shell/kit/ matches with
// 10 and gives floor 4, which is the answer. A path under no listed folder gives -1.
int floor_of(const std::string& path)
{
    int floor = -1;
    size_t matched = 0;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: a folder name further along the path does not count.
    for (const auto& [folder, level] : floors)
        if (path.rfind(folder, 0) == 0 && folder.size() > matched) {
            floor = level;
            matched = folder.size();
        }
    return floor;
}

// The includes that point up on purpose, each named where it is made. They come from the
// division of work between the subsystems, or from a screen handing back to the main menu.
struct upward_include {
    // The first two are compared with an include's file and name. The reason is only printed when
    // the exception turns out to be unused.
    std::string file, name, why;
};
// Each entry excuses one file including one header, not a whole folder: another file in link/ that
// included xpoint/xpoint.h would still fail, going from floor 3 to floor 5.
const std::vector<upward_include> upward_exceptions = {
    {"link/received.cpp", "xpoint/xpoint.h",
     "the receive handlers apply a take or a map at once, whatever screen is up"},
    {"server/workstation.cpp", "xpoint/xpoint.h", "the server makes its takes through send_take"},
    {"server/ndf_files.cpp", "alphas/edalphas.h", "the server's label file is sorted by the alpha module"},
    {"xpoint/loop.cpp", "shell/menu.h", "leaving the crosspoint map draws the main menu again"},
    {"alphas/loop.cpp", "shell/menu.h", "leaving the alpha editor draws the main menu again"},
    {"buttons/loop.cpp", "shell/menu.h", "leaving the button editor draws the main menu again"},
};

// Both strings must be equal in full, so moving or renaming either file means changing its entry
// as well.
bool is_upward_exception(const include_line& inc)
{
    for (const upward_include& e : upward_exceptions)
        if (e.file == inc.file && e.name == inc.name)
            return true;
    return false;
}

bool under_terminal_folder(const std::string& name)
{
    // The added slash makes the whole folder name count: link/a.h matches, linkage/a.h does not. A
    // header named without its folder matches nothing, so terminal code has to spell its includes
    // from the source root.
    for (const std::string& folder : terminal_folders)
        if (name.rfind(folder + "/", 0) == 0)
            return true;
    return false;
}

}  // namespace

TEST(Layering, TheTerminalIncludesOnlyItsOwnPlatformAndStandardHeaders)
{
    size_t seen = 0;
    for (const std::string& folder : terminal_folders) {
        for (const include_line& inc : includes_under(folder)) {
            ++seen;
            // The prefix alternatives both belong to the quoted branch. So <cstdio> passes and
            // <stdio.h> fails, being absent from the set, while a quoted platform/ or terminal
            // path passes and a quoted sim/ path fails.
            bool allowed = inc.angled
                               ? standard_headers.count(inc.name) == 1
                               : inc.name.rfind("platform/", 0) == 0 || under_terminal_folder(inc.name);
            EXPECT_TRUE(allowed) << inc.file << ":" << inc.line << " includes "
                                 << (inc.angled ? "<" + inc.name + ">" : "\"" + inc.name + "\"");
        }
    }
    // With a wrong source path every folder would come back empty and the loop would pass without
    // checking anything. This count turns that into a failure.
    EXPECT_GT(seen, 100u) << "the source tree was not found under " << DRAVIK7_SOURCE_DIR;
}

TEST(Layering, PlatformIncludesNothingOfTheTerminal)
{
    std::vector<include_line> includes = includes_under("platform");
    // Stops here on an empty list, since the loop below would otherwise succeed having looked at
    // nothing.
    ASSERT_FALSE(includes.empty());
    // Only quoted names are judged. Angled ones pass whatever they are, which leaves platform/
    // free to use system headers.
    for (const include_line& inc : includes)
        EXPECT_FALSE(!inc.angled && under_terminal_folder(inc.name))
            << inc.file << ":" << inc.line << " includes \"" << inc.name << "\"";
}

TEST(Layering, TheFloorsPointDownApartFromTheNamedExceptions)
{
    // Collects the exceptions actually met, across all folders, for the check after the loops.
    // Being a set, it holds a pair once even if a file repeats the include.
    std::set<std::pair<std::string, std::string>> exceptions_seen;
    for (const std::string& folder : terminal_folders) {
        for (const include_line& inc : includes_under(folder)) {
            // Standard and platform/ headers stand on no floor, so they must be skipped before the
            // lookups below, which treat -1 as a failure.
            if (inc.angled || !under_terminal_folder(inc.name))
                continue;
            int from = floor_of(inc.file), to = floor_of(inc.name);
            // A -1 must not reach the comparison: as the target's floor it would look lower than
            // any other and let the include through. These assertions end the test at once.
            ASSERT_GE(from, 0) << inc.file << " is on no floor";
            ASSERT_GE(to, 0) << inc.name << " is on no floor";
            // Equal floors pass, so the screens may include one another: xpoint/ and alphas/ are
            // both on 5.
            if (to <= from)
                continue;
            // Reached only by includes that do point up. If the floors change so that a listed
            // include points down, it is no longer recorded and its entry is reported as unused.
            if (is_upward_exception(inc)) {
                exceptions_seen.insert({inc.file, inc.name});
                continue;
            }
            // This failure does not end the test, so one run lists every offending include.
            ADD_FAILURE() << inc.file << ":" << inc.line << " includes \"" << inc.name
                          << "\" from a floor below it";
        }
    }
    // An exception that is no longer made leaves the list, so that none stands ready for a new one.
    for (const upward_include& e : upward_exceptions)
        EXPECT_EQ(exceptions_seen.count({e.file, e.name}), 1u)
            << e.file << " no longer includes " << e.name << " (" << e.why << "): drop it from the list";
}
