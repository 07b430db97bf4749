#include "platform/line_fd.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace pc {
namespace {

constexpr int64_t REST_US = 1000;

int64_t steady_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t steady_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int ms_until(int64_t at_ms) {
    int64_t left = at_ms - steady_ms();
    return left > 0 ? int(left) : 0;
}

bool transient_error(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

long RestingReader::read(int fd, uint8_t* buffer, size_t size) {
    if (!ready_ && steady_us() < rest_until_us_) return 0;
    ssize_t n = ::read(fd, buffer, size);
    if (n == 0 || (n < 0 && !transient_error(errno))) return -1;
    if (n < 0 || size_t(n) < size) {
        ready_ = false;
        rest_until_us_ = steady_us() + REST_US;
    }
    return n < 0 ? 0 : long(n);
}

void RestingReader::told(bool readable) {
    if (readable) {
        ready_ = true;
        return;
    }
    ready_ = false;
    rest_until_us_ = steady_us() + REST_US;
}

}  // namespace pc
