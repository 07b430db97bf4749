// The PC's printer device, PRN (also LPT1). A program prints by opening "PRN" with pc_fopen and
// writing bytes to it, as on DOS. DRAVIK7_PRN says where the bytes go:
//   a path      the bytes are appended to that file or character device (a report file,
//               /dev/usb/lp0); a FIFO, folder or socket there is refused;
//   |command    the bytes are piped to the command, run by /bin/sh -c when the printer is opened
//               (for example "|lp"); it has the bytes as its standard input and its standard
//               output and error go to the DRAVIK7_TRACE file (if one is set and is a regular
//               file), else to /dev/null, never to the screen; it runs in a session of its own,
//               so it cannot reach the terminal either;
//   unset/empty the bytes are appended to "printer.txt" in the working directory (a regular file
//               only), so a report is never lost on a machine without a printer.
// The printer is written in binary: no line-end translation.
//
// Nothing here holds the program: the file or device is opened without waiting, the bytes are
// gathered while the program writes and handed over when it closes the printer, and a printer
// that has not taken them all within a second fails the close. A command is not waited for: the
// close sees its exit status only when it ends within half a second of the hand-over (a command
// that cannot be found, a printer queue that refuses the job); one that runs on is left to finish,
// and a failure it reports later is named in a line on standard error (see
// reap_printer_commands).
#pragma once
#include <cstdio>

namespace pc {

// True for the DOS printer device names: PRN and LPT1, in any case, with or without a colon.
bool is_printer_name(const char* name);
// Opens the printer for writing as DRAVIK7_PRN says; nullptr when that cannot be done (the
// file cannot be opened or is no regular file or device, the command cannot be started).
// fclose hands the bytes over; its result is EOF when the printer did not take them within a
// second, or the command ended at once with a failing status.
FILE* open_printer();
// The printer setting as the user gave it, for messages: DRAVIK7_PRN, or the default file's name
// where that is unset or empty. Never null.
const char* printer_setting();
// Collects the print commands that have ended since their hand-over, without waiting, and names
// each that failed in a line on standard error (pc_warning). Run at every opening of the printer
// and when the program ends; a command still running then is left to finish on its own.
void reap_printer_commands();

}  // namespace pc
