// The presenter: the link between the cell screen and a real terminal. With drawing on it takes
// the terminal over through ncurses at the first poll (so a program that only prints and ends
// never switches screens), shows the cells with code page 437 as Unicode and the 16 PC colours,
// and writes only what changed. Either way it reads the terminal's bytes itself, decodes keys and
// mouse reports, and waits on them and on the serial lines when the program is idle.
#pragma once
#include <memory>

#include "platform/console_backend.h"

namespace pc {

// The backend for standard input and output; draw false reads keys only (not a terminal).
std::unique_ptr<ConsoleBackend> make_terminal_backend(bool draw);
// The same on another terminal (a pty under test or benchmark): input from in_fd, output to out_fd.
std::unique_ptr<ConsoleBackend> make_terminal_backend_on(int in_fd, int out_fd, bool draw);
// True while a presenter holds the real terminal (between its first poll and its shutdown).
bool terminal_taken();
// Puts the terminal back from a signal handler: async-signal-safe writes and tcsetattr only.
void emergency_restore_terminal();

}  // namespace pc
