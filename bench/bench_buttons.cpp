// What the operator feels in the pushbutton editor, and how long the button download takes.
//
// First, before the Google Benchmark runs, the real editor runs on a pseudo-terminal with the
// real presenter: a driver thread types its keys into the pty as a terminal emulator would and
// reads what comes back. The figures printed are the time from a key written to the pty to the
// last byte of the screen's answer (median, 99th percentile and worst) for a cursor move (Right
// and Left) and for an output step (PgDn and PgUp: header, 32 cells and the outputs list), with
// the bytes the terminal is sent for each and for the full redraw that opens the editor over the
// main menu.
//
// Then the button download's time through the UART and a pty line drained by a thread, against
// its line time: 16,387 bytes of 10 bits at 19200 baud is 8.535 s.
//
// The benchmarks time the headless part alone: a cursor move, an output step and the whole
// screen drawn into the cells.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "buttons/actions.h"
#include "buttons/edbutens.h"
#include "comlib/com.h"
#include "harness/scripted_line.h"
#include "link/serial.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/io_bus.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "shell/dravik7.h"
#include "shell/menu.h"
#include "shell/toolkit.h"

namespace {

using bench_clock = std::chrono::steady_clock;

std::shared_ptr<harness::LineState> line = std::make_shared<harness::LineState>();

// A fresh image with a scripted line on COM2, labels that differ everywhere and templates that
// differ from output to output, so that every step redraws every cell.
void power_on()
{
    reset_system_image();
    pc::reset_console();
    pc::reset_hardware();
    for (int com = 1; com <= 4; ++com) pc::attach_line(com, nullptr);
    *line = harness::LineState{};
    pc::attach_line(2, std::make_unique<harness::ScriptedLine>(line));
    setup_ports();
    setmouse_TEXT();
    for (int k = 0; k < CHANNELS; ++k) {
        snprintf(input_alphas[k], ALPHA_SLOT, "Src%03d  ", k + 1);
        snprintf(output_alphas[k], ALPHA_SLOT, "Dst%03d  ", k + 1);
        output_button_templates[k] = uint8_t(k % TEMPLATES);
    }
    for (int k = 0; k < TEMPLATES * BUTTONS; ++k) button_tables[k] = uint8_t(k * 7 + k / 64);
}

// The master side of the pty: what the terminal was sent, and when the last of it came.
class PtyReader {
public:
    explicit PtyReader(int master) : master_(master), thread_([this] { run(); }) {}
    ~PtyReader()
    {
        stop_ = true;
        thread_.join();
    }
    long bytes() const { return bytes_; }
    bench_clock::time_point last_read() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }
    // Waits until something beyond `seen` bytes has come and then nothing for quiet_ms.
    void settle_after(long seen, int quiet_ms) const
    {
        while (bytes_ == seen) std::this_thread::yield();
        long now = -1;
        while (now != bytes_) {
            now = bytes_;
            std::this_thread::sleep_for(std::chrono::milliseconds(quiet_ms));
        }
    }

private:
    void run()
    {
        char buffer[65536];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                last_ = bench_clock::now();
            }
            bytes_ += n;
        }
    }
    int master_;
    std::atomic<bool> stop_{false};
    std::atomic<long> bytes_{0};
    mutable std::mutex mutex_;
    bench_clock::time_point last_{};
    std::thread thread_;
};

struct Keyed {
    std::vector<double> latency_us;
    long bytes = 0;
};

// Writes each key sequence in turn, waiting for the screen's answer to each.
void type_keys(int master, const PtyReader& reader, const std::vector<const char*>& keys, int rounds,
               Keyed* out)
{
    long start_bytes = reader.bytes();
    for (int r = 0; r < rounds; ++r)
        for (const char* key : keys) {
            long before = reader.bytes();
            auto start = bench_clock::now();
            if (write(master, key, strlen(key)) < 0) return;
            reader.settle_after(before, 10);
            out->latency_us.push_back(
                std::chrono::duration<double, std::micro>(reader.last_read() - start).count());
        }
    out->bytes = (reader.bytes() - start_bytes) / long(out->latency_us.size());
}

void print_keyed(const char* what, Keyed& k)
{
    std::sort(k.latency_us.begin(), k.latency_us.end());
    std::printf("%s, key to screen (%zu keys): median %.0f us, 99th percentile %.0f us, worst %.0f us; "
                "%ld bytes to the terminal each\n",
                what, k.latency_us.size(), k.latency_us[k.latency_us.size() / 2],
                k.latency_us[k.latency_us.size() * 99 / 100], k.latency_us.back(), k.bytes);
}

void presenter_figures()
{
    winsize size{25, 80, 0, 0};
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return;
    }
    setenv("TERM", "xterm-256color", 1);
    Keyed moves, steps;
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
        std::thread driver([&] {
            reader.settle_after(menu_bytes, 50);
            full_redraw = reader.bytes() - menu_bytes;
            type_keys(master, reader, {"\x1b[C", "\x1b[D"}, 200, &moves);
            type_keys(master, reader, {"\x1b[6~", "\x1b[5~"}, 100, &steps);
            if (write(master, "\x1b", 1) < 0) return;
        });
        edit_buttons();
        driver.join();
        backend->poll(0);
        backend->shutdown();
        pc::set_console_backend(nullptr);
    }
    close(slave);
    close(master);
    print_keyed("cursor move (Right, Left)", moves);
    print_keyed("output step (PgDn, PgUp)", steps);
    std::printf("full redraw (the editor opened over the main menu): %ld bytes to the terminal\n",
                full_redraw);
    std::fflush(stdout);
}

// The button download through the UART to a pty at 19200 baud, its far side drained.
void transmission_figure()
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pty");
        return;
    }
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
    int result = transmit_buttons(23, 6);
    auto returned = bench_clock::now();
    for (int i = 0; i < 300 && drained < 16387; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    drain.join();
    reset_port(port);
    pc::reset_hardware();
    unsetenv("DRAVIK7_COM2");
    close(master);
    const double line_time = 16387.0 * 10 / 19200;
    double sent = std::chrono::duration<double>(returned - start).count();
    double arrived = std::chrono::duration<double>(last - start).count();
    std::printf("button download (16,387 bytes) at 19200 baud through the UART to a pty: "
                "transmit_buttons returned %d after %.3f s, last byte arrived after %.3f s, %ld bytes; "
                "line time %.3f s (ratio %.3f)\n",
                result, sent, arrived, long(drained), line_time, arrived / line_time);
    std::fflush(stdout);
}

button_editor open_editor()
{
    power_on();
    draw_button_screen();
    put_buttons(output_button_templates[0], 0);
    show_outputs(output_button_templates[0], 0);
    button_editor ed = {};
    ed.loop = 1;
    ed.templ = output_button_templates[0];
    return ed;
}

// Headless: Right and Left over the cells.
void BM_CursorMove(benchmark::State& state)
{
    button_editor ed = open_editor();
    int k = 0;
    for (auto _ : state) {
        if (++k % 2) move_right(ed);
        else move_left(ed);
        benchmark::DoNotOptimize(pc::screen_cells());
    }
}
BENCHMARK(BM_CursorMove);

// Headless: PgDn and PgUp, header, cells and outputs list redrawn.
void BM_OutputStep(benchmark::State& state)
{
    button_editor ed = open_editor();
    int k = 0;
    for (auto _ : state) {
        if (++k % 2) next_output(ed);
        else previous_output(ed);
        benchmark::DoNotOptimize(pc::screen_cells());
    }
}
BENCHMARK(BM_OutputStep);

// Headless: the whole editor screen.
void BM_FullRedraw(benchmark::State& state)
{
    power_on();
    for (auto _ : state) {
        draw_button_screen();
        put_buttons(output_button_templates[0], 0);
        show_outputs(output_button_templates[0], 0);
        benchmark::DoNotOptimize(pc::screen_cells());
    }
}
BENCHMARK(BM_FullRedraw);

}  // namespace

int main(int argc, char** argv)
{
    presenter_figures();
    transmission_figure();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
