// What the server exchange costs: the in-place update of "xptmap.ndf" after each take report
// (open, two one-byte writes, close), which runs inside the receive parser; the whole-map write
// that follows a map message; and the look for a request file that every pass of every polling
// loop makes, which with no request pending searches the folder for the name in any case.
// Runs in a fresh temporary working directory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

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

// The argument is the number of other files in the working directory.
void BM_RequestLookWithNoneWaiting(benchmark::State& state)
{
    harness::WorkDir dir;
    reset_system_image();
    run_server = 1;
    for (int k = 0; k < state.range(0); k++)
        std::ofstream(dir.path() / ("file" + std::to_string(k) + ".dat")).put('x');
    for (auto _ : state)
        read_workstation_files();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestLookWithNoneWaiting)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A request the server has not finished writing (one byte) that stays so: the first pass makes
// all its attempts, the ones after it only look whether the file has changed.
void BM_RequestLookAtAnUnfinishedRequest(benchmark::State& state)
{
    harness::WorkDir dir;
    reset_system_image();
    run_server = 1;
    std::ofstream(dir.path() / "xpt00001.wcf").put('\x05');
    for (auto _ : state)
        read_workstation_files();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestLookAtAnUnfinishedRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
