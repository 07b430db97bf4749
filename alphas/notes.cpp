// The notes panel. Every character of a note takes one cell, whatever its byte: a note loaded
// from a file may hold control bytes, which must neither move the cursor nor scroll the panel.
#include "alphas/notes.h"

#include <cstring>

#include "alphas/label_file.h"
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"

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

// The note being edited in its window at (x, y): the slot it goes back to on Enter, the note as
// it was for ESC, the text typed so far and its length, and the run flag.
struct note_entry {
    int x, y;
    char* slot;
    char old_chan_note[NOTE_SLOT];
    char info_string[NOTE_SLOT];
    int chars;
    int16_t run;
};

void keep_note(note_entry& e)
{
    memcpy(e.slot, e.info_string, NOTE_SLOT);
    e.run = 0;
}

// ESC puts the old note back in the window.
void drop_note(note_entry& e)
{
    mouse(MOUSE_HIDE);
    clrscr();
    write_note(e.x, e.y, e.old_chan_note, note_length(e.old_chan_note));
    mouse(MOUSE_SHOW);
    e.run = 0;
}

void take_back(note_entry& e)
{
    mouse(MOUSE_HIDE);
    if (e.chars > 0) {
        --e.chars;
        e.info_string[e.chars] = 0;
        put_note_char(e.x, e.y, e.chars, ' ');
        cursor_to(e.chars);
    }
    mouse(MOUSE_SHOW);
}

void type_note_char(note_entry& e, int key)
{
    mouse(MOUSE_HIDE);
    if (e.chars < NOTE_TEXT_MAX) {
        e.info_string[e.chars] = char(key);
        put_note_char(e.x, e.y, e.chars, char(key));
        ++e.chars;
    }
    mouse(MOUSE_SHOW);
}

// Esc first: it lies inside the range of note characters. Other keys are read and dropped.
const screen_key<note_entry> NOTE_KEYS[] = {
    {KEY_ENTER, keep_note},
    {KEY_ESC, drop_note},
    {KEY_BACKSPACE, take_back},
    {21, 127, type_note_char},
};

// The receive and server-file pumps run while a note is typed; the tick and the mouse wait.
const screen_def<note_entry> NOTE_SCREEN = {NOTE_KEYS, {}, PASS_SERVER_FILES};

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
    note_entry e = {x, y, side_notes(inout)[alpha], {}, {}, 0, 1};
    e.chars = note_length(e.slot);
    memcpy(e.old_chan_note, e.slot, size_t(e.chars));
    memcpy(e.info_string, e.slot, size_t(e.chars));

    mouse(MOUSE_HIDE);
    open_window(x, y);
    write_note(x, y, e.info_string, e.chars);
    mouse(MOUSE_SHOW);
    run_screen(NOTE_SCREEN, e, e.run);
    window(1, 1, 80, 25);
    gotoxy(cursor_x, cursor_y);
}
