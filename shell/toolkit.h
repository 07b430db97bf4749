// The screen toolkit every screen shares: save slots for the rectangle under a box, the mouse
// driver call with its register mirror m1..m4, the key reader, the file-name box and the modal
// message box; and the small writers that draw fixed texts and framed boxes from tables.
#pragma once
#include <cstdint>

// Key codes of read_key.
enum {
    KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27, KEY_SPACE = 32,
    KEY_F1 = 187, KEY_F2 = 188, KEY_F3 = 189, KEY_F4 = 190, KEY_F5 = 191, KEY_F6 = 192,
    KEY_F7 = 193, KEY_F8 = 194, KEY_F9 = 195, KEY_F10 = 196, KEY_SHIFT_TAB = 143,
    KEY_CTRL_PGUP = 4, KEY_CTRL_PGDN = 246,
    KEY_HOME = 199, KEY_UP = 200, KEY_PGUP = 201, KEY_LEFT = 203, KEY_RIGHT = 205,
    KEY_END = 207, KEY_DOWN = 208, KEY_PGDN = 209, KEY_INS = 210, KEY_DEL = 211
};

// Mouse driver functions.
enum { MOUSE_SHOW = 1, MOUSE_HIDE = 2, MOUSE_STATE = 3, MOUSE_MOVE = 4, MOUSE_XRANGE = 7, MOUSE_YRANGE = 8 };

void remember_text1(int x, int y, int x1, int y1);
void remember_text2(int x, int y, int x1, int y1);
int mouse(int mc);
void setmouse_TEXT();
int read_key();
void put_file_box(int x, int y, const char* header);
void put_message_box(int x, int y, const char* header, const char* message);

// Reads the mouse (m1..m4 cleared, function 3); result 1 while the left button is down.
int left_button_down();

// The file box and the message box: 37 columns by 4 rows, double frame, light grey on brown,
// a 17-cell title field from column 10 and the header in white from column 12.
enum { FILE_BOX_WIDTH = 37, FILE_BOX_HEIGHT = 4 };
// Draws that frame at (x, y) with the header (pointer hidden by the caller).
void draw_file_box_frame(int x, int y, const char* header);
