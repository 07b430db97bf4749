// Sleeping on a few descriptors at once for the program's wait (platform/wait.h), at the cost of
// the one that has something rather than of all of them.
//
// How it works. The descriptors stay in an epoll set from one wait to the next; a wait only
// changes the set where the descriptors it is given differ from the last wait's, so in a steady
// stream each wait is one epoll call and the kernel looks at no descriptor that has nothing.
// A descriptor is closed through close_descriptor, so that it leaves the set first: the kernel
// drops an entry of a closed file by itself, but another file opened under the same number would
// not be in the set. One that may have been replaced without a word is marked `confirm`: it is
// added again, which costs a lookup when it is the one already in the set and puts a new one in
// (the program's own descriptors all say so, and are never marked).
// Every entry carries a tag, so an event from an old entry the kernel kept (its file still open
// elsewhere) is known for what it is: the set is then made anew. A longer time limit is a timer
// in the set, set again only when the deadline moves (the tick's second stays put for a thousand
// waits of a stream) rather than a timeout the kernel sets up at every wait. Where epoll cannot
// be used (a regular file or /dev/null among the descriptors, no epoll at all) the wait is a
// ppoll over all of them, as before.
#pragma once
#include <cstdint>

namespace pc {

struct WaitDescriptor {
    int fd;
    bool confirm;  // may have been replaced under the same number since the last wait
    bool seen;     // out: readable, or at its end or in error
};

// Sleeps until one of fds[0..count) is readable (or at its end) or timeout_us has passed (-1: no
// limit; 0: only looks), and sets each one's seen. Result: the count of descriptors seen; 0 when
// the time ran out; -1 when a signal ended it (or the sleep failed); WAIT_AGAIN when it ended
// early for nothing (an old entry's event): the caller waits again for what is left of its time.
constexpr int WAIT_AGAIN = -2;
int wait_on_descriptors(WaitDescriptor* fds, int count, int64_t timeout_us);
// fd is about to be closed or handed over: it leaves the set (a new file under its number is
// then put in at the next wait that is given it). Harmless for a descriptor not in the set.
void forget_wait_descriptor(int fd);
// forget_wait_descriptor, then close: how a line closes the descriptor it gave the wait.
void close_descriptor(int fd);

}  // namespace pc
