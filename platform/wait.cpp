// The one wait: ppoll over the keyboard, the lines and the signal pipe, until the next thing due.
#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/backend.h"
#include "platform/file_watch.h"
#include "platform/hardware.h"
#include "platform/line.h"

namespace pc {
namespace {

int signal_pipe[2] = {-1, -1};
bool seconds_read = false;

void open_signal_pipe() {
    if (signal_pipe[0] >= 0) return;
    if (pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) signal_pipe[0] = signal_pipe[1] = -1;
}

void drain_signal_pipe() {
    char buffer[64];
    while (read(signal_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

int64_t monotonic_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void lower(int64_t& timeout_us, int64_t us) {
    if (us >= 0 && (timeout_us < 0 || us < timeout_us)) timeout_us = us;
}

}  // namespace

void wake_from_signal() {
    if (signal_pipe[1] < 0) return;
    int saved = errno;
    char byte = 1;
    ssize_t ignored = write(signal_pipe[1], &byte, 1);  // a full pipe already wakes the wait
    (void)ignored;
    errno = saved;
}

void note_seconds_read() { seconds_read = true; }

bool wait_for_anything(int in_fd, int timeout_ms) {
    open_signal_pipe();
    int64_t timeout_us = timeout_ms < 0 ? -1 : int64_t(timeout_ms) * 1000;
    if (seconds_read && timeout_us != 0) {
        // Just past the turn of the second, so that the clock read then shows the new one.
        int64_t now = clock_now_ms();
        lower(timeout_us, (1000 - now % 1000) * 1000 + 500);
    }
    std::vector<WaitFd> lines;
    hardware_wait_set(lines, timeout_us);

    int watch = file_watch_fd(timeout_us);

    std::vector<pollfd> fds;
    if (in_fd >= 0) fds.push_back(pollfd{in_fd, POLLIN, 0});
    if (signal_pipe[0] >= 0) fds.push_back(pollfd{signal_pipe[0], POLLIN, 0});
    size_t first_line = fds.size();
    for (const WaitFd& w : lines) fds.push_back(pollfd{w.fd, POLLIN, 0});
    if (watch >= 0) fds.push_back(pollfd{watch, POLLIN, 0});

    const int64_t deadline_us = timeout_us < 0 ? -1 : monotonic_us() + timeout_us;
    int ready = 0;
    for (;;) {
        timespec ts{};
        timespec* limit = nullptr;
        if (deadline_us >= 0) {
            int64_t left = std::max<int64_t>(0, deadline_us - monotonic_us());
            ts.tv_sec = time_t(left / 1000000);
            ts.tv_nsec = long(left % 1000000) * 1000;
            limit = &ts;
        }
        ready = ppoll(fds.data(), nfds_t(fds.size()), limit, nullptr);
        // Events in a watched folder for files nobody looks for (the program's own writes) are
        // taken and slept through.
        if (ready == 1 && watch >= 0 && (fds.back().revents & POLLIN) && !file_watch_events() &&
            timeout_us != 0 && (deadline_us < 0 || monotonic_us() < deadline_us))
            continue;
        break;
    }
    if (timeout_us != 0) {
        seconds_read = false;
        file_watch_wait_done();
    }
    if (ready < 0) return false;  // a signal: the program looks at once
    if (watch >= 0 && (fds.back().revents & POLLIN)) file_watch_events();
    if (signal_pipe[0] >= 0 && (fds[in_fd >= 0 ? 1 : 0].revents & POLLIN)) drain_signal_pipe();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].line->descriptor_seen((fds[first_line + i].revents & (POLLIN | POLLHUP | POLLERR)) != 0);
    return in_fd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace pc
