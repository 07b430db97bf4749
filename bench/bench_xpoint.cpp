// What the operator feels on the crosspoint display: from a take report arriving on the line to
// its "X" on the real terminal, and how many bytes the terminal is sent for one take report and
// for a page change.
//
// First, before the Google Benchmark runs, the real presenter draws the display on a
// pseudo-terminal that a reader thread drains like a terminal emulator would: the figures printed
// are the latency from queuing the report's 7 bytes on the line to the reader holding the "X"
// (UART model, receive ring, parser, take handler, cells, presenter, pty), median, 99th
// percentile and worst of many, and the bytes per take report and per page change. The
// benchmarks then time the headless part alone (line to cells, and a full grid redraw).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_pty_rig.h"
#include "comlib/com.h"
#include "harness/scripted_line.h"
#include "link/serial.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "platform/screen_cells.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "sim/wire.h"
#include "xpoint/xpoint.h"

namespace {

using bench::bench_clock;

// The controller's side of COM2: what it has sent that the UART has not taken yet.
std::shared_ptr<harness::LineState> line = std::make_shared<harness::LineState>();

// The bytes arrive; the receive pump runs as a polling loop would until all are handled.
void feed(const std::vector<uint8_t>& bytes)
{
    for (uint8_t byte : bytes)
        line->to_receive.emplace_back(byte, 0);
    do {
        pc::hardware_poll();
        check_rcvd_data();
    } while (!line->to_receive.empty() || check_port_hw(port) > 0);
}

// The crosspoint display up on COM2, as the main menu leaves it.
void open_display()
{
    bench::power_on_scripted(line);
    for (int o = 0; o < CHANNELS; o++)
        outputs[o] = uint8_t(o * 37 % CHANNELS);  // marks all over
    in_page = 0;
    out_page = 0;
    screen_active = SCREEN_XPOINT_MAP;
    xpoint_screen();
}

// The take report for output 3, alternating between two inputs of the first page.
uint8_t next_input(uint8_t previous)
{
    return previous == 10 ? 40 : 10;
}

bool mark_at(int col, int row)
{
    return pc::screen_cells()[(row - 1) * pc::SCREEN_COLS + (col - 1)].ch == 'X';
}

void presenter_figures()
{
    int master = -1, slave = -1;
    if (!bench::open_terminal_pty(&master, &slave))
        return;

    std::vector<double> latency_us;
    long take_bytes = 0, page_bytes[2] = {0, 0};
    const int reports = 2000, pages = 50;
    {
        bench::PtyReader reader(master, "X");  // notes when an "X" arrives
        open_display();
        std::unique_ptr<pc::ConsoleBackend> backend = pc::make_terminal_backend_on(slave, slave, true);
        pc::set_console_backend(backend.get());
        backend->poll(0);  // takes the terminal over and shows the whole screen
        reader.settle(50);

        uint8_t input = 10;
        long before = reader.bytes();
        for (int k = 0; k < reports; ++k) {
            input = next_input(input);
            long marks = reader.marks();
            auto start = bench_clock::now();
            feed(sim::take_message(3, input));
            backend->poll(0);
            while (reader.marks() == marks)
                std::this_thread::yield();
            latency_us.push_back(
                std::chrono::duration<double, std::micro>(reader.last_mark() - start).count());
        }
        reader.settle(20);
        take_bytes = (reader.bytes() - before) / reports;
        if (!mark_at(xpoint_column(input), 10))
            std::fprintf(stderr, "the X is not on the cells\n");

        // Input pages 0 and 60 (Tab), then output pages 0 and 16 (PgDn): the grid is redrawn
        // and the presenter sends what differs.
        for (int turn = 0; turn < 2; ++turn) {
            long start_bytes = reader.bytes();
            for (int k = 0; k < pages; ++k) {
                int16_t& page = turn == 0 ? in_page : out_page;
                page = int16_t(k % 2 ? 0 : (turn == 0 ? 60 : 16));
                put_crosspoints();
                backend->poll(0);
                reader.settle(5);
            }
            page_bytes[turn] = (reader.bytes() - start_bytes) / pages;
        }
        in_page = out_page = 0;

        backend->shutdown();
        pc::set_console_backend(nullptr);
        reader.settle(20);
    }
    close(slave);
    close(master);

    std::sort(latency_us.begin(), latency_us.end());
    std::printf("take report to X on the terminal through the presenter (%d reports): median %.1f us, "
                "99th percentile %.1f us, worst %.1f us\n",
                reports, latency_us[latency_us.size() / 2], latency_us[latency_us.size() * 99 / 100],
                latency_us.back());
    std::printf("bytes to the terminal: %ld per take report (one row), %ld per input page change, "
                "%ld per output page change\n",
                take_bytes, page_bytes[0], page_bytes[1]);
    std::fflush(stdout);
}

// Headless: the report's bytes on the line to the "X" in the cells.
void BM_TakeReportToCells(benchmark::State& state)
{
    open_display();
    uint8_t input = 10;
    for (auto _ : state) {
        input = next_input(input);
        feed(sim::take_message(3, input));
        benchmark::DoNotOptimize(pc::screen_cells());
    }
    if (!mark_at(xpoint_column(input), 10))
        state.SkipWithError("the X is not on the cells");
}
BENCHMARK(BM_TakeReportToCells);

// Headless: one input page change redraws the whole grid.
void BM_GridRedraw(benchmark::State& state)
{
    open_display();
    int k = 0;
    for (auto _ : state) {
        in_page = ++k % 2 ? 60 : 0;
        put_crosspoints();
        benchmark::DoNotOptimize(pc::screen_cells());
    }
}
BENCHMARK(BM_GridRedraw);

}  // namespace

int main(int argc, char** argv)
{
    presenter_figures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
