// Boxes said once: the single and double frame with its bracketed title fields (the glyphs by
// name are in glyphs.h), the shadow beside and under a box, the opening and closing of a box over
// what it covers, and the file box frame with the message box drawn in it. A box saves the
// rectangle it covers in one of the two save slots when it opens and gives it back, with the
// cursor where it found it, when it closes: slot 1 for the boxes a screen opens, slot 2 for the
// message box and the About box, which may open over them.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once

#include "shell/kit/glyphs.h"

// The lines of a frame.
struct frame_lines {
    unsigned char h, v, top_left, top_right, bottom_left, bottom_right;
};
extern const frame_lines SINGLE_FRAME;
extern const frame_lines DOUBLE_FRAME;

// A bracketed field in a frame's top border: "[" at column x + offset, width blanks, "]".
struct title_field {
    int offset, width;
};

// Draws a frame width columns by height rows from (x, y) in fg on bg, its inside blank, with the
// title fields (field_count of them) in the top border. The pointer is the caller's to hide.
void draw_frame(int x, int y, int width, int height, const frame_lines& lines, int fg, int bg,
                const title_field* fields, int field_count);
inline void draw_frame(int x, int y, int width, int height, const frame_lines& lines, int fg, int bg)
{
    draw_frame(x, y, width, height, lines, fg, bg, nullptr, 0);
}
template <int N>
void draw_frame(int x, int y, int width, int height, const frame_lines& lines, int fg, int bg,
                const title_field (&fields)[N])
{
    draw_frame(x, y, width, height, lines, fg, bg, fields, N);
}
// Draws the shadow of the box width by height at (x, y): two columns right of it from its
// second row to its last, and the row under it from its third column to the shadow's right
// edge; the glyph (GLYPH_MEDIUM_SHADE "▒" or GLYPH_FULL_BLOCK "█") in fg on bg.
void draw_shadow(int x, int y, int width, int height, unsigned char glyph, int fg, int bg);

// A box that is up: what it covers (inclusive cells), its save slot (1 or 2) and the cursor
// position it found.
struct open_box {
    int slot;
    int x, y, x1, y1;
    int cursor_x, cursor_y;
};
// Remembers the cursor, hides the pointer and saves the rectangle (x, y)-(x1, y1) in the slot
// (remember_text1 or remember_text2: without memory the program ends there). The pointer stays
// hidden: draw the box, then show it. Result: the box to close later.
open_box open_box_over(int slot, int x, int y, int x1, int y1);
// Hides the pointer, copies the saved rectangle back, frees the slot, puts the cursor back and
// shows the pointer (hide and show balanced: a box that kept the pointer hidden while it was up
// shows it first).
void close_box(const open_box& box);

// The file box and the message box: 37 columns by 4 rows, double frame, light grey on brown,
// a 17-cell title field from column 10 and the header in white from column 12.
enum { FILE_BOX_WIDTH = 37, FILE_BOX_HEIGHT = 4 };
// Draws that frame at (x, y) with the header (pointer hidden by the caller).
void draw_file_box_frame(int x, int y, const char* header);
// Shows message in a box at (x, y) (saved in slot 2, the pointer hidden) and waits for ESC,
// running the receive and server-file pumps but not the tick; other keys and the mouse do
// nothing. Then gives back the screen and the cursor and shows the pointer.
void put_message_box(int x, int y, const char* header, const char* message);
