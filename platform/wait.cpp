// The one wait: the keyboard, the lines, the signal pipe and the file watch, until the next thing due.
#include "platform/wait.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/clock_source.h"
#include "platform/file_watch.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/steady_time.h"
#include "platform/wait_descriptors.h"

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
    // Kept from wait to wait: a wait allocates nothing.
    static std::vector<WaitFd> lines;
    lines.clear();
    hardware_wait_set(lines, timeout_us);
    int watch = file_watch_fd(timeout_us);

    static std::vector<WaitDescriptor> fds;
    fds.clear();
    int keyboard = -1, signals = -1, watched = -1;
    auto add = [&](int fd, bool confirm) {
        fds.push_back(WaitDescriptor{fd, confirm, false});
        return int(fds.size()) - 1;
    };
    if (in_fd >= 0) keyboard = add(in_fd, false);
    if (signal_pipe[0] >= 0) signals = add(signal_pipe[0], false);
    const int first_line = int(fds.size());
    // Every line closes its descriptor through close_descriptor, which takes it out of the set
    // first, so a file opened later under the same number is put in as new: a descriptor that
    // stays is not looked up again (an idle line's wait used to re-add it, one failing call a
    // second).
    for (const WaitFd& w : lines) add(w.fd, false);
    if (watch >= 0) watched = add(watch, false);

    const int64_t start_us = timeout_us > 0 ? steady_us() : 0;
    int64_t left_us = timeout_us;
    int ready = 0;
    bool watch_taken = false;  // the events of the wait's watch are taken already
    for (;;) {
        ready = wait_on_descriptors(fds.data(), int(fds.size()), left_us);
        // Events in a watched folder for files nobody looks for (the program's own writes) are
        // taken and slept through.
        watch_taken = ready == 1 && watched >= 0 && fds[size_t(watched)].seen;
        bool again = ready == WAIT_AGAIN || (watch_taken && !file_watch_events());
        if (!again || timeout_us == 0) break;
        if (timeout_us > 0) {
            left_us = start_us + timeout_us - steady_us();
            if (left_us <= 0) break;
        }
    }
    if (timeout_us != 0) {
        seconds_read = false;
        file_watch_wait_done();
    }
    if (ready == -1) return false;  // a signal: the program looks at once
    if (watched >= 0 && fds[size_t(watched)].seen && !watch_taken) file_watch_events();
    if (signals >= 0 && fds[size_t(signals)].seen) drain_signal_pipe();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].line->descriptor_seen(fds[size_t(first_line) + i].seen);
    return keyboard >= 0 && fds[size_t(keyboard)].seen;
}

}  // namespace pc
