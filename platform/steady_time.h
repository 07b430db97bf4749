// The machine's steady clock, for the platform's own timing of real waits (a wait's deadline, a
// reader's rest, a reconnect, the ESC quiet time). The test clock does not move it: that one is
// the PC's clock (platform/clock.h), read through clock_now_ms and clock_now_us.
#pragma once
#include <cstdint>

namespace pc {

// Microseconds and milliseconds on CLOCK_MONOTONIC, from an arbitrary start.
int64_t steady_us();
int64_t steady_ms();

}  // namespace pc
