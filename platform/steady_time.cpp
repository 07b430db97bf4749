/*
 * Truncates the monotonic clock to whole microseconds, and that count again to milliseconds.
 */
#include "platform/steady_time.h"

#include <ctime>

namespace pc {

int64_t steady_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t steady_ms() { return steady_us() / 1000; }

}  // namespace pc
