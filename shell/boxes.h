// Boxes said once: the code page 437 glyphs by name, the single and double frame with its
// bracketed title fields, the shadow beside and under a box, and the opening and closing of a
// box over what it covers. A box saves the rectangle it covers in one of the two save slots
// when it opens and gives it back, with the cursor where it found it, when it closes: slot 1 for
// the boxes a screen opens, slot 2 for the message box and the About box, which may open over
// them.
#pragma once

// Code page 437 glyphs of frames, shades and arrows.
enum : unsigned char {
    GLYPH_H_LINE = 0xC4,               // ─
    GLYPH_V_LINE = 0xB3,               // │
    GLYPH_TOP_LEFT = 0xDA,             // ┌
    GLYPH_TOP_RIGHT = 0xBF,            // ┐
    GLYPH_BOTTOM_LEFT = 0xC0,          // └
    GLYPH_BOTTOM_RIGHT = 0xD9,         // ┘
    GLYPH_TEE_DOWN = 0xC2,             // ┬
    GLYPH_TEE_UP = 0xC1,               // ┴
    GLYPH_TEE_RIGHT = 0xC3,            // ├
    GLYPH_TEE_LEFT = 0xB4,             // ┤
    GLYPH_CROSS = 0xC5,                // ┼
    GLYPH_DOUBLE_H = 0xCD,             // ═
    GLYPH_DOUBLE_V = 0xBA,             // ║
    GLYPH_DOUBLE_TOP_LEFT = 0xC9,      // ╔
    GLYPH_DOUBLE_TOP_RIGHT = 0xBB,     // ╗
    GLYPH_DOUBLE_BOTTOM_LEFT = 0xC8,   // ╚
    GLYPH_DOUBLE_BOTTOM_RIGHT = 0xBC,  // ╝
    GLYPH_LIGHT_SHADE = 0xB0,          // ░
    GLYPH_MEDIUM_SHADE = 0xB1,         // ▒
    GLYPH_DARK_SHADE = 0xB2,           // ▓
    GLYPH_FULL_BLOCK = 0xDB,           // █
    GLYPH_ARROW_UP = 0x18,             // ↑
    GLYPH_ARROW_DOWN = 0x19,           // ↓
    GLYPH_ARROW_RIGHT = 0x1A,          // →
    GLYPH_ARROW_LEFT = 0x1B,           // ←
    GLYPH_DOUBLE_LEFT = 0xAE,          // «
    GLYPH_DOUBLE_RIGHT = 0xAF,         // »
};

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
