// The benchmarks' pseudo-terminal rig: the real presenter draws on a pty whose master side a
// reader thread drains as a terminal emulator would, counting the bytes, noting when the last came
// and, when asked, counting a marker text (an "X", a box's title) and when it last came. On top of
// it: keys typed into the master with the time to the screen's answer, an editor run over the main
// menu with a driver thread, and a download timed through the UART to a drained pty.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness/scripted_line.h"

namespace bench {

using bench_clock = std::chrono::steady_clock;

// Reads a pty's master side on its own thread until destroyed.
class PtyReader {
public:
    // marker: the text to count; empty counts nothing.
    explicit PtyReader(int master, std::string marker = "");
    ~PtyReader();
    long bytes() const { return bytes_; }
    long marks() const { return marks_; }
    bench_clock::time_point last_read() const;
    bench_clock::time_point last_mark() const;
    // Waits until nothing has arrived for quiet_ms.
    void settle(int quiet_ms) const;
    // Waits until something beyond `seen` bytes has come and then nothing for quiet_ms.
    void settle_after(long seen, int quiet_ms) const;

private:
    void run();
    int master_;
    std::string marker_;
    std::atomic<bool> stop_{false};
    std::atomic<long> bytes_{0};
    std::atomic<long> marks_{0};
    mutable std::mutex mutex_;
    bench_clock::time_point last_read_{};
    bench_clock::time_point last_mark_{};
    std::thread thread_;  // last, so that it starts with the rest in place
};

// A fresh image: the console and the hardware reset, no lines but a scripted one on COM2 whose
// state is `line` (cleared), the ports set up and the pointer in text mode.
void power_on_scripted(const std::shared_ptr<harness::LineState>& line);

// Opens a 25 x 80 pty with TERM set for the presenter. Result: true; false (with perror) when
// none can be had.
bool open_terminal_pty(int* master, int* slave);

// Key-to-screen latencies and the bytes the terminal was sent per key.
struct Keyed {
    std::vector<double> latency_us;
    long bytes = 0;
};

// Writes each key sequence in turn `rounds` times, waiting for the screen's answer to each.
void type_keys(int master, const PtyReader& reader, const std::vector<const char*>& keys, int rounds,
               Keyed* out);

// Prints median, 99th percentile and worst of `k` (sorting it) and its bytes per key.
void print_keyed(const char* what, Keyed& k);

// Runs `editor` (a loop that ESC ends) on the real presenter over a pty, after `power_on` and the
// main menu; `drive` types into the master from its own thread once the editor's screen is up,
// and ESC follows. Result: the bytes of the editor's full redraw over the menu; -1 with no pty.
long run_editor_on_pty(const std::function<void()>& power_on, const std::function<void()>& editor,
                       const std::function<void(int master, const PtyReader& reader)>& drive);

// A download through the UART to a pty at COM2's setting, its far side drained.
struct Download {
    bool ok = false;        // false when no pty could be had
    double returned_s = 0;  // until `send` returned
    double arrived_s = 0;   // until the last byte reached the far side
    long bytes = 0;         // drained in all
};

// A fresh image with COM2 on a new pty; runs `send` and waits up to 3 s for `expected` bytes.
Download time_download(long expected, const std::function<void()>& send);

}  // namespace bench
