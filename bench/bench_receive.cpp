// The serial receive path as the terminal runs it: bytes from the line into the UART, through
// the receive interrupt into the 4000-byte ring, and out with check_port_hw / getc_com. The
// figure that matters is line_multiple: how many times the 1,920 bytes per second of 19200 baud
// the path sustains.
#include <benchmark/benchmark.h>

#include <memory>

#include "comlib/com.h"
#include "platform/hardware.h"
#include "platform/line.h"

namespace {

constexpr double LINE_RATE_19200 = 1920.0;  // bytes per second at 19200 baud, 8N1

// A line that always has the next byte. It counts as pacing itself, so that the UART lets its
// bytes in as fast as the program takes them and the figure is the path's own capacity.
class EndlessLine : public pc::Line {
public:
    void set_format(unsigned, int, char, int) override {}
    void set_modem_control(bool, bool) override {}
    uint8_t modem_status() override { return pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD; }
    bool send(uint8_t) override { return true; }
    bool receive(uint8_t* byte, uint8_t* errors) override
    {
        *byte = next_++;
        *errors = 0;
        return true;
    }
    int next_event_ms() override { return 0; }
    bool paces_itself() const override { return true; }

private:
    uint8_t next_ = 0;
};

char ring[4000];

void open_port()
{
    pc::reset_hardware();
    for (int com = 1; com <= 4; ++com)
        pc::attach_line(com, nullptr);
    pc::attach_line(2, std::make_unique<EndlessLine>());
    init_port(2, 19200, 'N', 8, 1);
    set_port_bufin(2, ring, sizeof ring);
    init_handl(2);
}

void close_port()
{
    reset_port(2);
    pc::reset_hardware();
}

void BM_ReceivePath(benchmark::State& state)
{
    open_port();
    const int per_iteration = 1920;  // one second of line time
    uint8_t sum = 0;
    for (auto _ : state) {
        for (int got = 0; got < per_iteration;) {
            if (check_port_hw(2) > 0) {
                sum = uint8_t(sum + getc_com(2));
                ++got;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    close_port();
    const double bytes = double(state.iterations()) * per_iteration;
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["line_multiple"] =
        benchmark::Counter(bytes / LINE_RATE_19200, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
