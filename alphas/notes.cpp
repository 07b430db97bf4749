// The notes panel. Every character of a note takes one cell, whatever its byte: a note loaded
// from a file may hold control bytes, which must neither move the cursor nor scroll the panel.
#include "alphas/notes.h"

#include <cstring>

#include "alphas/label_file.h"
#include "link/serial.h"
#include "platform/console.h"
#include "server/server.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"

namespace {

enum { NOTE_ATTR = YELLOW | BLUE << 4 };

// The text of a note slot: up to its terminator, at most 128 characters.
int note_length(const char* note)
{
    return int(strnlen(note, NOTE_TEXT_MAX));
}

// Puts the window's cursor on the cell of character position n.
void cursor_to(int n)
{
    gotoxy(n % NOTE_WINDOW_COLUMNS + 1, n / NOTE_WINDOW_COLUMNS + 1);
}

// Writes ch in the cell of character position n, in the note's colours, and moves the cursor on.
void put_note_char(int x, int y, int n, char ch)
{
    const uint8_t cell[2] = {uint8_t(ch), NOTE_ATTR};
    int col = x + n % NOTE_WINDOW_COLUMNS, row = y + n / NOTE_WINDOW_COLUMNS;
    puttext(col, row, col, row, cell);
    cursor_to(n + 1);
}

// Opens the note window at (x, y) cleared, cursor on its first cell.
void open_window(int x, int y)
{
    textcolor(YELLOW);
    textbackground(BLUE);
    window(x, y, x + NOTE_WINDOW_COLUMNS - 1, y + NOTE_WINDOW_ROWS - 1);
    clrscr();
}

void write_note(int x, int y, const char* text, int length)
{
    for (int n = 0; n < length; ++n)
        put_note_char(x, y, n, text[n]);
}

}  // namespace

void read_channel_info(int x, int y, int16_t& alpha, int inout)
{
    int cursor_x = wherex(), cursor_y = wherey();
    const char* note = side_notes(inout)[alpha];
    mouse(MOUSE_HIDE);
    open_window(x, y);
    write_note(x, y, note, note_length(note));
    window(1, 1, 80, 25);
    gotoxy(cursor_x, cursor_y);
    mouse(MOUSE_SHOW);
}

void edit_channel_info(int x, int y, int16_t& alpha, int inout)
{
    int cursor_x = wherex(), cursor_y = wherey();
    char* slot = side_notes(inout)[alpha];
    char old_chan_note[NOTE_SLOT] = {};
    char info_string[NOTE_SLOT] = {};
    int chars = note_length(slot);
    memcpy(old_chan_note, slot, size_t(chars));
    memcpy(info_string, slot, size_t(chars));

    mouse(MOUSE_HIDE);
    open_window(x, y);
    write_note(x, y, info_string, chars);
    mouse(MOUSE_SHOW);
    for (;;) {
        check_rcvd_data();
        read_workstation_files();
        int key = read_key() & 0xFF;
        if (key == 0)
            continue;
        if (key == KEY_ENTER) {
            memcpy(slot, info_string, NOTE_SLOT);
            break;
        }
        if (key == KEY_ESC) {
            mouse(MOUSE_HIDE);
            clrscr();
            write_note(x, y, old_chan_note, note_length(old_chan_note));
            mouse(MOUSE_SHOW);
            break;
        }
        mouse(MOUSE_HIDE);
        if (key == KEY_BACKSPACE && chars > 0) {
            --chars;
            info_string[chars] = 0;
            put_note_char(x, y, chars, ' ');
            cursor_to(chars);
        } else if (key >= 21 && key <= 127 && key != KEY_ESC && chars < NOTE_TEXT_MAX) {
            info_string[chars] = char(key);
            put_note_char(x, y, chars, char(key));
            ++chars;
        }
        mouse(MOUSE_SHOW);
    }
    window(1, 1, 80, 25);
    gotoxy(cursor_x, cursor_y);
}
