// The program's one wait: it wakes for a line's descriptor, a shutdown signal, the tick's next
// second and a file the program looks for, and whatever woke it gets a pass of the program before
// the next sleep. A watchdog ends
// any wait that nothing else would end, and the tests check that it was not what did.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "harness/fake_clock.h"
#include "platform/clock_source.h"
#include "platform/console_backend.h"
#include "platform/console_internal.h"
#include "platform/console_reset.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "platform/wait_descriptors.h"
#include "test_uart_line.h"

// Every change of the wait's epoll set made in this program is counted, and every lookup of a
// file by name.
std::atomic<int> epoll_ctl_calls{0}, lookups{0};
extern "C" int epoll_ctl(int epfd, int op, int fd, struct epoll_event* event)
{
    ++epoll_ctl_calls;
    return int(syscall(SYS_epoll_ctl, epfd, op, fd, event));
}
extern "C" int stat(const char* path, struct stat* st)
{
    ++lookups;
    return int(syscall(SYS_newfstatat, AT_FDCWD, path, st, 0));
}
extern "C" int lstat(const char* path, struct stat* st)
{
    ++lookups;
    return int(syscall(SYS_newfstatat, AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW));
}
extern "C" int access(const char* path, int how)
{
    ++lookups;
    return int(syscall(SYS_faccessat, AT_FDCWD, path, how));
}

namespace {

using namespace std::chrono_literals;

// Ends the wait after a while if nothing else has; fired() tells whether it had to.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              for (int i = 0; i < 500 && !done_; ++i)
                  std::this_thread::sleep_for(10ms);
              if (!done_) {
                  fired_ = true;
                  pc::wake_from_signal();
              }
          })
    {
    }
    ~Watchdog() { stop(); }
    bool fired()
    {
        stop();
        return fired_;
    }

private:
    void stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::atomic<bool> done_{false}, fired_{false};
    std::thread thread_;
};

class Wait : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pipe(pipe_), 0);
        line_ = uart_test::fresh_hardware_with_line(2);
        pc::reset_console();
    }
    void TearDown() override
    {
        pc::set_console_backend(nullptr);
        pc::set_clock_source(nullptr);
        pc::reset_hardware();
        pc::reset_console();
        close(pipe_[0]);
        close(pipe_[1]);
    }
    int pipe_[2] = {-1, -1};
    std::shared_ptr<uart_test::LineRecord> line_;
};

TEST_F(Wait, ALineByteWakesItAndTheLineHearsWhatItSaw)
{
    line_->fd = pipe_[0];
    Watchdog dog;
    std::thread far_end([&] {
        std::this_thread::sleep_for(20ms);
        ASSERT_EQ(write(pipe_[1], "x", 1), 1);
    });
    pc::wait_for_anything(-1, -1);
    far_end.join();
    EXPECT_FALSE(dog.fired());
    EXPECT_EQ(line_->seen, std::vector<bool>{true});

    // A look that finds nothing says so.
    char byte;
    ASSERT_EQ(read(pipe_[0], &byte, 1), 1);
    pc::wait_for_anything(-1, 0);
    EXPECT_EQ(line_->seen, (std::vector<bool>{true, false}));
}

// The wait keeps its descriptors from one call to the next; a line may close its descriptor and
// open another file under the same number in between: saying so (close_descriptor) after a wait
// its byte ended or after one it did not end (also with the old file kept open elsewhere, and
// readable), or with no descriptor for a wait meanwhile. The new file's byte must
// still wake the wait, and nothing of the old file may.
TEST_F(Wait, ALineReopenedUnderTheSameNumberWakesItForTheNewFileOnly)
{
    enum Change { TOLD, TOLD_AFTER_QUIET, OLD_KEPT_OPEN, LEFT_OUT };
    for (Change change : {TOLD, TOLD_AFTER_QUIET, OLD_KEPT_OPEN, LEFT_OUT}) {
        SCOPED_TRACE(change);
        int old_pipe[2], new_pipe[2];
        ASSERT_EQ(pipe(old_pipe), 0);
        ASSERT_EQ(pipe(new_pipe), 0);
        const int number = old_pipe[0];
        line_->fd = number;
        line_->seen.clear();
        char byte;
        if (change == TOLD) {  // the last wait was ended by the line's byte
            ASSERT_EQ(write(old_pipe[1], "o", 1), 1);
            pc::wait_for_anything(-1, -1);
            ASSERT_EQ(read(number, &byte, 1), 1);
            pc::close_descriptor(number);
        } else {
            pc::wait_for_anything(-1, 1);  // in the set now, and a wait it did not end
            if (change != LEFT_OUT)
                pc::forget_wait_descriptor(number);  // what close_descriptor does before the close
        }
        int kept = change == OLD_KEPT_OPEN ? dup(old_pipe[0]) : -1;
        if (change == OLD_KEPT_OPEN) {
            ASSERT_EQ(write(old_pipe[1], "o", 1), 1);
        }
        if (change == LEFT_OUT) {
            line_->fd = -1;
            pc::wait_for_anything(-1, 0);
            line_->fd = number;
        }
        ASSERT_EQ(dup2(new_pipe[0], number), number);  // closes the old file's descriptor
        close(new_pipe[0]);

        Watchdog dog;
        std::atomic<bool> written{false};
        std::thread far_end([&] {
            std::this_thread::sleep_for(20ms);
            written = true;
            ASSERT_EQ(write(new_pipe[1], "n", 1), 1);
        });
        pc::wait_for_anything(-1, -1);
        bool new_byte_there = written;
        far_end.join();
        EXPECT_FALSE(dog.fired()) << "the new file's byte did not wake it";
        EXPECT_TRUE(new_byte_there) << "woken by the old file";
        ASSERT_FALSE(line_->seen.empty());
        EXPECT_TRUE(line_->seen.back());

        line_->fd = -1;
        pc::wait_for_anything(-1, 0);
        close(number);
        close(new_pipe[1]);
        close(old_pipe[1]);
        if (kept >= 0)
            close(kept);
    }
}

// An idle line, the tick's second ending wait after wait: its descriptor stays in the set with no
// call to put it in again (each such wait used to add it anew, a failing call a second).
TEST_F(Wait, AnIdleLinesDescriptorCostsNoCallFromWaitToWait)
{
    line_->fd = pipe_[0];
    pc::wait_for_anything(-1, 1);  // put in the set
    epoll_ctl_calls = 0;
    for (int i = 0; i < 5; ++i)
        pc::wait_for_anything(-1, 1);
    EXPECT_EQ(epoll_ctl_calls, 0);
    EXPECT_EQ(line_->seen, (std::vector<bool>{false, false, false, false, false, false}));
    line_->fd = -1;
    pc::wait_for_anything(-1, 0);
}

// The network server's request file, looked for at every pass of an idle program: once the
// folder's watch is in place, a file that is still not there is not looked up again (a stat for
// each usual case of its name, the folder, the access, each pass) until an event says something
// came under its name.
TEST_F(Wait, AMissingRequestFileIsNotLookedUpAgainUntilSomethingComes)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/dravik7-lookups-XXXXXX";
    fs::path dir = mkdtemp(pattern), before = fs::current_path();
    fs::current_path(dir);
    pc_file_state state;
    auto pass = [&] {  // the request pump's two looks, then the wait
        EXPECT_EQ(pc_state_of("xpt00001.wcf", &state), -1);
        EXPECT_EQ(pc_access("xpt00001.wcf", PC_EXISTS), -1);
        pc::wait_for_anything(-1, 1);
    };
    pass();
    pass();  // the watch in place and taken by the waits
    lookups = 0;
    for (int i = 0; i < 5; ++i)
        pass();
    EXPECT_EQ(lookups, 0);

    std::ofstream(dir / "XPT00001.WCF") << "\x05\x07";  // in another case
    pc::wait_for_anything(-1, 1);
    EXPECT_EQ(pc_access("xpt00001.wcf", PC_EXISTS), 0);
    EXPECT_EQ(pc_state_of("xpt00001.wcf", &state), 0);
    EXPECT_EQ(state.size, 2u);

    // The program's own file operations are changes too: what it removes is looked up again.
    EXPECT_EQ(pc_remove("xpt00001.wcf"), 0);
    EXPECT_EQ(pc_access("xpt00001.wcf", PC_EXISTS), -1);
    pc::wait_for_anything(-1, 1);
    EXPECT_EQ(pc_access("xpt00001.wcf", PC_EXISTS), -1);
    FILE* own = pc_fopen("Xpt00001.wcf", "wb");
    ASSERT_NE(own, nullptr);
    fclose(own);
    EXPECT_EQ(pc_access("xpt00001.wcf", PC_EXISTS), 0);

    fs::current_path(before);
    fs::remove_all(dir);
    for (int i = 0; i < 4; ++i)
        pc::wait_for_anything(-1, 1);
}

// A wait's time limit holds whatever the waits before it asked for: a short limit after a long
// one ends it, and a limit set by an earlier wait that a byte ended first ends no later wait
// before its own time (no limit, or a longer one).
TEST_F(Wait, EachWaitEndsByItsOwnTimeLimit)
{
    line_->fd = pipe_[0];
    // Waits limit_ms for a byte written after byte_ms; whether the byte ended it.
    auto wait = [&](int limit_ms, int byte_ms) {
        std::atomic<bool> written{false};
        std::thread far_end([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(byte_ms));
            written = true;
            ASSERT_EQ(write(pipe_[1], "x", 1), 1);
        });
        line_->seen.clear();
        pc::wait_for_anything(-1, limit_ms);
        bool by_byte = written && !line_->seen.empty() && line_->seen.back();
        far_end.join();
        char byte;
        EXPECT_EQ(read(pipe_[0], &byte, 1), 1);
        return by_byte;
    };
    Watchdog dog;
    EXPECT_TRUE(wait(2000, 10)) << "the first wait";
    EXPECT_FALSE(wait(30, 400)) << "a short limit after a long one";
    EXPECT_TRUE(wait(200, 5)) << "a byte before the limit";
    EXPECT_TRUE(wait(-1, 300)) << "no limit after a limit not reached";
    EXPECT_TRUE(wait(100, 5));
    EXPECT_TRUE(wait(2000, 400)) << "a longer limit after a limit not reached";
    EXPECT_FALSE(dog.fired());
}

// Descriptors that cannot sleep in an epoll set (regular files, /dev/null) are always ready, as
// poll says: the wait returns at once and says so instead of sleeping past them.
TEST_F(Wait, DescriptorsOfFilesThatAreAlwaysReadyEndItAtOnce)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/dravik7-wait-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    std::ofstream(dir / "keys") << "12";
    int file = open((dir / "keys").c_str(), O_RDONLY);
    int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    ASSERT_GE(null, 0);
    for (int fd : {file, null}) {
        SCOPED_TRACE(fd == file ? "regular file" : "/dev/null");
        Watchdog dog;
        line_->fd = fd;
        line_->seen.clear();
        pc::wait_for_anything(-1, -1);
        EXPECT_EQ(line_->seen, std::vector<bool>{true});
        line_->fd = -1;
        EXPECT_TRUE(pc::wait_for_anything(fd, -1)) << "as the keyboard";
        pc::forget_wait_descriptor(fd);
        EXPECT_FALSE(dog.fired());
    }
    close(file);
    close(null);
    fs::remove_all(dir);
}

TEST_F(Wait, AShutdownSignalWakesIt)
{
    Watchdog dog;
    std::thread signal_source([] {
        std::this_thread::sleep_for(20ms);
        pc::request_shutdown(SIGTERM);
    });
    pc::wait_for_anything(-1, -1);
    signal_source.join();
    EXPECT_FALSE(dog.fired());
}

TEST_F(Wait, TheTicksNextSecondEndsItOnceTheClockHasBeenRead)
{
    harness::FakeClock clock;
    clock.advance(998);  // 2 ms before the second turns
    pc::set_clock_source(&clock);
    pc::note_seconds_read();
    Watchdog dog;
    pc::wait_for_anything(-1, -1);
    EXPECT_FALSE(dog.fired());
}

TEST_F(Wait, AFileLookedForWakesItWhenItComesAndOtherFilesDoNot)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/dravik7-watch-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    const std::string request = (dir / "xpt00001.wcf").string();
    ASSERT_EQ(pc_access(request.c_str(), PC_EXISTS), -1);  // looked for, not there
    Watchdog dog;
    std::thread server([&] {
        std::this_thread::sleep_for(20ms);
        std::ofstream(dir / "xptmap.ndf") << "the program's own kind of write";
        std::this_thread::sleep_for(50ms);
        std::ofstream(dir / "XPT00001.WCF") << "\x05\x07";  // in another case
    });
    pc::wait_for_anything(-1, -1);
    bool request_there = fs::exists(dir / "XPT00001.WCF");
    server.join();
    EXPECT_FALSE(dog.fired());
    EXPECT_TRUE(request_there) << "woken by another file";
    fs::remove_all(dir);
    // Waits without a look let the name go, so that the removal wakes no later test's wait.
    for (int i = 0; i < 4; ++i)
        pc::wait_for_anything(-1, 1);
}

// Records how long each poll was allowed to wait.
class RecordingBackend : public pc::ConsoleBackend {
public:
    void poll(int wait_ms) override { waits.push_back(wait_ms); }
    std::vector<int> waits;
};

TEST_F(Wait, WhatEndedAWaitGetsAPassBeforeTheNextOne)
{
    RecordingBackend backend;
    pc::set_console_backend(&backend);
    for (int i = 0; i < 4; ++i)
        kbhit();
    // A pass looks for input twice (the mouse, the keyboard): the look after a wait never sleeps.
    EXPECT_EQ(backend.waits, (std::vector<int>{0, -1, 0, -1}));

    // A look that found a line byte (or a key) is work: the one after it does not sleep either.
    backend.waits.clear();
    line_->queue({0x41});
    for (int i = 0; i < 3; ++i)
        kbhit();
    EXPECT_EQ(backend.waits, (std::vector<int>{0, 0, -1}));
}

}  // namespace
