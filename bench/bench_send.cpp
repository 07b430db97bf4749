// How long the largest message the terminal sends (the 16,387-byte button download) takes to
// leave through a line: to a pty or a TCP peer whose far side a thread drains, and to the
// in-process frame, which also reads and applies the download, each straight to the line; then
// the whole road through the UART, which paces it as the chip does: at 19200 baud 8N1 the line
// needs 8.53 s, and the figure to watch is the time against that line time (about 1.00).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "comlib/com.h"
#include "platform/clock_source.h"
#include "platform/hardware.h"
#include "platform/line_device.h"
#include "platform/line_sim.h"
#include "platform/line_tcp.h"
#include "sim/wire.h"

namespace {

std::vector<uint8_t> button_download()
{
    sim::FrameWriter frame(sim::BUTTONS);
    for (int k = 0; k < 256 * 32; ++k)
        frame.pair(uint8_t(k * 7));
    return frame.finish();  // control, 16,385 stored bytes, end byte
}

// The master side of a new pty; -1 when none can be had.
int open_pty_master()
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && (grantpt(master) != 0 || unlockpt(master) != 0)) {
        close(master);
        return -1;
    }
    return master;
}

// The far side of a line: a thread that reads and counts what arrives on fd until stopped.
class Drain {
public:
    explicit Drain(int fd)
        : thread_([this, fd] {
              uint8_t buf[4096];
              while (!stop_) {
                  pollfd p{fd, POLLIN, 0};
                  if (poll(&p, 1, 20) > 0) {
                      ssize_t n = read(fd, buf, sizeof buf);
                      if (n > 0)
                          drained_ += n;
                  }
              }
          })
    {
    }
    ~Drain() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    long bytes() const { return drained_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> drained_{0};
    std::thread thread_;  // last, so that it starts with the counters in place
};

// Sends every byte, retrying while the line's buffer is full.
void send_all(pc::Line& line, const std::vector<uint8_t>& message)
{
    for (uint8_t b : message)
        while (!line.send(b))
            std::this_thread::yield();
}

void BM_ButtonDownloadToPty(benchmark::State& state)
{
    int master = open_pty_master();
    if (master < 0) {
        state.SkipWithError("no pty");
        return;
    }
    auto line = pc::DeviceLine::open(ptsname(master));
    line->set_format(19200, 8, 'N', 1);
    Drain drain(master);
    const auto message = button_download();
    for (auto _ : state)
        send_all(*line, message);
    drain.stop();
    close(master);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
    state.counters["message_bytes"] = double(message.size());
}
BENCHMARK(BM_ButtonDownloadToPty)->Unit(benchmark::kMillisecond);

// To a serial device server on this machine: a socket of our own that a thread drains.
void BM_ButtonDownloadToTcp(benchmark::State& state)
{
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(server, 1) != 0 ||
        getsockname(server, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        state.SkipWithError("no listening socket");
        return;
    }
    auto line = pc::TcpLine::open("127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    int peer = accept(server, nullptr, nullptr);
    while (!line->connected())
        std::this_thread::yield();
    Drain drain(peer);
    const auto message = button_download();
    for (auto _ : state)
        send_all(*line, message);
    drain.stop();
    close(peer);
    close(server);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
}
BENCHMARK(BM_ButtonDownloadToTcp)->Unit(benchmark::kMillisecond);

void BM_ButtonDownloadToSim(benchmark::State& state)
{
    pc::SimLine line(pc::clock_now_ms, false);
    const auto message = button_download();
    for (auto _ : state)
        send_all(line, message);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
    state.counters["downloads_kept"] = double(line.controller().counts().button_downloads);
}
BENCHMARK(BM_ButtonDownloadToSim)->Unit(benchmark::kMillisecond);

// The whole road: puts_com on COM2, the UART model, the device line, a pty drained by a thread.
void BM_ButtonDownloadThroughTheUartToPty(benchmark::State& state)
{
    int master = open_pty_master();
    if (master < 0) {
        state.SkipWithError("no pty");
        return;
    }
    setenv("DRAVIK7_COM2", ptsname(master), 1);
    pc::reset_hardware();
    static char ring[4000];
    if (init_port(2, 19200, 'N', 8, 1) != 1 || set_port_bufin(2, ring, sizeof ring) != 1 ||
        init_handl(2) != 1) {
        state.SkipWithError("COM2 did not open");
        return;
    }
    Drain drain(master);
    const auto message = button_download();
    for (auto _ : state)
        puts_com(2, reinterpret_cast<const char*>(message.data()), int16_t(message.size()));
    reset_port(2);
    pc::reset_hardware();
    unsetenv("DRAVIK7_COM2");
    // Everything sent arrives.
    for (int i = 0; i < 100 && drain.bytes() < long(state.iterations() * message.size()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    drain.stop();
    close(master);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
    state.counters["arrived_ratio"] =
        double(drain.bytes()) / double(int64_t(state.iterations()) * int64_t(message.size()));
    // Ten bits a character at 19200 baud.
    state.counters["line_time_s"] = double(message.size()) * 10 / 19200;
}
BENCHMARK(BM_ButtonDownloadThroughTheUartToPty)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
