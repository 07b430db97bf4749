// Saving a whole file with pc_replace_file, and data files that are not regular files: what is
// left on the disk when a save works, fails part way or meets a name that is something else.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "harness/work_dir.h"
#include "platform/files.h"

// Folder reads made by the code under test, counted by standing in for the C library's opendir.
int folder_reads = 0;
extern "C" DIR* opendir(const char* name)
{
    static auto real = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
    ++folder_reads;
    return real(name);
}

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    static void write_file(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    static std::string read_file(const std::string& name) { return harness::file_bytes(name); }
    // The names in the folder, so that a leftover temporary file shows.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            found.insert(entry.path().filename());
        for (const char* installed : {"dfltalph.inf", "xpoint.hlp", "edalph.hlp", "edbut.hlp"})
            found.erase(installed);
        return found;
    }
    harness::WorkDir dir_;
};

// A writer that puts text into the file and reports whether that went through.
auto writes(const std::string& text)
{
    return [text](FILE* f) { return fwrite(text.data(), 1, text.size(), f) == text.size(); };
}

mode_t mode_of(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(Files, AReplacedFileHoldsTheNewContentUnderItsOwnNameAndPermissions)
{
    write_file("Labels.ALF", "old");
    chmod("Labels.ALF", 0640);
    EXPECT_EQ(pc_replace_file("labels.alf", writes("new labels")), PC_REPLACED);
    EXPECT_EQ(read_file("Labels.ALF"), "new labels");
    EXPECT_EQ(mode_of("Labels.ALF"), 0640u);

    // A new file: the name as given, the permissions of any new file.
    fs::create_directory("Saved");
    mode_t mask = umask(022);
    EXPECT_EQ(pc_replace_file("saved\\Studio.SYS", writes("system")), PC_REPLACED);
    umask(mask);
    EXPECT_EQ(read_file("Saved/Studio.SYS"), "system");
    EXPECT_EQ(mode_of("Saved/Studio.SYS"), 0644u);
    EXPECT_EQ(names(), (std::set<std::string>{"Labels.ALF", "Saved"}));
}

TEST_F(Files, AFailedSaveKeepsTheOldFileWholeAndLeavesNothingBehind)
{
    struct Case {
        const char* what;
        std::function<bool(FILE*)> write;
    } cases[] = {
        {"writer fails", [](FILE* f) { return fputs("half", f) >= 0 && false; }},
        {"writer ends the program",
         [](FILE* f) -> bool {
             fputs("half", f);
             throw std::runtime_error("exit");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("BUTTONS.BTN", "old buttons");
        try {
            EXPECT_EQ(pc_replace_file("BUTTONS.BTN", c.write), PC_NOT_WRITTEN);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(read_file("BUTTONS.BTN"), "old buttons");
        EXPECT_EQ(names(), std::set<std::string>{"BUTTONS.BTN"});
    }
}

TEST_F(Files, APlantedLinkOrStaleFileBesideTheTargetIsLeftAlone)
{
    write_file("victim", "keep me");
    for (const char* name : {"SYSTEM.SYS.tmp", "SYSTEM.TMP", "system.sys~", ".SYSTEM.SYS"})
        fs::create_symlink("victim", name);
    EXPECT_EQ(pc_replace_file("SYSTEM.SYS", writes("saved")), PC_REPLACED);
    EXPECT_EQ(read_file("victim"), "keep me");
    EXPECT_EQ(read_file("SYSTEM.SYS"), "saved");
    EXPECT_FALSE(fs::is_symlink("SYSTEM.SYS"));
}

TEST_F(Files, AReadOnlyFolderIsWrittenInPlaceWhereTheFileAllowsIt)
{
    write_file("writable.alf", "old");
    chmod("writable.alf", 0666);
    write_file("locked.alf", "old");
    chmod("locked.alf", 0444);
    int replaced, locked, created;
    {
        harness::OrdinaryUser user(dir_.path(), 0555);
        replaced = pc_replace_file("writable.alf", writes("in place"));
        locked = pc_replace_file("locked.alf", writes("no"));
        created = pc_replace_file("new.alf", writes("no room"));
    }
    EXPECT_EQ(replaced, PC_REPLACED);
    EXPECT_EQ(read_file("writable.alf"), "in place");
    EXPECT_EQ(locked, PC_NOT_OPENED);
    EXPECT_EQ(read_file("locked.alf"), "old");
    EXPECT_EQ(created, PC_NOT_OPENED);
    EXPECT_FALSE(fs::exists("new.alf"));
}

TEST_F(Files, AChangingFolderIsNotReadForEveryLookOfAMissingName)
{
    // A working folder shared with busy programs: 100 looks for the request file, with files
    // coming and going in between, read the folder once, not 100 times.
    write_file("Odd.NdF", "x");
    folder_reads = 0;
    for (int i = 0; i < 100; ++i) {
        write_file("churn" + std::to_string(i), "x");
        EXPECT_EQ(pc_access("xpt00001.wcf", PC_EXISTS), -1);
        fs::remove("churn" + std::to_string(i));
    }
    EXPECT_LE(folder_reads, 2);
    // Names in their usual forms are found without reading the folder at all.
    for (const char* name : {"XPT00001.WCF", "Xptmap.ndf", "alpha.ndf"})
        write_file(name, "x");
    folder_reads = 0;
    for (const char* look : {"xpt00001.wcf", "XPTMAP.NDF", "Alpha.ndf"})
        EXPECT_EQ(pc_access(look, PC_EXISTS), 0) << look;
    EXPECT_EQ(folder_reads, 0);
    // A file the kept listing names but that has gone since is not found.
    EXPECT_EQ(pc_access("odd.ndf", PC_EXISTS), 0);
    fs::remove("Odd.NdF");
    EXPECT_EQ(pc_access("odd.ndf", PC_EXISTS), -1);
}

TEST_F(Files, AFifoOrDeviceIsNeverOpenedAsADataFile)
{
    for (const char* mode : {"rb", "wb", "ab", "a+b", "r+b"}) {
        SCOPED_TRACE(mode);
        fs::remove("XPT00001.WCF");
        harness::Fifo fifo("XPT00001.WCF");
        FILE* f = pc_fopen("xpt00001.wcf", mode);
        EXPECT_EQ(f, nullptr);
        if (f)
            fclose(f);
        EXPECT_FALSE(fifo.finish()) << "the open waited for the FIFO's other end";
    }
    fs::create_symlink("/dev/zero", "LABELS.ALF");
    EXPECT_EQ(pc_fopen("labels.alf", "rb"), nullptr);
    {
        harness::Fifo fifo("SYSCLOSE.INF");
        EXPECT_EQ(pc_replace_file("SYSCLOSE.INF", writes("x")), PC_NOT_OPENED);
        EXPECT_FALSE(fifo.finish());
    }
    struct stat st;
    ASSERT_EQ(stat("SYSCLOSE.INF", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}

}  // namespace
