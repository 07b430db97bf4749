// What the controller link costs the terminal:
// - the receive pump over a recorded mix of controller traffic (a configuration retrieval, map
//   messages, take reports, poll replies), as a multiple of the 1,920 bytes per second that
//   19200 baud carries (line_multiple): the parser and handlers alone, with the bytes put
//   straight into the receive ring, and the whole way from the line through the UART;
// - a take round trip through the built-in frame: send_take's 7 bytes out, the card's report back
//   through the UART and the parser into `outputs`. On a stepping clock the line time costs
//   nothing and the figure is the terminal's and the model's work; on the real clock it is what
//   an operator waits, mostly the report's 7 bytes at 0.52 ms each;
// - the tick when the second has not changed, per call (fake clock, and the real clock).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_loops.h"
#include "harness/fake_clock.h"
#include "platform/clock_source.h"
#include "platform/line_sim.h"
#include "shell/kit/tick.h"
#include "test_link_line.h"
#include "xpoint/xpoint.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr double LINE_RATE_19200 = 1920.0;  // bytes per second, 8N1

// A session's worth of traffic from the card.
Bytes recorded_traffic()
{
    Bytes out;
    auto add = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    add(link_test::pair_frame(wire::MAP_MESSAGE, link_test::map_values(1)));
    add(link_test::pair_frame(wire::BUTTONS, link_test::button_values(2)));
    add(link_test::alpha_frame(wire::INPUT_ALPHAS, link_test::alpha_chars(3)));
    add(link_test::alpha_frame(wire::OUTPUT_ALPHAS, link_test::alpha_chars(4)));
    for (int k = 0; k < 200; ++k) {
        add(link_test::take_frame(uint8_t(k * 5), uint8_t(k * 11)));
        out.push_back(wire::POLL_REPLY);
        if (k % 20 == 0)
            add(link_test::pair_frame(wire::MAP_MESSAGE, link_test::map_values(k)));
    }
    return out;
}

void report_rate(benchmark::State& state, size_t bytes_per_iteration)
{
    double bytes = double(bytes_per_iteration) * double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["line_multiple"] =
        benchmark::Counter(bytes / LINE_RATE_19200, benchmark::Counter::kIsRate);
}

void BM_ParserOverRecordedTraffic(benchmark::State& state)
{
    link_test::open_test_port();
    Bytes traffic = recorded_traffic();
    const size_t chunk = PORT_INPUT_SIZE / 2;
    for (auto _ : state) {
        for (size_t at = 0; at < traffic.size(); at += chunk) {
            size_t n = std::min(chunk, traffic.size() - at);
            benchmark::DoNotOptimize(
                link_test::one_call(Bytes(traffic.begin() + at, traffic.begin() + at + n)));
        }
    }
    report_rate(state, traffic.size());
    link_test::close_test_port();
}
BENCHMARK(BM_ParserOverRecordedTraffic)->Unit(benchmark::kMillisecond);

void BM_LineToImageOverRecordedTraffic(benchmark::State& state)
{
    auto line = link_test::open_test_port();
    Bytes traffic = recorded_traffic();
    for (auto _ : state)
        benchmark::DoNotOptimize(link_test::feed(*line, traffic));
    report_rate(state, traffic.size());
    link_test::close_test_port();
}
BENCHMARK(BM_LineToImageOverRecordedTraffic)->Unit(benchmark::kMillisecond);

void BM_TakeRoundTripThroughSimWork(benchmark::State& state)
{
    bench::take_round_trips(state, true);
}
BENCHMARK(BM_TakeRoundTripThroughSimWork)->Unit(benchmark::kMicrosecond);

void BM_TakeRoundTripThroughSimAtLineRate(benchmark::State& state)
{
    bench::take_round_trips(state, false);
}
BENCHMARK(BM_TakeRoundTripThroughSimAtLineRate)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The tick in a second that has already been ticked: what every pass of every loop pays.
void tick_in_the_same_second(benchmark::State& state, bool fake_clock)
{
    harness::FakeClock fake;
    if (fake_clock)
        pc::set_clock_source(&fake);
    link_test::open_test_port();
    do_time();  // the second's tick
    for (auto _ : state)
        do_time();
    link_test::close_test_port();
    pc::set_clock_source(nullptr);
}

void BM_TickSameSecondFakeClock(benchmark::State& state)
{
    tick_in_the_same_second(state, true);
}
BENCHMARK(BM_TickSameSecondFakeClock)->Unit(benchmark::kNanosecond);

void BM_TickSameSecondRealClock(benchmark::State& state)
{
    tick_in_the_same_second(state, false);
}
BENCHMARK(BM_TickSameSecondRealClock)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
