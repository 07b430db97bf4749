// Time of day and pauses. The time comes from a ClockSource: the real clock by default, a fake
// one under test.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/clock_source.h"
#include "platform/console_internal.h"
#include "platform/hardware.h"
#include "platform/wait.h"

namespace pc {
namespace {

class RealClock : public ClockSource {
public:
    int64_t now_ms() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    void sleep_ms(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    int64_t now_us() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    void sleep_us(int64_t us) override {
        // A zero or negative wait returns at once.
        if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
};

RealClock real_clock;
ClockSource* source = &real_clock;
uint64_t naps = 0;

// Lines keep being serviced during a pause at this interval.
constexpr int64_t SERVICE_SLICE_MS = 5;

}  // namespace

// Keeps `source` non-null, as the functions below dereference it unchecked. The clock is not
// owned, so it must outlive its use here.
void set_clock_source(ClockSource* clock) { source = clock ? clock : &real_clock; }

int64_t clock_now_ms() { return source->now_ms(); }
int64_t clock_now_us() { return source->now_us(); }
void clock_sleep_us(int64_t us) {
    // Counted even when the wait is zero and the source returns at once.
    ++naps;
    source->sleep_us(us);
}

uint64_t clock_naps() { return naps; }

}  // namespace pc

time_t pc_time() {
    // Servicing the hardware here keeps the lines moving in a loop that only watches the time.
    pc::hardware_poll();
    pc::note_seconds_read();
    return time_t(pc::source->now_ms() / 1000);
}

void pc_set_time_zone() { tzset(); }

struct tm pc_local_time(time_t seconds) {
    struct tm local {};
    localtime_r(&seconds, &local);  // unlike localtime, reads the zone only the first time
    return local;
}

long long pc_clock_ms() { return pc::source->now_ms(); }

// A signal's shutdown runs from the pause too: the dialer pauses for seconds.
void delay(unsigned ms) {
    pc::present_now();
    pc::run_pending_shutdown();
    int64_t end = pc::source->now_ms() + ms;
    for (int64_t now = pc::source->now_ms(); now < end; now = pc::source->now_ms()) {
        ++pc::naps;
        pc::source->sleep_ms(unsigned(std::min(end - now, pc::SERVICE_SLICE_MS)));
        pc::hardware_poll();
        pc::run_pending_shutdown();
    }
}
