// What the line trace (DRAVIK7_TRACE) costs the terminal, per message:
// - its reader and writer alone: a take message each way, a poll and its reply, or a map
//   message, taken apart, written as lines and put into the file, one pass's flush per message
//   (the worst case), and for the takes also one flush per 100 (a busy line gathers several
//   messages into one write: what is left is the reading and the formatting);
// - a take round trip through the built-in frame on a stepping clock (send_take's 7 bytes out,
//   the card's report back through the UART and the parser into `outputs`), without and with the
//   trace: the difference is what tracing adds to the terminal's own work for a take.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_loops.h"
#include "harness/fake_clock.h"
#include "harness/work_dir.h"
#include "link/line_trace.h"
#include "platform/line_sim.h"
#include "platform/line_watch.h"
#include "sim/wire.h"
#include "test_link_line.h"
#include "xpoint/xpoint.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A trace into a scratch folder while it lives.
struct ScratchTrace {
    explicit ScratchTrace(bool on)
    {
        if (on)
            setenv("DRAVIK7_TRACE", (dir.path() / "line.log").c_str(), 1);
        else
            unsetenv("DRAVIK7_TRACE");
    }
    ~ScratchTrace()
    {
        close_line_trace();
        unsetenv("DRAVIK7_TRACE");
    }
    harness::WorkDir dir;
};

void trace_messages(benchmark::State& state, const std::vector<std::pair<int, Bytes>>& messages,
                    int flush_every = 1)
{
    ScratchTrace trace(true);
    open_line_trace();
    int64_t ms = 0;
    for (auto _ : state) {
        for (const auto& [direction, bytes] : messages)
            for (uint8_t b : bytes)
                trace_line_byte(direction, b, 0, ms);
        if (++ms % flush_every == 0)
            flush_line_trace();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * messages.size()));
}

void BM_TraceTakeBothWays(benchmark::State& state)
{
    trace_messages(state,
                   {{LINE_SENT, sim::take_message(37, 200)}, {LINE_RECEIVED, sim::take_message(37, 200)}});
}
BENCHMARK(BM_TraceTakeBothWays)->Unit(benchmark::kNanosecond);

void BM_TraceTakeBothWaysBusyLine(benchmark::State& state)
{
    trace_messages(
        state, {{LINE_SENT, sim::take_message(37, 200)}, {LINE_RECEIVED, sim::take_message(37, 200)}}, 100);
}
BENCHMARK(BM_TraceTakeBothWaysBusyLine)->Unit(benchmark::kNanosecond);

void BM_TracePollAndReply(benchmark::State& state)
{
    trace_messages(state, {{LINE_SENT, {0xF5}}, {LINE_RECEIVED, {0xF4}}});
}
BENCHMARK(BM_TracePollAndReply)->Unit(benchmark::kNanosecond);

void BM_TraceMapMessage(benchmark::State& state)
{
    sim::FrameWriter map(sim::MAP_MESSAGE);
    for (int o = 0; o < 256; ++o)
        map.pair(uint8_t(o * 3));
    trace_messages(state, {{LINE_RECEIVED, map.finish()}});
}
BENCHMARK(BM_TraceMapMessage)->Unit(benchmark::kNanosecond);

// The round trip on a clock that the loop moves on by what the line needs; arg 1 traces it.
void BM_TakeRoundTrip(benchmark::State& state)
{
    ScratchTrace trace(state.range(0) == 1);  // setup_ports opens the trace when asked for
    bench::take_round_trips(state, true);
}
BENCHMARK(BM_TakeRoundTrip)->Arg(0)->Arg(1)->ArgName("traced")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
