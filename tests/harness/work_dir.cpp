/*
 * Sets up surroundings for a test and puts them back in destructors. The current directory, the
 * user ids and the SIGPIPE handler belong to the whole process, so objects that change the same
 * one must end in reverse order of their making.
 */
#include "harness/work_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace harness {

namespace fs = std::filesystem;

WorkDir::WorkDir()
{
    // mkdtemp writes the chosen name over the X's, so it needs a buffer of its own.
    std::string pattern = (fs::temp_directory_path() / "dravik7-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;

    // What an installation carries: every file of data/.
    std::error_code ec;
    // With ec given, a data directory that cannot be opened yields no entries; a failing copy
    // still throws.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DRAVIK7_SOURCE_DIR) / "data", ec))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), path_ / entry.path().filename());

    previous_ = fs::current_path();
    fs::current_path(path_);
}

WorkDir::~WorkDir()
{
    std::error_code ec;
    // Step out first, so the process is not left standing in a removed directory.
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
    if (ec)
        ADD_FAILURE() << "cannot remove " << path_ << ": " << ec.message();
}

OrdinaryUser::OrdinaryUser(const std::filesystem::path& dir, unsigned mode) : dir_(dir)
{
    // The mode is changed while the process still has the rights to do so. Keeping 0 as the saved
    // id is what lets the destructor return to root.
    chmod(dir_.c_str(), mode);
    if (geteuid() == 0)
        dropped_ = setresuid(65534, 65534, 0) == 0;
}

OrdinaryUser::~OrdinaryUser()
{
    if (dropped_ && setresuid(0, 0, 0) != 0)
        ADD_FAILURE() << "cannot get back to root";
    chmod(dir_.c_str(), 0700);
}

Fifo::Fifo(const std::filesystem::path& path) : path_(path)
{
    if (mkfifo(path_.c_str(), 0666) != 0)
        ADD_FAILURE() << "cannot make the FIFO " << path_;
    old_pipe_handler_ = signal(SIGPIPE, SIG_IGN);  // a writer let go finds no reader
    releaser_ = std::thread([this] {
        // 200 waits of 10 ms make the two seconds, and done_ is looked at between them so that
        // finish returns soon.
        for (int i = 0; i < 200 && !done_; ++i)
            usleep(10000);
        // Over and over: opening the far end lets a waiting open through, taking what was
        // written frees a writer, and closing it again ends a waiting read.
        while (!done_) {
            int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK);
            if (fd < 0)
                break;
            released_ = true;
            char sink[4096];
            for (int i = 0; i < 5; ++i) {
                while (read(fd, sink, sizeof sink) > 0) {
                }
                usleep(10000);
            }
            close(fd);
            usleep(10000);
        }
    });
}

Fifo::~Fifo()
{
    finish();
}

bool Fifo::finish()
{
    // May be called again: after the first join the thread is no longer joinable, and the answer
    // stays the same.
    done_ = true;
    if (releaser_.joinable()) {
        releaser_.join();
        signal(SIGPIPE, old_pipe_handler_);
    }
    return released_;
}

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace harness
