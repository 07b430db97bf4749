// Opening the line that a COM port's setting names. DRAVIK7_COMn (n = 1..4) holds a device path
// (a tty, a USB serial adapter, a pty), tcp:HOST:PORT (a serial device server, raw),
// rfc2217:HOST:PORT (one that speaks telnet with COM port control), sim (the built-in
// frame) or sim-modem (the built-in frame behind a Hayes modem); unset, COMn is /dev/ttyS<n-1>.
// The I/O bus opens a port's line the first time the program touches that port's UART, unless a
// test has attached one (or none) with attach_line.
#pragma once
#include <memory>
#include <string>

#include "platform/line.h"

namespace pc {

// The line for COMn as its setting says, or nullptr when it cannot be opened; then a diagnostic
// names the device and the setting to change (no UART answers at that address).
std::unique_ptr<Line> open_configured_line(int com);
// What to do about a device line of COMn that did not open with error_number (errno): for EACCES
// on a device whose group may read and write it, join that group (the command, then log in
// again); for EBUSY (held by another program), end it or name another line; else set the
// variable to a line that is there.
std::string open_advice(int com, const std::string& path, int error_number);
// The setting for COMn (1-4): DRAVIK7_COMn, or /dev/ttyS<n-1> where that is unset or empty.
std::string configured_setting(int com);

}  // namespace pc
