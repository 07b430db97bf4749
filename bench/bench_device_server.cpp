// The take round trip through a serial device server, as a machine room would run it: framesim on
// a pty plays the frame, ser2net serves that pty on a raw port and on a telnet(rfc2217) port, and
// the terminal's link (send_take, the UART, the line, the receive parser) makes takes until each
// is reported back into `outputs`: directly on the pty, through tcp: on the raw port and through
// rfc2217: on the telnet port. Median and p99 of the round trip on the real clock at 19200 baud,
// and the bytes the line put on the connection per take beyond the take's own seven.
// Without ser2net (it is in tools/run-tests.sh's packages) the two server figures are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "harness/loopback.h"
#include "link/serial.h"
#include "platform/hardware.h"
#include "platform/line_device.h"
#include "platform/line_tcp.h"
#include "platform/line_watch.h"
#include "platform/telnet.h"
#include "test_link_line.h"
#include "xpoint/xpoint.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TAKES = 300;

// A child process, ended with SIGTERM when this goes.
struct Child {
    pid_t pid = -1;
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// framesim on a pty; its path, or "" when it did not start.
std::string start_framesim(Child* child)
{
    int out[2];
    if (pipe(out) != 0)
        return "";
    child->pid = fork();
    if (child->pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::string exe = std::string(DRAVIK7_BINARY_DIR) + "/framesim";
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string path;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        path += c;
    close(out[0]);
    return path;
}

// A TCP port on the loopback that no one listens on now.
int free_port()
{
    int port = 0;
    close(harness::bind_loopback(&port));
    return port;
}

std::string ser2net_program()
{
    for (const char* p : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"})
        if (access(p, X_OK) == 0)
            return p;
    return "";
}

// ser2net in front of the pty with a raw and a telnet(rfc2217) port.
bool start_ser2net(Child* child, const std::string& pty, int raw, int rfc2217, const std::string& config)
{
    std::string exe = ser2net_program();
    if (exe.empty())
        return false;
    FILE* f = fopen(config.c_str(), "w");
    if (!f)
        return false;
    fprintf(f,
            "connection: &raw\n  accepter: tcp,127.0.0.1,%d\n  connector: serialdev,%s,19200n81,local\n"
            "connection: &rfc\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%d\n  connector: serialdev,%s,19200n81,local\n",
            raw, pty.c_str(), rfc2217, pty.c_str());
    fclose(f);
    child->pid = fork();
    if (child->pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(exe.c_str(), exe.c_str(), "-n", "-c", config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // until it listens
    return true;
}

// The bytes the UART gives the line, for what they cost once encoded.
long sent_bytes = 0, encoded_bytes = 0;
void count_sent(int direction, uint8_t byte, uint8_t, int64_t)
{
    if (direction != LINE_SENT)
        return;
    std::vector<uint8_t> out;
    pc::telnet_put_data(byte, &out);
    ++sent_bytes;
    encoded_bytes += long(out.size());
}

// One take and its report; false after two seconds.
bool take_round_trip(int output, int input)
{
    outputs[output] = uint8_t(input + 1);  // only the report can make it `input`
    send_take(output, input);
    auto end = Clock::now() + std::chrono::seconds(2);
    while (outputs[output] != input) {
        if (Clock::now() > end)
            return false;
        pc::hardware_poll();
        check_rcvd_data();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

enum Road { DIRECT_PTY, SER2NET_RAW, SER2NET_RFC2217 };

void BM_TakeRoundTrip(benchmark::State& state)
{
    Road road = Road(state.range(0));
    Child framesim, server;
    std::string pty = start_framesim(&framesim);
    if (pty.empty()) {
        state.SkipWithError("framesim did not start");
        return;
    }
    int raw = free_port(), rfc2217 = free_port();
    std::string config = "/tmp/dravik7-bench-ser2net-" + std::to_string(getpid()) + ".yaml";
    if (road != DIRECT_PTY && !start_ser2net(&server, pty, raw, rfc2217, config)) {
        state.SkipWithError("ser2net is not installed");
        return;
    }
    link_test::open_test_port();
    std::unique_ptr<pc::Line> line;
    if (road == DIRECT_PTY)
        line = pc::DeviceLine::open(pty);
    else
        line = pc::TcpLine::open("127.0.0.1:" + std::to_string(road == SER2NET_RAW ? raw : rfc2217), nullptr, 100,
                                 road == SER2NET_RAW ? pc::TcpLine::RAW : pc::TcpLine::RFC2217);
    pc::attach_line(2, std::move(line));
    setup_ports();
    pc_watch_line(2, count_sent);

    bool up = false;  // the connection made and the far end answering
    for (int i = 0; i < 50 && !up; ++i)
        up = take_round_trip(0, 1 + i % 2);
    std::vector<double> us;
    sent_bytes = encoded_bytes = 0;
    for (auto _ : state) {
        for (int k = 0; up && k < TAKES; ++k) {
            int output = k % 256, input = (k * 37) % 256;
            auto t0 = Clock::now();
            if (!take_round_trip(output, input)) {
                state.SkipWithError("a take was not reported back");
                break;
            }
            double d = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            us.push_back(d);
        }
        state.SetIterationTime(us.empty() ? 0 : percentile(us, 0.5) / 1e6);
    }
    pc_watch_line(2, nullptr);
    link_test::close_test_port();
    unlink(config.c_str());
    if (!up) {
        state.SkipWithError("the frame never answered");
        return;
    }
    if (us.empty())
        return;
    state.counters["median_us"] = percentile(us, 0.5);
    state.counters["p99_us"] = percentile(us, 0.99);
    state.counters["takes"] = double(us.size());
    // A take is seven bytes; on a telnet line each 0xFF among them goes twice.
    double takes = double(sent_bytes) / 7.0;
    state.counters["extra_bytes_per_take_out"] =
        road == SER2NET_RFC2217 && takes > 0 ? double(encoded_bytes - sent_bytes) / takes : 0.0;
}

BENCHMARK(BM_TakeRoundTrip)
    ->ArgName("road")
    ->Arg(DIRECT_PTY)
    ->Arg(SER2NET_RAW)
    ->Arg(SER2NET_RFC2217)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
