// The kit's bottom: the key codes and the key reader, the mouse driver call with its register
// mirror m1..m4, the left-button read and the two save slots for the rectangle under a box. It
// stands on the image and platform/ alone; the rest of the kit (loops, boxes, texts) stands on it.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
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
// Reads the mouse (m1..m4 cleared, function 3); result 1 while the left button is down.
int left_button_down();
