// The PC clock: time of day and millisecond pauses, from one source that tests replace.
#pragma once
#include <ctime>

// Seconds since the epoch (the fake clock's time under test).
time_t pc_time();
// Milliseconds since the epoch on the same clock (the fake clock under test), for timing a wait.
long long pc_clock_ms();
// Reads the time zone (TZ, else the system's zone file) for pc_local_time. Called once at
// start-up: the C library's localtime looks at the zone file again at every call, a system call
// a second for a clock that shows the same zone all day.
void pc_set_time_zone();
// The local time of a clock reading in the zone read by pc_set_time_zone (at the first call, if
// it was never called); touches no file.
struct tm pc_local_time(time_t seconds);
// Pauses for ms milliseconds; the screen is presented first. Under test it advances the clock.
void delay(unsigned ms);
