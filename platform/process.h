// The process around the program: standard output, ending the program, and the shutdown request
// that the platform raises when the session is hung up or terminated.
//
// pc_run starts the program with the console ready and returns its exit code; standard input,
// output or error that it finds closed are opened on /dev/null first. Every way out
// (pc_exit, a signal, a crash) restores the real terminal. Text written to standard output is
// shown on the console as DOS would and is also written to the real standard output once the
// terminal has been restored, so that a help text or a fatal message stays readable in the shell.
#pragma once

// Writes to standard output (see above). Result: characters written.
int pc_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one line to standard error: at once while the real terminal is not taken over, else
// once it has been restored, so that it is neither drawn over the screen nor lost.
void pc_warning(const char* text);
// Ends the program with the exit code. Never returns: it unwinds to pc_run (under test, to the
// harness, which reports the code).
[[noreturn]] void pc_exit(int code);
// Registers the routine run when SIGHUP, SIGTERM or SIGINT arrives: it is called from the next
// input test or wait (never from the signal handler itself) and is expected to end the program.
// Waiting for a UART's transmitter and a pause (delay) count as waits, so a long send or pause is
// abandoned where it stands when the routine ends the program.
// A signal that comes while it runs is not acted on. With no routine (nullptr, the default) such
// a signal ends the program at once, with code 128 + the signal's number, also inside the
// routine: that is how a shutdown that can save nothing more lets itself be interrupted.
void pc_set_shutdown_handler(void (*handler)());
// Runs program(argc, argv) on the platform; returns its exit code.
int pc_run(int (*program)(int, char**), int argc, char** argv);
