// Benchmark loops that more than one benchmark runs: two editor actions taken in turn, so that
// the screen changes on every iteration, and the take round trip through the built-in frame.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>

#include "harness/fake_clock.h"
#include "link/serial.h"
#include "platform/clock_source.h"
#include "platform/line_sim.h"
#include "platform/screen_cells.h"
#include "test_link_line.h"
#include "xpoint/xpoint.h"

namespace bench {

// Times `there` and `back` in turn, the cells they draw kept from being optimised away.
template <class There, class Back>
void alternate(benchmark::State& state, There there, Back back)
{
    int k = 0;
    for (auto _ : state) {
        if (++k % 2)
            there();
        else
            back();
        benchmark::DoNotOptimize(pc::screen_cells());
    }
}

// send_take's 7 bytes out, the card's report back through the UART and the parser into
// `outputs`. On a stepping clock the line time costs nothing and the figure is the terminal's
// and the model's work; on the real clock it is what an operator waits. setup_ports runs inside,
// so a line trace asked for by DRAVIK7_TRACE is opened here.
inline void take_round_trips(benchmark::State& state, bool stepping_clock)
{
    harness::FakeClock fake;
    if (stepping_clock)
        pc::set_clock_source(&fake);
    link_test::open_test_port();
    pc::attach_line(2, std::make_unique<pc::SimLine>(pc::clock_now_ms, false));
    setup_ports();
    int output = 0, iteration = 0;
    for (auto _ : state) {
        output = (output + 1) & 0xFF;
        int input = (output * 7 + iteration++) & 0xFF;
        outputs[output] = uint8_t(input + 1);  // only the report can make it `input`
        send_take(output, input);
        while (outputs[output] != input) {
            if (stepping_clock)
                fake.advance(1);
            pc::hardware_poll();
            check_rcvd_data();
        }
    }
    state.SetItemsProcessed(state.iterations());
    link_test::close_test_port();
    pc::set_clock_source(nullptr);
}

}  // namespace bench
