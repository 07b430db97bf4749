/*
 * Works out the fake clock's start from a calendar date, as milliseconds since the Unix epoch.
 */
#include "harness/fake_clock.h"

#include <chrono>

namespace harness {

using namespace std::chrono;

const int64_t FakeClock::start_ms =
    duration_cast<milliseconds>((sys_days{year{2026} / December / 22} + hours{10}).time_since_epoch())
        .count();

}  // namespace harness
