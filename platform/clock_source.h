// The time source the clock, the lines and the UARTs run on: real, or a test's.
// Nothing above platform/ uses this header; tests/harness and the benchmarks do.
#pragma once
#include <cstdint>

namespace pc {

// The time source: real by default, replaced by tests.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t now_ms() = 0;  // milliseconds since the epoch
    virtual void sleep_ms(unsigned ms) = 0;
    // The same in microseconds, for what is paced finer than a millisecond (a UART's characters).
    virtual int64_t now_us() { return now_ms() * 1000; }
    virtual void sleep_us(int64_t us) { sleep_ms(unsigned((us + 999) / 1000)); }
};
void set_clock_source(ClockSource* clock);  // nullptr: the real clock
// Milliseconds (microseconds) since the epoch from the source in use; the lines and the UARTs
// pace by it.
int64_t clock_now_ms();
int64_t clock_now_us();
// Sleeps on the source in use (a fake clock just moves on).
void clock_sleep_us(int64_t us);
// How many times the program has slept on the clock source so far (clock_sleep_us and delay's
// slices): a reader that rests can tell that time may have gone by without asking the clock.
uint64_t clock_naps();

}  // namespace pc
