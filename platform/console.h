// The PC text console: an 80 x 25 screen of cells, each a code page 437 character and a colour
// attribute (foreground in the low nibble, background in bits 4-6), drawn on with the classic
// text-mode primitives below. Coordinates are (column, row) counted from 1. Text goes out at the
// cursor in the current colours and wraps and scrolls inside the current text window.
//
// Nothing here touches the real terminal directly: the cells are shown by the presenter
// (ncurses) whenever the program looks for input or waits, and only when something changed.
#pragma once

enum pc_colour {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};

enum pc_cursor_shape { CURSOR_HIDDEN = 0, CURSOR_UNDERLINE = 2 };

// Clears the current text window in the current background colour; cursor to its top left.
void clrscr();
// Clears from the cursor to the right edge of the current window.
void clreol();
// Moves the cursor to (x, y) relative to the current window; ignored when outside it.
void gotoxy(int x, int y);
// Cursor column and row relative to the current window.
int wherex();
int wherey();
void textcolor(int colour);       // foreground 0-15
void textbackground(int colour);  // background 0-7 (taken modulo 8)
void textattr(int attribute);     // both at once
// Sets the text window (absolute screen cells, inclusive); invalid windows are ignored.
void window(int left, int top, int right, int bottom);
// Writes text at the cursor: "\n" goes one row down (same column), "\r" to the window's first
// column, "\a" is ignored, everything else is a character; wraps at the window's right edge and
// scrolls the window up past its last row.
void cputs(const char* text);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int putch(int ch);
// Copies the rectangle (inclusive, absolute cells) out to / back from dest: 2 bytes per cell,
// character then attribute, row by row. Result 1 on success, 0 for a rectangle off the screen.
int gettext(int left, int top, int right, int bottom, void* dest);
int puttext(int left, int top, int right, int bottom, const void* source);
// 0 hidden, 2 the normal underline cursor.
void setcursortype(int shape);
// Console line input with echo at the cursor: buffer[0] holds the room (characters), on return
// buffer[1] the count read and buffer + 2 the zero-terminated text. Returns buffer + 2.
char* cgets(char* buffer);
