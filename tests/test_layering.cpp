// The layering of the source tree: the terminal's code (everything above platform/) includes
// only its own headers, platform/ headers and the C++ standard library, never an operating
// system, terminal library or sim/ header; platform/ includes nothing of the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Serves both as the list of folders to scan and as the prefixes that mark a header as the
// terminal's. A new terminal folder must be added here: otherwise its files go unscanned, includes
// of it from the listed folders fail, and platform/ could include it unnoticed.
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

// One #include directive as found in the text, with enough about its place to name it in a failure
// message.
struct include_line {
    // The scanned folder and the bare file name. Subfolders in between are left out, so a file
    // deeper down shows as if it lay directly in the folder.
    std::string file;
    int line;
    bool angled;       // <...> rather than "..."
    std::string name;  // what is included
};

// Gathers the directives without judging them; the tests apply the rules. The order is that of the
// directory walk, which is unspecified, so nothing may depend on it.
std::vector<include_line> includes_under(const std::string& folder)
{
    std::vector<include_line> found;
    // Group 1 is the opening mark and group 2 the name, so "#  include <map>" gives < and map. The
    // anchor keeps out a directive behind // on its line. Matching is on plain text, so an include
    // inside an #if branch counts whether or not that branch is compiled here.
    const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    fs::path root = fs::path(DRAVIK7_SOURCE_DIR) / folder;
    // The directory iterator throws on a path that does not exist. Returning an empty list instead
    // leaves it to the callers to check that something was found.
    if (!fs::exists(root))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        // Only these two extensions are read. A source file with another one, such as .hpp, would
        // have to be added here to come under the rules.
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        std::string text;
        // Counting starts at 1 so that the file:line in a failure matches what an editor shows.
        for (int n = 1; std::getline(in, text); ++n) {
            // The match points into text, so the name must be copied into found before the next
            // getline overwrites the line.
            std::smatch m;
            if (std::regex_search(text, m, directive))
                found.push_back({folder + "/" + entry.path().filename().string(), n, m[1] == "<", m[2]});
        }
    }
    return found;
}

// rfind with position 0 can match only at the start, which makes it a prefix test. The slash keeps
// whole folder names apart: "link/line_trace.h" matches link, while "linkage/a.h" does not.
bool under_terminal_folder(const std::string& name)
{
    for (const std::string& folder : terminal_folders)
        if (name.rfind(folder + "/", 0) == 0)
            return true;
    return false;
}

}  // namespace

// The mark decides which list applies: <vector> passes, but "vector" in quotes fails, and so does
// <stdint.h> where <cstdint> is meant. Quoted names must start with their folder, so even a header
// beside the including file is named in full.
TEST(Layering, TheTerminalIncludesOnlyItsOwnPlatformAndStandardHeaders)
{
    // Counts the includes over all folders, allowed or not, for the check at the end.
    size_t seen = 0;
    for (const std::string& folder : terminal_folders) {
        for (const include_line& inc : includes_under(folder)) {
            ++seen;
            bool allowed = inc.angled
                               ? standard_headers.count(inc.name) == 1
                               : inc.name.rfind("platform/", 0) == 0 || under_terminal_folder(inc.name);
            // An EXPECT rather than an ASSERT, so one run lists each offending include with its
            // place.
            EXPECT_TRUE(allowed) << inc.file << ":" << inc.line << " includes "
                                 << (inc.angled ? "<" + inc.name + ">" : "\"" + inc.name + "\"");
        }
    }
    // Without a source tree each folder gives an empty list, the loops check nothing and the test
    // would pass. Requiring more than 100 includes turns that into a failure.
    EXPECT_GT(seen, 100u) << "the source tree was not found under " << DRAVIK7_SOURCE_DIR;
}

// The opposite direction. Operating system and library headers are allowed here, since platform/
// is where they belong; only a quoted name that starts with a terminal folder fails.
TEST(Layering, PlatformIncludesNothingOfTheTerminal)
{
    std::vector<include_line> includes = includes_under("platform");
    // Stops when nothing was found, because the loop below would otherwise pass without checking a
    // single include.
    ASSERT_FALSE(includes.empty());
    for (const include_line& inc : includes)
        EXPECT_FALSE(!inc.angled && under_terminal_folder(inc.name))
            << inc.file << ":" << inc.line << " includes \"" << inc.name << "\"";
}
