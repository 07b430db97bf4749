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

#include <cstdio>
#include <memory>

#include "bench_loops.h"
#include "bench_pty_rig.h"
#include "buttons/actions.h"
#include "buttons/edbutens.h"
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

// A fresh image with a scripted line on COM2, labels that differ everywhere and templates that
// differ from output to output, so that every step redraws every cell.
void power_on()
{
    bench::power_on_scripted(line);
    for (int k = 0; k < CHANNELS; ++k) {
        snprintf(input_alphas[k], ALPHA_SLOT, "Src%03d  ", k + 1);
        snprintf(output_alphas[k], ALPHA_SLOT, "Dst%03d  ", k + 1);
        output_button_templates[k] = uint8_t(k % TEMPLATES);
    }
    for (int k = 0; k < TEMPLATES * BUTTONS; ++k)
        button_tables[k] = uint8_t(k * 7 + k / 64);
}

void presenter_figures()
{
    bench::Keyed moves, steps;
    long full_redraw = bench::run_editor_on_pty(
        power_on, [] { edit_buttons(); },
        [&](int master, const bench::PtyReader& reader) {
            bench::type_keys(master, reader, {"\x1b[C", "\x1b[D"}, 200, &moves);
            bench::type_keys(master, reader, {"\x1b[6~", "\x1b[5~"}, 100, &steps);
        });
    if (full_redraw < 0)
        return;
    bench::print_keyed("cursor move (Right, Left)", moves);
    bench::print_keyed("output step (PgDn, PgUp)", steps);
    std::printf("full redraw (the editor opened over the main menu): %ld bytes to the terminal\n",
                full_redraw);
    std::fflush(stdout);
}

// The button download through the UART to a pty at 19200 baud, its far side drained.
void transmission_figure()
{
    int result = 0;
    bench::Download d = bench::time_download(16387, [&] { result = transmit_buttons(23, 6); });
    if (!d.ok)
        return;
    const double line_time = 16387.0 * 10 / 19200;
    std::printf("button download (16,387 bytes) at 19200 baud through the UART to a pty: "
                "transmit_buttons returned %d after %.3f s, last byte arrived after %.3f s, %ld bytes; "
                "line time %.3f s (ratio %.3f)\n",
                result, d.returned_s, d.arrived_s, d.bytes, line_time, d.arrived_s / line_time);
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
    bench::alternate(
        state, [&] { move_right(ed); }, [&] { move_left(ed); });
}
BENCHMARK(BM_CursorMove);

// Headless: PgDn and PgUp, header, cells and outputs list redrawn.
void BM_OutputStep(benchmark::State& state)
{
    button_editor ed = open_editor();
    bench::alternate(
        state, [&] { next_output(ed); }, [&] { previous_output(ed); });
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
