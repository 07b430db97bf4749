// The cell screen and the text-mode drawing primitives. Everything works on the cell array in
// memory; the presenter copies it out to the real terminal at the next input poll.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/console_input.h"
#include "platform/console_internal.h"
#include "platform/keyboard.h"
#include "platform/screen_cells.h"

namespace pc {
namespace {

// Keeps one shared screen object that the drawing calls change in memory and the presenter reads
// back. Characters pass through write_char, which places a cell, advances the cursor and wraps or
// scrolls inside the text window, while block operations write cells directly. Cell writes go
// through written_cell, which marks the row, and the public operations then call changed() so that
// the generation tells of the new picture; a write that skipped either step could stay unseen.
// Positions are stored absolute and 1-based, and the window-relative calls convert them.
struct Screen {
    ScreenCell cells[SCREEN_ROWS * SCREEN_COLS];
    uint8_t attr;
    int left, top, right, bottom;  // text window, absolute, inclusive
    int x, y;                      // cursor, absolute
    int shape;
    uint64_t generation;
    uint32_t rows_written;  // bit y - 1: a cell of row y was written since the presenter looked
};

Screen screen;

// No bounds check: callers must keep x in 1 to 80 and y in 1 to 25. (1, 1) is index 0 and (80, 25)
// is 24 * 80 + 79 = 1999.
ScreenCell& cell_at(int x, int y) { return screen.cells[(y - 1) * SCREEN_COLS + (x - 1)]; }
// The cell, to be written.
ScreenCell& written_cell(int x, int y) {
    screen.rows_written |= 1u << (y - 1);
    return cell_at(x, y);
}

void changed() { ++screen.generation; }

bool valid_rect(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= SCREEN_COLS && bottom <= SCREEN_ROWS && left <= right &&
           top <= bottom;
}

void fill(int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) written_cell(x, y) = ScreenCell{' ', screen.attr};
}

void scroll_window_up() {
    // Rows are copied top down, so that each is read before it is overwritten. A window of one row
    // skips the loop and is just blanked.
    for (int y = screen.top; y < screen.bottom; ++y)
        for (int x = screen.left; x <= screen.right; ++x) written_cell(x, y) = cell_at(x, y + 1);
    fill(screen.left, screen.bottom, screen.right, screen.bottom);
}

void next_line() {
    if (++screen.y > screen.bottom) {
        screen.y = screen.bottom;
        scroll_window_up();
    }
}

void reset_screen() {
    // The attribute must be set before fill, which paints the blanks with it.
    screen.attr = LIGHTGRAY;
    screen.left = screen.top = 1;
    screen.right = SCREEN_COLS;
    screen.bottom = SCREEN_ROWS;
    fill(1, 1, SCREEN_COLS, SCREEN_ROWS);
    screen.x = screen.y = 1;
    screen.shape = CURSOR_UNDERLINE;
    changed();
}

// Fills the screen during static initialisation, before main; screen is declared above it and so
// is set up first.
struct PowerOn {
    PowerOn() { reset_screen(); }
} power_on;

}  // namespace

void write_char(uint8_t ch, bool newline_returns) {
    switch (ch) {
    case '\n':
        // Without the flag, as from cputs and putch, a line feed keeps the column, so such text
        // needs "\r\n" to start a new line.
        if (newline_returns) screen.x = screen.left;
        next_line();
        break;
    case '\r': screen.x = screen.left; break;
    case '\a': return;
    default:
        written_cell(screen.x, screen.y) = ScreenCell{ch, screen.attr};
        // Wraps as soon as the last column is filled: a character put in the window's bottom right
        // cell scrolls the window at once, not when the next one arrives.
        if (++screen.x > screen.right) {
            screen.x = screen.left;
            next_line();
        }
    }
    changed();
}

void reset_screen_state() { reset_screen(); }

const ScreenCell* screen_cells() { return screen.cells; }
uint64_t screen_generation() { return screen.generation; }
// Reading clears the marks, so a second reader would miss rows.
uint32_t take_rows_written() {
    uint32_t rows = screen.rows_written;
    screen.rows_written = 0;
    return rows;
}
int cursor_column() { return screen.x; }
int cursor_row() { return screen.y; }
int cursor_shape() { return screen.shape; }

}  // namespace pc

using pc::screen;

void clrscr() {
    pc::fill(screen.left, screen.top, screen.right, screen.bottom);
    screen.x = screen.left;
    screen.y = screen.top;
    pc::changed();
}

void clreol() {
    pc::fill(screen.x, screen.y, screen.right, screen.y);
    pc::changed();
}

void gotoxy(int x, int y) {
    // In window(10, 5, 40, 20), gotoxy(3, 2) goes to column 12, row 6; gotoxy(32, 1) gives column
    // 41 and leaves the cursor where it is.
    int ax = screen.left + x - 1, ay = screen.top + y - 1;
    if (x < 1 || y < 1 || ax > screen.right || ay > screen.bottom) return;
    screen.x = ax;
    screen.y = ay;
    pc::changed();
}

int wherex() { return screen.x - screen.left + 1; }
int wherey() { return screen.y - screen.top + 1; }

// Keeps the background bits: with 0x17 in effect, textcolor(14) gives 0x1E. Cells already written
// keep their colours.
void textcolor(int colour) { screen.attr = uint8_t((screen.attr & 0x70) | (colour & 0x0F)); }
void textbackground(int colour) { screen.attr = uint8_t((screen.attr & 0x0F) | ((colour & 7) << 4)); }
void textattr(int attribute) { screen.attr = uint8_t(attribute & 0x7F); }

void window(int left, int top, int right, int bottom) {
    if (!pc::valid_rect(left, top, right, bottom)) return;
    screen.left = left;
    screen.top = top;
    screen.right = right;
    screen.bottom = bottom;
    screen.x = left;
    screen.y = top;
    pc::changed();
}

void cputs(const char* text) {
    for (; *text; ++text) pc::write_char(uint8_t(*text), false);
}

int cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass for a long text needs its own copy.
    va_copy(again, args);
    char small[256];
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return n;
    }
    if (size_t(n) < sizeof small) {
        cputs(small);
    } else {
        std::string big(size_t(n) + 1, '\0');
        vsnprintf(big.data(), big.size(), format, again);
        cputs(big.c_str());
    }
    va_end(again);
    return n;
}

int putch(int ch) {
    pc::write_char(uint8_t(ch), false);
    return ch & 0xFF;
}

// Coordinates are absolute, whatever the text window. dest must hold two bytes per cell, 4000 for
// the full screen.
int gettext(int left, int top, int right, int bottom, void* dest) {
    if (!pc::valid_rect(left, top, right, bottom)) return 0;
    auto* out = static_cast<uint8_t*>(dest);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            *out++ = pc::cell_at(x, y).ch;
            *out++ = pc::cell_at(x, y).attr;
        }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
    if (!pc::valid_rect(left, top, right, bottom)) return 0;
    auto* in = static_cast<const uint8_t*>(source);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // Bit 7 is cleared, so that a stored attribute stays within 0x7F as it does after
            // textattr.
            pc::written_cell(x, y) = pc::ScreenCell{in[0], uint8_t(in[1] & 0x7F)};
            in += 2;
        }
    pc::changed();
    return 1;
}

void setcursortype(int shape) {
    screen.shape = shape == CURSOR_HIDDEN ? CURSOR_HIDDEN : CURSOR_UNDERLINE;
    pc::changed();
}

// Echoes at the cursor; Backspace and Left take back the last character, other extended keys
// are ignored, Enter ends the line.
char* cgets(char* buffer) {
    // Read as unsigned, so the limit can be up to 255. The buffer needs room + 3 bytes: two in
    // front, the text and its terminator.
    int room = uint8_t(buffer[0]);
    int count = 0;
    char* text = buffer + 2;
    for (;;) {
        if (pc::hung_up() && pc::keys_waiting() == 0) break;  // no Enter will ever come
        int word = bioskey(0);
        int ch = word & 0xFF, scan = (word >> 8) & 0xFF;
        if (ch == '\r') break;
        bool erase = ch == '\b' || (ch == 0 && scan == 0x4B);
        if (erase) {
            if (count > 0) {
                --count;
                if (screen.x > screen.left) --screen.x;
                pc::written_cell(screen.x, screen.y) = pc::ScreenCell{' ', screen.attr};
                pc::changed();
            }
            continue;
        }
        // Once the buffer is full, further characters are dropped without an echo; Backspace and
        // Enter still work.
        if (ch == 0 || count >= room) continue;
        text[count++] = char(ch);
        putch(ch);
    }
    text[count] = '\0';
    buffer[1] = char(count);
    return text;
}
