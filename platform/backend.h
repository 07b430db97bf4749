// Internal seam of the console half of the platform: the cell screen as the presenter and the
// harness read it, the input queues they feed, and the pluggable parts (presenter backend,
// clock source). Nothing above platform/ uses this header; tests/harness does.
#pragma once
#include <cstdint>

namespace pc {

enum { SCREEN_COLS = 80, SCREEN_ROWS = 25 };

struct ScreenCell {
    uint8_t ch;    // code page 437
    uint8_t attr;  // foreground low nibble, background bits 4-6
};

// The 80 x 25 cells, row by row.
const ScreenCell* screen_cells();
// Increases with every change of a cell, the cursor or its shape.
uint64_t screen_generation();
// The rows (bit y - 1 for row y) with a cell written since the last call; the presenter's, so
// that it compares only those with what it shows.
uint32_t take_rows_written();
int cursor_column();  // absolute, 1-based
int cursor_row();
int cursor_shape();    // 0 hidden, 2 underline
bool pointer_shown();  // mouse pointer visible (show count > 0)
int pointer_x();       // pixels
int pointer_y();

// Input from the outside.
void push_key(uint16_t bios_word);
int keys_waiting();
// The mouse as the terminal reports it: pixel position (clamped by the driver to its ranges)
// and the left button. A report beyond the 80 x 25 cells (a larger window) moves and presses
// nothing; a release there ends a press where the pointer is.
void mouse_report(int x_pixels, int y_pixels, bool left_down);
// Number of mouse state reads (function 3) so far.
long mouse_state_reads();

// The presenter: shows the cells on a real terminal and gathers its input.
class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Called at every input poll and before every wait: present if the screen changed, gather
    // input (push_key, mouse_report), waiting at most wait_ms (-1: as long as nothing is due) for
    // something to arrive.
    virtual void poll(int wait_ms) = 0;
    // Presents the screen if it changed, nothing else (while the program waits for a UART's
    // transmitter).
    virtual void present() {}
    // Restores the real terminal (idempotent).
    virtual void shutdown() {}
};
// nullptr: headless (the default under test).
void set_console_backend(ConsoleBackend* backend);

// The time source: real by default, replaced by tests.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t now_ms() = 0;  // milliseconds since the epoch
    virtual void sleep_ms(unsigned ms) = 0;
    // The same in microseconds, for what is paced finer than a millisecond (a UART's characters).
    virtual int64_t now_us() { return now_ms() * 1000; }
    virtual void sleep_us(int64_t us) { sleep_ms(unsigned((us + 999) / 1000)); }
};
void set_clock_source(ClockSource* clock);  // nullptr: the real clock
// Milliseconds (microseconds) since the epoch from the source in use; the lines and the UARTs
// pace by it.
int64_t clock_now_ms();
int64_t clock_now_us();
// Sleeps on the source in use (a fake clock just moves on).
void clock_sleep_us(int64_t us);
// How many times the program has slept on the clock source so far (clock_sleep_us and delay's
// slices): a reader that rests can tell that time may have gone by without asking the clock.
uint64_t clock_naps();

// The exception pc_exit throws to unwind to pc_run or the harness.
struct ProgramExit {
    int code;
};

// Reports a problem of the platform's own (a line that cannot be opened, say) on standard error:
// at once while the real terminal is not taken over, else after it has been restored.
void diagnostic(const char* text);

// Everything the program has written to standard output (pc_printf) since the last reset.
const char* standard_output();

// Puts the console state (cells, cursor, window, colours, key buffer, mouse) back to power-on.
void reset_console();

}  // namespace pc
