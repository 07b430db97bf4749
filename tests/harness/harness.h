// The headless harness: runs the terminal's code on the platform without a presenter, driven by
// a script of keys, mouse actions, clock steps and controller bytes, with checks that see the
// screen as the operator would.
//
// How a script runs. Steps are queued on a Session and run in order whenever the program polls for
// input (a key test or read, a mouse state read): that poll is a "pass". An action step (key,
// mouse) takes effect at once; the steps after it wait until the program has consumed it (the key
// read; the mouse state read) and then polled once more, so a check placed after a key sees the
// screen that the key produced. advance, line_in and signal take effect at once and the steps after
// them run from the next poll, so the program has had a pass with the new time or bytes. passes(n)
// lets the program run n more polls. When the script is used up and the program polls again, the
// run ends and run() returns STILL_RUNNING. An exit (pc_exit) ends the run with its code. A check
// or wait that the run never reached (the program ended first) fails the test, and so does a
// program that keeps polling without taking the key or mouse state it was given.
// Every failure is reported at the test's own line, where the step was queued, and then shows the
// screen: a check that fails prints it once after its own failures, unless they printed it.
//
// Each Session works in a fresh temporary directory holding a copy of every file in data/,
// resets the system image to its load-time defaults, sets the fake clock to 2026-12-22 10:00:00
// UTC (the session sets TZ=UTC) and attaches a scripted line to COM2 that records every byte the
// program sends and delivers the bytes that line_in queues; COM1, COM3 and COM4 have no line (no
// UART answers there), so no real device is ever opened. The printer (DRAVIK7_PRN) is a file in
// the working directory.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "harness/scripted_line.h"

namespace harness {

enum { STILL_RUNNING = -1 };

struct Cell {
    uint8_t ch;  // code page 437
    uint8_t fg;  // 0-15
    uint8_t bg;  // 0-7
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Files in the working directory.
    std::string dir() const;
    void write_file(const std::string& name, const std::string& bytes);
    std::string read_file(const std::string& name) const;
    bool file_exists(const std::string& name) const;
    void remove_file(const std::string& name);

    // Script steps.
    Session& key(int code,
                 std::source_location where =
                     std::source_location::current());  // a read_key code: 13 Enter, 200 Up, 187 F1, 'a' ...
    Session&
    keys(const std::string& text,
         std::source_location where = std::source_location::current());  // one key step per character
    Session& bios_key(uint16_t word,
                      std::source_location where =
                          std::source_location::current());  // a raw BIOS word (scan << 8 | character)
    Session& mouse_at(int col, int row,
                      std::source_location where =
                          std::source_location::current());  // pointer moves to the cell, no button
    Session&
    press(int col, int row,
          std::source_location where = std::source_location::current());  // left button goes down on the cell
    Session& release(std::source_location where =
                         std::source_location::current());  // left button comes up where the pointer is
    Session& click(int col, int row,
                   std::source_location where = std::source_location::current());  // press, then release
    Session&
    mouse_pixels(int x, int y, bool left_down,
                 std::source_location where = std::source_location::current());  // exact pixel position
    Session&
    advance(unsigned ms,
            std::source_location where = std::source_location::current());  // the fake clock moves on
    Session&
    line_in(const std::vector<uint8_t>& bytes,
            std::source_location where = std::source_location::current());  // the controller sends these
    // The process gets a signal (SIGTERM, SIGHUP, SIGINT): the platform takes it at the next
    // poll as it would from its signal handler.
    Session& signal(int number, std::source_location where = std::source_location::current());
    Session& check(std::function<void(Session&)> fn,  // runs at the pass where reached
                   std::source_location where = std::source_location::current());
    Session& passes(int n, std::source_location where =
                               std::source_location::current());  // let the program poll n more times
    // Runs passes until cond() holds (checked at each poll); fails the test after max_passes.
    Session& until(std::function<bool()> cond, int max_passes = 10000,
                   std::source_location where = std::source_location::current());
    // Runs passes until the program sleeps: an input poll that would wait for the terminal, as the
    // program does once it has nothing left to do. The steps after it run in that poll, as an
    // operator's next action reaches a program that sleeps. Fails the test after max_passes.
    Session& until_idle(int max_passes = 10000, std::source_location where = std::source_location::current());
    // Checks in short: the text at (col, row); the colours of len cells from (col, row).
    Session& expect_text(int col, int row, const std::string& expected,
                         std::source_location where = std::source_location::current());
    Session& expect_colours(int col, int row, int len, int fg, int bg,
                            std::source_location where = std::source_location::current());
    // Waits (as until) for the text to appear anywhere on the screen.
    Session& until_text(const std::string& text, int max_passes = 10000,
                        std::source_location where = std::source_location::current());

    // Runs the whole program (dravik7_main with "dravik7" and args) until it exits or the script
    // ends. Result: the exit code, or STILL_RUNNING. Each run starts as a fresh process: system
    // image, console and hardware back to power-on; the files of the working directory, the fake
    // clock and the far side of the scripted line are kept, so a second run sees what the first
    // one left (its exit file, say).
    int run(const std::vector<std::string>& args = {});
    // Runs one routine of the terminal (a screen, a box) under the same script; the result is
    // STILL_RUNNING when the routine returned or the script ended, else the exit code.
    int run_function(const std::function<void()>& fn);

    // What the operator sees (valid inside checks and after a run).
    Cell cell(int col, int row) const;
    // The characters of a row segment as UTF-8 (code page 437 decoded), len cells from col.
    std::string text(int col, int row, int len) const;
    std::string row_text(int row) const;  // the whole row, 80 cells
    std::string screen_dump() const;      // 25 rows of text, for failure messages
    // Where the text first appears on the screen (read row by row); {0, 0} when it does not.
    std::pair<int, int> find_text(const std::string& text) const;
    bool screen_contains(const std::string& text) const;
    // Every cell of the row segment has these colours.
    bool colours_are(int col, int row, int len, int fg, int bg) const;
    // Every cell of the rows, each as its character and its colours (fg | bg << 4), 160 bytes a
    // row: equal snapshots mean nothing there changed.
    std::string screen_snapshot(int first_row = 1, int last_row = 25) const;
    int cursor_x() const;      // absolute column
    int cursor_y() const;      // absolute row
    int cursor_shape() const;  // 0 hidden, 2 the normal underline
    bool pointer_visible() const;
    int pointer_column() const;  // the cell under the mouse pointer
    int pointer_row() const;
    // What the program wrote to standard output (pc_printf).
    std::string stdout_text() const;

    // The scripted line, on COM2 unless moved: move_line(1..4) puts it behind that port instead,
    // move_line(0) behind none (no UART answers anywhere). It stays there for later runs.
    void move_line(int com);
    std::vector<uint8_t> line_out() const;  // every byte the program has sent so far
    void clear_line_out();
    // Runs fn after each byte the program sends, with every byte sent so far (the screen can be
    // read there, in the middle of a send); an empty fn stops watching.
    void watch_line_out(std::function<void(const std::vector<uint8_t>&)> fn);
    // Runs fn whenever the program shows the screen to the operator between two polls (while it
    // waits for the line's transmitter); the screen read there is what the operator sees then.
    void watch_present(std::function<void(Session&)> fn);
    LineSettings line_settings() const;
    // CTS, DSR, RI, DCD as pc::line_modem_status bits (CTS, DSR and DCD at first).
    void set_modem_status(uint8_t bits);
    // The line stops taking bytes (a pulled adapter, a server gone) once `count` more have gone
    // out from now; SIZE_MAX: it takes them all again.
    void stall_line_after(size_t count);
    // Bytes queued by line_in that the program has not taken yet.
    size_t line_in_pending() const;
    // The line holds what line_in queues as a tty's or a socket's buffer does, and the UART lets it
    // in at the line's rate as the clock moves on (by default the bytes come as the script says).
    void set_line_bursty(bool bursty);

    // What the program sent to the printer (DRAVIK7_PRN is a file in the working directory).
    std::string printer_text() const;

    // Passes (input polls) the program has made so far in this run.
    long passes_run() const;
    // How long the latest input poll let the terminal wait: 0 a look, -1 no limit, else ms.
    int wait_allowed_ms() const;

    struct State;

private:
    void power_on();
    void attach_scripted_line();
    int run_guarded(const std::function<int()>& body);
    std::unique_ptr<State> state_;
};

// The screen's readers for tests that drive the terminal's code without a Session; a Session's
// cell and text are these.
Cell screen_cell(int col, int row);
std::string screen_text(int col, int row, int len);

// Expects the UTF-8 text at (col, row); on failure prints the screen.
#define EXPECT_SCREEN_TEXT(session, col, row, expected)                                                      \
    EXPECT_EQ((session).text((col), (row), harness::utf8_length(expected)), (expected))                      \
        << (session).screen_dump()

// A main-style argument vector over the words (which must outlive it), ending in a null pointer.
std::vector<char*> argv_of(std::vector<std::string>& words);

// Number of characters (code points) of a UTF-8 text.
int utf8_length(const std::string& text);
// The UTF-8 text of a code page 437 byte (0 shows as a space), and the code page 437 bytes of a
// UTF-8 text ('?' for a character the code page lacks).
std::string cp437_to_utf8(uint8_t ch);
std::string utf8_to_cp437(const std::string& text);
std::vector<char32_t> utf8_code_points(const std::string& text);
// The text count times over ("═" for a frame's edge, say).
std::string repeat(const std::string& piece, int count);

}  // namespace harness
