// The benchmarks' pseudo-terminal rig; see bench_pty_rig.h.
#include "bench_pty_rig.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comlib/com.h"
#include "link/serial.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/console_reset.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/line_registry.h"
#include "platform/presenter.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/menu.h"

namespace bench {

// The thread starts in the initializer list, so reading begins before the constructor returns. The
// master descriptor stays the caller's: nothing here closes it.
PtyReader::PtyReader(int master, std::string marker)
    : master_(master), marker_(std::move(marker)), thread_([this] { run(); })
{
}

// Joins the thread, which sees the flag at the latest after one 5 ms poll timeout once it is idle.
// The reader must be gone before the caller closes the master, which is why the reader's scope
// ends first in run_editor_on_pty.
PtyReader::~PtyReader()
{
    stop_ = true;
    thread_.join();
}

// The time is a plain value written by the reader thread, so both sides take the mutex; the
// counters are atomic and need none.
bench_clock::time_point PtyReader::last_read() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return last_read_;
}

bench_clock::time_point PtyReader::last_mark() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return last_mark_;
}

// Compares two byte counts taken quiet_ms apart and returns when they are equal. Starting from -1,
// which no count equals, forces at least one full sleep.
void PtyReader::settle(int quiet_ms) const
{
    long seen = -1;
    while (seen != bytes_) {
        seen = bytes_;
        std::this_thread::sleep_for(std::chrono::milliseconds(quiet_ms));
    }
}

// The first wait has no time limit, so call it only when output is sure to follow. Take `seen`
// before the action that causes the output, or a fast answer is already counted and the wait goes
// on.
void PtyReader::settle_after(long seen, int quiet_ms) const
{
    while (bytes_ == seen)
        std::this_thread::yield();
    settle(quiet_ms);
}

void PtyReader::run()
{
    std::string tail;  // the end of what came, where a marker may have begun
    char buffer[65536];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0)
            continue;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        auto now = bench_clock::now();
        long found = 0;
        if (!marker_.empty()) {
            tail.append(buffer, size_t(n));
            size_t from = 0, at;
            while ((at = tail.find(marker_, from)) != std::string::npos) {
                ++found;
                from = at + marker_.size();
            }
            // Keeps at most one character less than the marker, and nothing from before the end of
            // the last match. With marker "ABC", a read ending in "AB" leaves "AB", and a "C" in
            // the next read completes it; a whole marker can never stay behind to be counted
            // twice.
            size_t keep = std::min(tail.size() - from, marker_.size() - 1);
            tail.erase(0, tail.size() - keep);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last_read_ = now;
            if (found > 0)
                last_mark_ = now;
        }
        // The counters rise after the times are stored, so a thread that sees a new count and then
        // asks for last_read or last_mark gets a time at least as recent.
        marks_ += found;
        bytes_ += n;
    }
}

void power_on_scripted(const std::shared_ptr<harness::LineState>& line)
{
    reset_system_image();
    pc::reset_console();
    pc::reset_hardware();
    for (int com = 1; com <= 4; ++com)
        pc::attach_line(com, nullptr);
    *line = harness::LineState{};
    pc::attach_line(2, std::make_unique<harness::ScriptedLine>(line));
    setup_ports();
    setmouse_TEXT();
}

bool open_terminal_pty(int* master, int* slave)
{
    winsize size{25, 80, 0, 0};
    if (openpty(master, slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return false;
    }
    setenv("TERM", "xterm-256color", 1);
    return true;
}

void type_keys(int master, const PtyReader& reader, const std::vector<const char*>& keys, int rounds,
               Keyed* out)
{
    long start_bytes = reader.bytes();
    for (int r = 0; r < rounds; ++r)
        for (const char* key : keys) {
            long before = reader.bytes();
            auto start = bench_clock::now();
            if (write(master, key, strlen(key)) < 0)
                return;
            // The 10 ms of quiet only shows that the answer is complete. The latency runs to
            // last_read, so this wait is not part of it.
            reader.settle_after(before, 10);
            out->latency_us.push_back(
                std::chrono::duration<double, std::micro>(reader.last_read() - start).count());
        }
    // Divides this call's bytes by all the samples in `out`, so pass a fresh Keyed for each call.
    out->bytes = (reader.bytes() - start_bytes) / long(out->latency_us.size());
}

// Needs at least one sample. With 300 samples the sorted indexes are 150 for the median, 297 for
// the 99th percentile and 299 for the worst.
void print_keyed(const char* what, Keyed& k)
{
    std::sort(k.latency_us.begin(), k.latency_us.end());
    std::printf("%s, key to screen (%zu keys): median %.0f us, 99th percentile %.0f us, worst %.0f us; "
                "%ld bytes to the terminal each\n",
                what, k.latency_us.size(), k.latency_us[k.latency_us.size() / 2],
                k.latency_us[k.latency_us.size() * 99 / 100], k.latency_us.back(), k.bytes);
}

long run_editor_on_pty(const std::function<void()>& power_on, const std::function<void()>& editor,
                       const std::function<void(int master, const PtyReader& reader)>& drive)
{
    int master = -1, slave = -1;
    if (!open_terminal_pty(&master, &slave))
        return -1;
    long full_redraw = 0;
    {
        PtyReader reader(master);
        power_on();
        std::unique_ptr<pc::ConsoleBackend> backend = pc::make_terminal_backend_on(slave, slave, true);
        pc::set_console_backend(backend.get());
        menu_screen();
        backend->poll(0);
        reader.settle_after(0, 50);

        long menu_bytes = reader.bytes();
        // editor() holds the calling thread until ESC, so the typing needs its own thread. It
        // first waits for output beyond the menu's, which is the editor's opening redraw.
        std::thread driver([&] {
            reader.settle_after(menu_bytes, 50);
            full_redraw = reader.bytes() - menu_bytes;
            drive(master, reader);
            if (write(master, "\x1b", 1) < 0)
                return;
        });
        editor();
        // The join also makes full_redraw, written by the driver, ready to read here.
        driver.join();
        backend->poll(0);
        backend->shutdown();
        pc::set_console_backend(nullptr);
    }
    close(slave);
    close(master);
    return full_redraw;
}

Download time_download(long expected, const std::function<void()>& send)
{
    Download out;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pty");
        return out;
    }
    // Must be set before reset_lines and setup_ports, so that COM2 finds the pty's name.
    setenv("DRAVIK7_COM2", ptsname(master), 1);
    reset_system_image();
    pc::reset_console();
    pc::reset_hardware();
    pc::reset_lines();  // COM2 opens the pty its setting names
    setup_ports();
    std::atomic<long> drained{0};
    std::atomic<bool> stop{false};
    bench_clock::time_point last{};
    std::thread drain([&] {
        uint8_t buf[4096];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) {
                    drained += n;
                    last = bench_clock::now();
                }
            }
        }
    });
    auto start = bench_clock::now();
    send();
    auto returned = bench_clock::now();
    // At most 300 sleeps of 10 ms, which gives the 3 s limit; a short count still returns, with
    // what came in `bytes`.
    for (int i = 0; i < 300 && drained < expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    // `last` has no lock, so it is read only after this join.
    drain.join();
    reset_port(port);
    pc::reset_hardware();
    unsetenv("DRAVIK7_COM2");
    close(master);
    out.ok = true;
    out.returned_s = std::chrono::duration<double>(returned - start).count();
    out.arrived_s = std::chrono::duration<double>(last - start).count();
    out.bytes = drained;
    return out;
}

}  // namespace bench
