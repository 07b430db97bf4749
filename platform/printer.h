// The PC's printer device, PRN (also LPT1). A program prints by opening "PRN" with pc_fopen and
// writing bytes to it, as on DOS. DRAVIK7_PRN says where the bytes go:
//   a path      the bytes are appended to that file or device (a report file, /dev/usb/lp0);
//   |command    the bytes are piped to the command, run by /bin/sh when the printer is opened and
//               waited for when it is closed (for example "|lp");
//   unset/empty the bytes are appended to "printer.txt" in the working directory, so a report is
//               never lost on a machine without a printer.
// The printer is written in binary: no line-end translation.
#pragma once
#include <cstdio>

namespace pc {

// True for the DOS printer device names: PRN and LPT1, in any case, with or without a colon.
bool is_printer_name(const char* name);
// Opens the printer for writing as DRAVIK7_PRN says; nullptr when that cannot be done (the
// file cannot be opened, the command cannot be started). fclose closes it (and waits for a
// command to finish).
FILE* open_printer();
// The printer setting as the user gave it, for messages: DRAVIK7_PRN, or the default file's name
// where that is unset or empty. Never null.
const char* printer_setting();

}  // namespace pc
