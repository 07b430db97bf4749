// Internal to the console half of the platform: how the screen, keyboard, mouse, clock and process
// modules reach each other. The input poll is the heart of it: every key test, key read and mouse
// state read goes through input_poll(), which services the hardware, runs a pending shutdown
// request, and lets the presenter show the screen and gather the terminal's input (sleeping in
// the one wait when the program is idle, so that polling loops do not spin).
#pragma once
#include <cstdint>

namespace pc {

class ConsoleBackend;

// Writes one character at the cursor as cputs does; with newline_returns "\n" also returns to
// the window's first column (standard output to the console).
void write_char(uint8_t ch, bool newline_returns);

// One input poll as described above. Result: true when it slept in the wait (the program was
// idle), false when it only looked. Throws ProgramExit when a signal asks the program to end and
// no shutdown handler is registered.
bool input_poll();
// A state read has answered with a change of the mouse, which the program acts on now: the next
// input poll does not sleep. A click's action comes in the middle of a pass, and a screen that it
// ends sees so only after the rest of the pass, which looks for keys once more: sleeping there
// would leave the screen up until the next key or mouse move. (A key is acted on at the end of
// the pass.)
void note_mouse_change_taken();
// Presents the screen and services the hardware without taking any input decision (delay).
void present_now();
// Presents the screen and nothing else (while the program waits for a UART's transmitter).
void present_screen_only();
ConsoleBackend* console_backend();

// The terminal has gone away (EOF on input, SIGHUP): key waits get Esc from now on.
void set_hangup();
bool hung_up();

// Shutdown requests raised by signals (async-signal-safe), taken at the next input poll:
// run_pending_shutdown calls the registered handler, or throws ProgramExit without one.
void request_shutdown(int signal_number);
void run_pending_shutdown();
// A signal has asked for a shutdown that has not run yet (a wait outside the polls gives up).
bool shutdown_requested();

// Reports how many mouse reports have arrived so far (to tell whether a poll found input).
long mouse_reports_seen();
// True while button changes wait for a state read.
bool mouse_changes_waiting();
// A polling loop reads the mouse and tests the keyboard on every pass, a few input polls apart; a
// program that makes this many polls without doing so (a box waiting for a key, a loop waiting for
// the button to come up) is not watching that device, and its input does not keep the poll busy.
constexpr int POLLS_NOT_WATCHING = 8;
// Called by every input poll: drops queued button changes once the program has stopped reading
// the mouse for a while, so that they are neither replayed later nor keep the poll busy; ends a
// press whose release never came (see mouse_wait_limit_ms).
void mouse_input_polled();
// How long an idle poll may sleep for the mouse's sake: -1 without limit, else the milliseconds
// (at least 1) until a held button, shown held by no report since, is taken as released.
int mouse_wait_limit_ms();

// Each module's part of reset_console.
void reset_screen_state();
void reset_keyboard_state();
void reset_mouse_state();
void reset_process_state();

}  // namespace pc
