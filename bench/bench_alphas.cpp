// What the operator feels in the alpha label editor, and how long a label download takes.
//
// First, before the Google Benchmark runs, the real editor runs on a pseudo-terminal with the
// real presenter: a driver thread types its keys into the pty as a terminal emulator would and
// reads what comes back. The figures printed are the time from a key written to the pty to the
// last byte of the screen's answer (median, 99th percentile and worst), for a bar move (Down and
// Up within the page) and for a page change (PgDn and PgUp), with the bytes the terminal is sent
// for each and for the full redraw that opens the editor over the main menu.
//
// Then the alpha message's time through the UART and a pty line drained by a thread, against its
// line time: 2,051 bytes of 10 bits at 19200 baud is 1.068 s.
//
// The benchmarks time the headless part alone: a bar move, a page change and the whole screen
// drawn into the cells.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "alphas/editor.h"
#include "alphas/transmit.h"
#include "bench_loops.h"
#include "bench_pty_rig.h"
#include "comlib/com.h"
#include "harness/scripted_line.h"
#include "link/serial.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/screen_cells.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace {

std::shared_ptr<harness::LineState> line = std::make_shared<harness::LineState>();

// A fresh image with a scripted line on COM2 and labels that differ on every page.
void power_on()
{
    bench::power_on_scripted(line);
    for (int k = 0; k < CHANNELS; ++k) {
        snprintf(input_alphas[k], ALPHA_SLOT, "Src%03d  ", k + 1);
        snprintf(input_chan_notes[k], NOTE_SLOT, "note of source %d", k + 1);
    }
}

void presenter_figures()
{
    bench::Keyed moves, pages;
    long full_redraw = bench::run_editor_on_pty(
        power_on, [] { edit_alphas(input_alphas, 0); },
        [&](int master, const bench::PtyReader& reader) {
            bench::type_keys(master, reader, {"\x1b[B", "\x1b[A"}, 200, &moves);
            bench::type_keys(master, reader, {"\x1b[6~", "\x1b[5~"}, 100, &pages);
        });
    if (full_redraw < 0)
        return;
    bench::print_keyed("bar move (Down, Up)", moves);
    bench::print_keyed("page change (PgDn, PgUp)", pages);
    std::printf("full redraw (the editor opened over the main menu): %ld bytes to the terminal\n",
                full_redraw);
    std::fflush(stdout);
}

// The input alpha message through the UART to a pty at 19200 baud, its far side drained.
void transmission_figure()
{
    bench::Download d = bench::time_download(2051, [] { transmit_alphas(43, 17, 0); });
    if (!d.ok)
        return;
    const double line_time = 2051.0 * 10 / 19200;
    std::printf("input alpha message (2,051 bytes) at 19200 baud through the UART to a pty: "
                "transmit_alphas returned after %.3f s, last byte arrived after %.3f s, %ld bytes; "
                "line time %.3f s (ratio %.2f)\n",
                d.returned_s, d.arrived_s, d.bytes, line_time, d.arrived_s / line_time);
    std::fflush(stdout);
}

// Headless: Down and Up within the page, rows redrawn into the cells.
void BM_BarMove(benchmark::State& state)
{
    power_on();
    alpha_screen(0, input_alphas);
    alpha_editor e = {input_alphas, 0, 0, 0, 1};
    bench::alternate(
        state, [&] { alpha_down(e); }, [&] { alpha_up(e); });
}
BENCHMARK(BM_BarMove);

// Headless: PgDn and PgUp, the whole page redrawn.
void BM_PageChange(benchmark::State& state)
{
    power_on();
    alpha_screen(0, input_alphas);
    alpha_editor e = {input_alphas, 0, 0, 0, 1};
    bench::alternate(
        state, [&] { alpha_page_down(e); }, [&] { alpha_page_up(e); });
}
BENCHMARK(BM_PageChange);

// Headless: the whole editor screen.
void BM_FullRedraw(benchmark::State& state)
{
    power_on();
    for (auto _ : state) {
        alpha_screen(0, input_alphas);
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
