// What the server exchange costs inside the receive parser: the in-place update of "xptmap.ndf"
// after each take report (open, two one-byte writes, close), and for comparison the whole-map
// write that follows a map message. Runs in a fresh temporary working directory.
#include <benchmark/benchmark.h>

#include "harness/work_dir.h"
#include "server/server.h"
#include "shell/dravik7.h"

namespace {

void BM_TakeUpdateOfTheMapFile(benchmark::State& state)
{
    harness::WorkDir dir;
    reset_system_image();
    run_server = 1;
    write_server_xpoint_file();
    uint8_t output = 0;
    for (auto _ : state) {
        outputs[output] = uint8_t(output * 7);
        benchmark::DoNotOptimize(write_server_take(output));
        output++;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TakeUpdateOfTheMapFile)->Unit(benchmark::kMicrosecond);

void BM_WholeMapFile(benchmark::State& state)
{
    harness::WorkDir dir;
    reset_system_image();
    run_server = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(write_server_xpoint_file());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeMapFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
