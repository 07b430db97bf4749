// The PC clock: time of day and millisecond pauses, from one source that tests replace.
#pragma once
#include <ctime>

// Seconds since the epoch (the fake clock's time under test).
time_t pc_time();
// Milliseconds since the epoch on the same clock (the fake clock under test), for timing a wait.
long long pc_clock_ms();
// Pauses for ms milliseconds; the screen is presented first. Under test it advances the clock.
void delay(unsigned ms);
