// A line monitor on the serial lines, as an engineer would clip onto a cable: every byte that
// crosses the line behind a COM port, in either direction, is handed to a watcher with the time
// it crossed and, for a received byte, the line errors the UART saw with it.
//
// How it works. Watching puts a thin wrapper around the port's line that passes every call
// through unchanged and reports each byte the line took from the UART (sent) or gave to it
// (received), at the moment it did. What the line carries, when, and what the UART shows are
// exactly as without it. The watcher runs inside the platform's servicing of the line, like an
// interrupt handler: it must be quick and must not call back into the UART.
//
// Linux: nothing; the times are the platform clock's (a test's fake clock under test).
#pragma once
#include <cstdint>

enum line_direction { LINE_SENT = 0, LINE_RECEIVED = 1 };

// One byte on the line: its direction (line_direction), the byte, the line error bits reported
// with a received byte (0x02 overrun, 0x04 parity, 0x08 framing, 0x10 break; 0 when sent), and
// the time in milliseconds since the epoch.
typedef void (*line_watcher)(int direction, uint8_t byte, uint8_t errors, int64_t time_ms);

// Watches the line behind COMn (1-4), now and whatever line is put there later; nullptr stops
// watching. Result: 1, or 0 for a port number outside 1-4.
int pc_watch_line(int com, line_watcher watcher);
// What the line says of itself, as it happens: "line lost: <reason>", "line back", what it found
// out about its peer; with the time as for the bytes.
typedef void (*line_note_watcher)(const char* text, int64_t time_ms);
// The notes of the line behind COMn go to watcher (nullptr: nowhere). They reach it only while the
// line is watched with pc_watch_line as well. Result: 1, or 0 for a port outside 1-4.
int pc_watch_line_notes(int com, line_note_watcher watcher);
// The time in the watcher's terms (milliseconds since the epoch), so that a watcher can tell how
// long a line has been quiet.
int64_t pc_line_time_ms();
