// The screen toolkit every screen shares: the save slots for the rectangle under a box, the
// mouse driver call with its register mirror m1..m4, the key reader, the file-name box and the
// modal message box. The screens' loops, tables and frames are in screen_kit.h, boxes.h and
// screen_text.h.
#pragma once
#include <cstdint>

// Key codes of read_key: the character code, or for an extended key its scan code + 128 (mod 256).
enum {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESC = 27,
    KEY_SPACE = 32,
    KEY_F1 = 187,
    KEY_F2 = 188,
    KEY_F3 = 189,
    KEY_F4 = 190,
    KEY_F5 = 191,
    KEY_F6 = 192,
    KEY_F7 = 193,
    KEY_F8 = 194,
    KEY_F9 = 195,
    KEY_F10 = 196,
    KEY_SHIFT_TAB = 143,
    KEY_CTRL_PGUP = 4,
    KEY_CTRL_PGDN = 246,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PGUP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PGDN = 209,
    KEY_INS = 210,
    KEY_DEL = 211
};

// Mouse driver functions.
enum { MOUSE_SHOW = 1, MOUSE_HIDE = 2, MOUSE_STATE = 3, MOUSE_MOVE = 4, MOUSE_XRANGE = 7, MOUSE_YRANGE = 8 };

// Save the rectangle (x, y)-(x1, y1) (inclusive cells) into a fresh block in slot 1 (buffer1) or
// slot 2 (buffer2); the box's owner copies it back with puttext and frees it (close_box does
// both). Without memory for the block the program ends after "Not enough memory to allocate
// buffer (remember:func)" and a key: exit code 48 for slot 1, 0 for slot 2.
void remember_text1(int x, int y, int x1, int y1);
void remember_text2(int x, int y, int x1, int y1);
// Calls mouse driver function mc with m2, m3, m4 as BX, CX, DX and stores AX..DX back into
// m1..m4. Result: the new m2 (after MOUSE_STATE: bit 0 the left button).
int mouse(int mc);
// Prepares the driver for the text screen: pointer shown, x range 1 to 632, y range 1 to 192,
// pointer at pixel (280, 32), the cell at column 36, row 5.
void setmouse_TEXT();
// Result: 0 when no key is waiting (nothing is taken); else the next key's code (see above).
int read_key();
// Draws the file-name box at (x, y), 37 by 4 cells, with header in its title field, "FILENAME:",
// "<Enter> to Continue <ESC> to Quit" and the 23-cell entry field; leaves the cursor at
// (x + 12, y + 1) in white on light grey. It neither saves the screen nor reads keys: see
// file_name_box.h for the whole box.
void put_file_box(int x, int y, const char* header);
// Shows message in a box at (x, y) (saved in slot 2, the pointer hidden) and waits for ESC,
// running the receive and server-file pumps but not the tick; other keys and the mouse do
// nothing. Then gives back the screen and the cursor and shows the pointer.
void put_message_box(int x, int y, const char* header, const char* message);

// Reads the mouse (m1..m4 cleared, function 3); result 1 while the left button is down.
int left_button_down();
// The file box and the message box: 37 columns by 4 rows, double frame, light grey on brown,
// a 17-cell title field from column 10 and the header in white from column 12.
enum { FILE_BOX_WIDTH = 37, FILE_BOX_HEIGHT = 4 };
// Draws that frame at (x, y) with the header (pointer hidden by the caller).
void draw_file_box_frame(int x, int y, const char* header);
