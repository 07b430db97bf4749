// The line trace. With DRAVIK7_TRACE naming a file, the terminal appends one line to it for every
// message that crosses the controller line, in either direction, for an engineer commissioning
// a frame or hunting a bad cable to follow with tail -f:
//
//   19:40:02.118 T>F take output 38 input 201 (7 bytes)
//   19:40:02.122 F>T take output 38 input 201 (7 bytes)
//   19:40:03.000 F>T bad check map: F6 01 00 ... 7E FF (515 bytes)
//
// T>F is the terminal to the frame, F>T the frame to the terminal; the time is when the last byte
// crossed. Each direction is read by the rules of the side that receives it (the frame's reader
// takes the map request, the configuration request and the poll as whole messages, the terminal
// only the poll reply), so a fault shows as its receiver sees it: a failed check, a frame cut by
// another control byte, a poll reply or a line error, stray bytes outside a frame, all with their
// bytes in hex. Text outside frames (the modem's, and the dialer's commands with its ESC as
// <ESC>) is shown as text, a line at a time. A direction shows its first five faults of each
// second in full and the rest of that second as one line of counts. Lines starting "---" are the
// trace's own.
//
// The trace never changes what the terminal does or when: the bytes come from the platform's line
// monitor as they cross, the lines are kept in memory and written at most once a polling pass.
#pragma once
#include <cstdint>

// Starts the trace for the controller port (`port`) when DRAVIK7_TRACE names a file: appended to,
// created if need be. Unset or empty: nothing at all is traced. Result 1, or 0 for a file that
// cannot be opened, after one line on standard error naming it (the start-up then ends: a shift
// that was to be traced must not run untraced unnoticed).
int open_line_trace();
// Writes the lines gathered since the last call to the file, in time order: a line that a run
// still in progress or a second's fault count could come before waits for them. Called once a
// polling pass (by the receive pump); nothing happens without a trace. What the file will not
// take (a full disk) is dropped a whole line at a time, counted, and said in the file once it
// takes lines again and on standard error when the trace closes.
void flush_line_trace();
// Writes what is left and closes the file (also run at exit).
void close_line_trace();

// One byte that crossed the line, as the line monitor hands it over: direction LINE_SENT or
// LINE_RECEIVED, the byte, its line error bits, the time in ms since the epoch.
void trace_line_byte(int direction, uint8_t byte, uint8_t errors, int64_t time_ms);
// What the line says of itself (lost, back, what its peer speaks), as a "---" line.
void trace_line_note(const char* text, int64_t time_ms);
