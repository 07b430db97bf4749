/*
 * Limits how often a non-blocking descriptor is read: a read that comes back empty or short starts
 * a rest, a full buffer or a readable report ends it, and reads during the rest return 0 without
 * touching the descriptor.
 */
#include "platform/line_fd.h"

#include "platform/clock_source.h"

#include <unistd.h>

#include <cerrno>

namespace pc {
namespace {

constexpr int64_t REST_US = 1000;
constexpr int LOOKS_PER_CLOCK = 8;  // looks while resting without a sleep between clock reads

}  // namespace

int ms_until(int64_t at_ms) {
    int64_t left = at_ms - steady_ms();
    return left > 0 ? int(left) : 0;
}

bool transient_error(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

long RestingReader::read(int fd, uint8_t* buffer, size_t size) {
    if (!ready_ && !rest_over()) return 0;
    ssize_t n = ::read(fd, buffer, size);
    if (n == 0 || (n < 0 && !transient_error(errno))) return -1;
    if (n < 0 || size_t(n) < size)
        rest();
    else
        ready_ = true;  // there may be more: the next look reads at once
    return n < 0 ? 0 : long(n);
}

void RestingReader::told(bool readable) {
    if (readable) {
        ready_ = true;
        return;
    }
    rest();
}

void RestingReader::rest() {
    ready_ = false;
    rest_until_us_ = steady_us() + REST_US;
    naps_seen_ = clock_naps();
    looks_ = 0;
}

bool RestingReader::rest_over() {
    const uint64_t naps = clock_naps();
    // Without a sleep in between, the first seven looks end here and the eighth asks the clock; a
    // changed nap count goes straight to the clock.
    if (naps == naps_seen_ && ++looks_ < LOOKS_PER_CLOCK) return false;
    naps_seen_ = naps;
    looks_ = 0;
    return steady_us() >= rest_until_us_;
}

}  // namespace pc
