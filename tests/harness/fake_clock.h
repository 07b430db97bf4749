// The test clock: stands still unless the script advances it or the program pauses (delay).
#pragma once
#include <cstdint>

#include "platform/backend.h"

namespace harness {

class FakeClock : public pc::ClockSource {
public:
    // 2026-12-22 10:00:00 UTC.
    static const int64_t start_ms;

    int64_t now_ms() override { return now_; }
    void sleep_ms(unsigned ms) override { now_ += ms; }
    void advance(unsigned ms) { now_ += ms; }

private:
    int64_t now_ = start_ms;
};

}  // namespace harness
