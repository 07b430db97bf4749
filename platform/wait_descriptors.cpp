// The wait's descriptors: a persistent epoll set, ppoll where epoll cannot be used.
#include "platform/wait_descriptors.h"

#include "platform/steady_time.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace pc {
namespace {

// More than the wait ever has (keyboard, signal pipe, file watch, four lines, the timer).
constexpr int MOST = 16;

struct Entry {
    int fd;
    uint32_t tag;
};

int epoll_fd = -2;  // -2: not made yet; -1: not to be had
Entry entries[MOST];
int entry_count = 0;
// Descriptors epoll refused for good (their file cannot be epolled): waits with them poll.
int refused[MOST];
int refused_count = 0;
uint32_t last_tag = 0;
bool have_pwait2 = true;

// A wait's time limit is a timer in the set, set again only when the deadline moves, rather than
// a timeout the kernel sets up and takes down at every wait. A deadline up to LATE_US before the
// timer's keeps it (the timer's slack); one up to EARLY_US after it too (deadlines made from a
// clock read in milliseconds move about that much from wait to wait): a timer that goes off
// before the wait's deadline has it wait again for the rest.
constexpr int64_t LATE_US = 50;
constexpr int64_t EARLY_US = 1000;
// Shorter limits (a paced line, a stalled byte) are mostly reached: setting the timer and
// taking its expiry would cost two calls more than the kernel's own timeout.
constexpr int64_t TIMER_FROM_US = 20000;
int timer_fd = -2;      // -2: not made yet; -1: not to be had
int64_t timer_at = -1;  // monotonic deadline the timer is set for; -1: not set

uint64_t data_of(int fd, uint32_t tag) { return uint64_t(tag) << 32 | uint32_t(fd); }

int entry_of(int fd) {
    for (int i = 0; i < entry_count; ++i)
        if (entries[i].fd == fd) return i;
    return -1;
}

void drop_entry(int at) { entries[at] = entries[--entry_count]; }

bool is_refused(int fd) {
    for (int i = 0; i < refused_count; ++i)
        if (refused[i] == fd) return true;
    return false;
}

void unrefuse(int fd) {
    for (int i = 0; i < refused_count; ++i)
        if (refused[i] == fd) refused[i--] = refused[--refused_count];
}

bool given(const WaitDescriptor* fds, int count, int fd) {
    for (int i = 0; i < count; ++i)
        if (fds[i].fd == fd) return true;
    return fd == timer_fd;  // ours, kept in the set
}

// A new set, empty: the old one's entries (an old file's among them) go with it.
void make_set_anew() {
    if (epoll_fd >= 0) close(epoll_fd);
    epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    entry_count = 0;
}

// Puts fd in the set (again, when confirming). Result: it is in the set; false with errno set.
bool put_in(int fd, bool confirm) {
    int at = entry_of(fd);
    if (at >= 0 && !confirm) return true;
    if (at < 0 && entry_count == MOST) {
        errno = ENOSPC;
        return false;
    }
    epoll_event e{};
    e.events = EPOLLIN;
    uint32_t tag = ++last_tag;
    e.data.u64 = data_of(fd, tag);
    if (epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &e) == 0) {
        // Confirming, a new entry means the old one went with its file.
        if (at >= 0)
            entries[at].tag = tag;
        else
            entries[entry_count++] = Entry{fd, tag};
        return true;
    }
    if (errno != EEXIST) {
        int saved = errno;
        if (at >= 0) drop_entry(at);
        errno = saved;
        return false;
    }
    if (at >= 0) return true;  // still the entry we made
    // In the set without our knowing (the same file back under its number): ours from now on.
    if (epoll_ctl(epoll_fd, EPOLL_CTL_MOD, fd, &e) != 0) return false;
    entries[entry_count++] = Entry{fd, tag};
    return true;
}

// Makes the set hold exactly the descriptors given. Result: all of them are in it (else the
// wait has to poll).
bool set_to(const WaitDescriptor* fds, int count) {
    for (int i = 0; i < entry_count; ++i) {
        if (given(fds, count, entries[i].fd)) continue;
        epoll_ctl(epoll_fd, EPOLL_CTL_DEL, entries[i].fd, nullptr);  // gone already: fine
        drop_entry(i--);
    }
    for (int i = 0; i < refused_count; ++i)
        if (!given(fds, count, refused[i])) refused[i--] = refused[--refused_count];
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const WaitDescriptor& d = fds[i];
        if (!d.confirm && is_refused(d.fd)) {
            all = false;
            continue;
        }
        if (put_in(d.fd, d.confirm)) continue;
        all = false;
        // A file that cannot be epolled stays one while it is given; a confirmed descriptor may
        // be another file at the next wait, so it is tried again.
        if (errno == EPERM && !d.confirm && refused_count < MOST) refused[refused_count++] = d.fd;
    }
    return all;
}

timespec timespec_of(int64_t us) {
    timespec ts;
    ts.tv_sec = time_t(us / 1000000);
    ts.tv_nsec = long(us % 1000000) * 1000;
    return ts;
}

int poll_all(WaitDescriptor* fds, int count, int64_t timeout_us) {
    pollfd small[MOST];
    std::vector<pollfd> large;
    pollfd* p = small;
    if (count > MOST) {
        large.resize(size_t(count));
        p = large.data();
    }
    for (int i = 0; i < count; ++i) p[i] = pollfd{fds[i].fd, POLLIN, 0};
    timespec ts = timespec_of(timeout_us);
    int ready = ppoll(p, nfds_t(count), timeout_us < 0 ? nullptr : &ts, nullptr);
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        fds[i].seen = ready > 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        seen += fds[i].seen;
    }
    return ready < 0 ? -1 : seen;
}

int epoll_sleep(epoll_event* events, int64_t timeout_us) {
    if (have_pwait2) {
        timespec ts = timespec_of(timeout_us);
        int n = epoll_pwait2(epoll_fd, events, MOST, timeout_us < 0 ? nullptr : &ts, nullptr);
        if (n >= 0 || errno != ENOSYS) return n;
        have_pwait2 = false;
    }
    // Milliseconds rounded up: waking before the time would only mean waiting again.
    int ms = timeout_us < 0 ? -1 : int((timeout_us + 999) / 1000);
    return epoll_wait(epoll_fd, events, MOST, ms);
}

void set_timer(int64_t at_us) {
    itimerspec its{};
    if (at_us >= 0) its.it_value = timespec_of(at_us);
    timer_at = timerfd_settime(timer_fd, TFD_TIMER_ABSTIME, &its, nullptr) == 0 ? at_us : -2;
}

// Result: the timer in the set goes off at deadline_us (monotonic), or close enough.
bool timer_for(int64_t deadline_us) {
    if (timer_fd == -2) timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_fd < 0 || !put_in(timer_fd, false)) return false;
    if (timer_at < 0 || deadline_us < timer_at - LATE_US || deadline_us > timer_at + EARLY_US)
        set_timer(deadline_us);
    return timer_at >= 0;
}

}  // namespace

int wait_on_descriptors(WaitDescriptor* fds, int count, int64_t timeout_us) {
    for (int i = 0; i < count; ++i) fds[i].seen = false;
    if (epoll_fd == -2) make_set_anew();
    if (epoll_fd < 0 || count >= MOST || !set_to(fds, count)) return poll_all(fds, count, timeout_us);

    int64_t deadline_us = -1, sleep_us = timeout_us;
    if (timeout_us > 0) {
        deadline_us = steady_us() + timeout_us;
        if (timeout_us >= TIMER_FROM_US && timer_for(deadline_us)) sleep_us = -1;
    } else if (timeout_us < 0 && timer_at >= 0) {
        set_timer(-1);  // no deadline: an old one must not end this wait
    }
    epoll_event events[MOST];
    int n = epoll_sleep(events, sleep_us);
    if (n < 0) return -1;
    bool old_entry = false, timer_went_off = false;
    for (int k = 0; k < n; ++k) {
        int fd = int(uint32_t(events[k].data.u64));
        uint32_t tag = uint32_t(events[k].data.u64 >> 32);
        int at = entry_of(fd);
        if (at < 0 || entries[at].tag != tag) {
            old_entry = true;
            continue;
        }
        if (fd == timer_fd) {
            uint64_t times;
            ssize_t ignored = read(timer_fd, &times, sizeof times);
            (void)ignored;
            timer_at = -1;
            timer_went_off = true;
            continue;
        }
        if (!(events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
        for (int i = 0; i < count; ++i)
            if (fds[i].fd == fd) fds[i].seen = true;
    }
    int seen = 0;
    for (int i = 0; i < count; ++i) seen += fds[i].seen;
    if (old_entry) {
        // An entry of a file closed under our feet but kept open elsewhere: it cannot be taken
        // out by its number (that is another file now), so the set is made anew.
        make_set_anew();
        if (seen == 0) return WAIT_AGAIN;
    }
    // Gone off before the deadline (set for an earlier one, or left from a wait that polled).
    if (timer_went_off && seen == 0 && timeout_us != 0 &&
        (deadline_us < 0 || steady_us() < deadline_us - LATE_US))
        return WAIT_AGAIN;
    return seen;
}

void forget_wait_descriptor(int fd) {
    unrefuse(fd);
    int at = entry_of(fd);
    if (at < 0 || epoll_fd < 0) return;
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
    drop_entry(at);
}

void close_descriptor(int fd) {
    forget_wait_descriptor(fd);
    close(fd);
}

}  // namespace pc
