// The test clock: stands still unless the script advances it or the program pauses (delay).
#pragma once
#include <cstdint>

#include "platform/clock_source.h"

namespace harness {

class FakeClock : public pc::ClockSource {
public:
    // 2026-12-22 10:00:00 UTC.
    static const int64_t start_ms;

    int64_t now_ms() override { return now_us_ / 1000; }
    void sleep_ms(unsigned ms) override { now_us_ += int64_t(ms) * 1000; }
    int64_t now_us() override { return now_us_; }
    void sleep_us(int64_t us) override { now_us_ += us > 0 ? us : 0; }
    void advance(unsigned ms) { now_us_ += int64_t(ms) * 1000; }

private:
    int64_t now_us_ = start_ms * 1000;
};

}  // namespace harness
