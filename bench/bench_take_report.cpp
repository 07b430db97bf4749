// A take report's road end to end, as an operator sees it: the real program on a pty behind the
// real presenter, its serial line a second pty whose far side this benchmark plays. A take report
// is written on the line and the time until the "X" is read back from the terminal is taken, on
// a quiet line (one report now and then, so the program is asleep when it comes): median, p90 and
// p99. Then the CPU time the program spends per report when 1,000 reports a second arrive at
// 115,200 baud. Beside each, the same for a plain serial terminal (picocom, when installed) on the
// same kind of line: its echo of the same 7 bytes, and its CPU for the same stream.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "sim/wire.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int QUIET_SAMPLES = 200;
constexpr int STREAM_SECONDS = 3;
constexpr int STREAM_RATE = 1000;  // reports a second

// Reads fd until text has been seen; false after timeout_ms or at the end of the stream.
bool read_until(int fd, const std::string& text, int timeout_ms)
{
    std::string seen;
    char buf[16384];
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0)
            continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        seen.append(buf, size_t(n));
        if (seen.find(text) != std::string::npos)
            return true;
        if (seen.size() > 65536)
            seen.erase(0, seen.size() - text.size());
    }
    return false;
}

// Reads what has come until fd has been quiet for quiet_ms.
void drain(int fd, int quiet_ms)
{
    char buf[16384];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, quiet_ms) > 0)
        if (read(fd, buf, sizeof buf) <= 0)
            return;
}

// Nanoseconds the process has run on a CPU so far.
int64_t cpu_ns(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    int64_t ns = 0;
    in >> ns;
    return ns;
}

bool have_program(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// The serial line: a pty whose master side is the far end. The slave stays open here too, so
// that the program reopening it never sees a hang-up.
struct Line {
    int far = -1, near = -1;
    std::string path;
    Line()
    {
        if (openpty(&far, &near, nullptr, nullptr, nullptr) != 0)
            return;
        termios t;
        tcgetattr(far, &t);
        cfmakeraw(&t);
        tcsetattr(far, TCSANOW, &t);
        path = ttyname(near);
    }
    ~Line()
    {
        if (far >= 0)
            close(far);
        if (near >= 0)
            close(near);
    }
};

// A program on a terminal pty of 80 x 25, with the line given to it.
struct Program {
    int terminal = -1;
    pid_t pid = -1;
    fs::path dir;
    Program(const std::vector<std::string>& argv, const std::string& line_path)
    {
        char pattern[] = "/tmp/dravik7-report-XXXXXX";
        dir = mkdtemp(pattern);
        for (const auto& e : fs::directory_iterator(fs::path(DRAVIK7_SOURCE_DIR) / "data"))
            fs::copy(e.path(), dir / e.path().filename());
        winsize ws{25, 80, 0, 0};
        pid = forkpty(&terminal, nullptr, nullptr, &ws);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("DRAVIK7_COM2", line_path.c_str(), 1);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            drain(terminal, 50);
            waitpid(pid, nullptr, 0);
        }
        close(terminal);
        fs::remove_all(dir);
    }
};

// The terminal under test, on its crosspoint display; nullptr-like (pid -1) when it never came up.
std::unique_ptr<Program> start_dravik7(const Line& line, const char* baud)
{
    // Another build of the terminal may be named, to compare two in the same run.
    const char* other = getenv("DRAVIK7_BENCH_PROGRAM");
    std::string exe = other && *other ? other : std::string(DRAVIK7_BINARY_DIR) + "/dravik7";
    auto p = std::make_unique<Program>(std::vector<std::string>{exe, "/R=N", "/Q=N", baud}, line.path);
    if (!read_until(p->terminal, "MAIN SYSTEM CONTROL MENU", 5000))
        return nullptr;
    drain(p->terminal, 100);
    if (write(p->terminal, "4", 1) != 1 || !read_until(p->terminal, "Take Xpoint", 5000))
        return nullptr;
    drain(p->terminal, 200);
    return p;
}

std::unique_ptr<Program> start_picocom(const Line& line, const char* baud)
{
    auto p = std::make_unique<Program>(
        std::vector<std::string>{"picocom", "-q", "-b", baud, "--noreset", line.path}, line.path);
    // It is ready once a byte on the line comes out on its terminal.
    for (int i = 0; i < 50; ++i) {
        if (write(line.far, "R", 1) != 1)
            return nullptr;
        if (read_until(p->terminal, "R", 100)) {
            drain(p->terminal, 100);
            return p;
        }
    }
    return nullptr;
}

// What goes on the line for report k, and what shows that it has arrived.
using Report = std::vector<uint8_t>;
Report take_report(int k)
{
    return sim::take_message(0, uint8_t(k % 2 ? 4 : 14));
}  // output 1
Report echo_report(int)
{
    return Report{'t', 'a', 'k', 'e', 'n', ' ', 'X'};
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Quiet line: one report, wait for the X, rest a few ms, again.
void quiet_line_latency(benchmark::State& state, bool peer)
{
    if (peer && !have_program("picocom")) {
        state.SkipWithError("picocom is not installed");
        return;
    }
    Line line;
    auto p = peer ? start_picocom(line, "19200") : start_dravik7(line, "/B=19200");
    if (!p) {
        state.SkipWithError("the terminal never came up");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread far_end([&] {  // what the program sends (map requests, polls) is read and dropped
        while (!stop)
            drain(line.far, 20);
    });
    std::vector<double> us;
    for (auto _ : state) {
        for (int k = 0; k < QUIET_SAMPLES; ++k) {
            Report r = peer ? echo_report(k) : take_report(k);
            auto start = Clock::now();
            if (write(line.far, r.data(), r.size()) != ssize_t(r.size()) ||
                !read_until(p->terminal, "X", 2000)) {
                state.SkipWithError("the X never came back");
                break;
            }
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            drain(p->terminal, 3 + k % 5);
        }
        state.SetIterationTime(percentile(us, 0.5) / 1e6);
    }
    stop = true;
    far_end.join();
    if (us.empty())
        return;
    state.counters["median_us"] = percentile(us, 0.5);
    state.counters["p90_us"] = percentile(us, 0.9);
    state.counters["p99_us"] = percentile(us, 0.99);
}

// 1,000 reports a second for a few seconds at 115,200 baud: the program's CPU time per report.
void cpu_per_report(benchmark::State& state, bool peer)
{
    if (peer && !have_program("picocom")) {
        state.SkipWithError("picocom is not installed");
        return;
    }
    Line line;
    auto p = peer ? start_picocom(line, "115200") : start_dravik7(line, "/B=112");
    if (!p) {
        state.SkipWithError("the terminal never came up");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread screen([&] {
        while (!stop)
            drain(p->terminal, 20);
    });
    std::thread far_end([&] {
        while (!stop)
            drain(line.far, 20);
    });
    double per_report_us = 0;
    for (auto _ : state) {
        int64_t before = cpu_ns(p->pid);
        timespec next;
        clock_gettime(CLOCK_MONOTONIC, &next);
        const int reports = STREAM_SECONDS * STREAM_RATE;
        for (int k = 0; k < reports; ++k) {
            Report r = peer ? echo_report(k) : take_report(k);
            if (write(line.far, r.data(), r.size()) != ssize_t(r.size()))
                break;
            next.tv_nsec += 1000000000 / STREAM_RATE;
            if (next.tv_nsec >= 1000000000) {
                next.tv_nsec -= 1000000000;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last ones taken
        per_report_us = double(cpu_ns(p->pid) - before) / 1000.0 / reports;
        state.SetIterationTime(per_report_us / 1e6);
    }
    stop = true;
    screen.join();
    far_end.join();
    state.counters["cpu_us_per_report"] = per_report_us;
}

void BM_TakeReportToScreen(benchmark::State& state)
{
    quiet_line_latency(state, false);
}
void BM_PlainTerminalEcho(benchmark::State& state)
{
    quiet_line_latency(state, true);
}
void BM_CpuPerReportAt1000PerSecond(benchmark::State& state)
{
    cpu_per_report(state, false);
}
void BM_PlainTerminalCpuPerReport(benchmark::State& state)
{
    cpu_per_report(state, true);
}

BENCHMARK(BM_TakeReportToScreen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PlainTerminalEcho)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_CpuPerReportAt1000PerSecond)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PlainTerminalCpuPerReport)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
