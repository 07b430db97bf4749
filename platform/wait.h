// The one wait of the platform: when the program looks for input and has nothing to do, it sleeps
// here on every source at once and wakes on the first.
//
// How it works. The sources are the keyboard (the terminal's descriptor, given by the presenter),
// every open line's descriptor, a signal (SIGTERM, SIGHUP, a window change: the handlers write to
// a pipe that is part of the wait, so a signal that comes just before the sleep still ends it) and
// the time of the next thing due: the next byte of an in-process line, a byte the UART still has to
// pace out, a line to reopen or reconnect, and the next second when the program has read the clock
// in seconds since the last wait (its once-a-second tick then runs on time); and a file the
// program keeps looking for appearing or changing (platform/file_watch.h: the server-file pump's
// next look is when there is something to see). Nothing else wakes it, so an idle program sleeps
// until the tick.
#pragma once

namespace pc {

// Sleeps until in_fd (-1: none) is readable, a line has something, a signal came, or the next
// thing due; never longer than timeout_ms (-1: no limit of its own; 0: only looks). Result: true
// when in_fd is readable (or at its end). The wait keeps in_fd in its set from one call to the
// next: the caller hands it to forget_wait_descriptor (platform/wait_descriptors.h) before
// closing it or giving another file that number.
bool wait_for_anything(int in_fd, int timeout_ms);
// Ends the current or next wait from a signal handler (async-signal-safe).
void wake_from_signal();
// The program has read the time of day in seconds: the next wait ends no later than the second
// after.
void note_seconds_read();
}  // namespace pc
