// The one writer of the screens: every text a screen shows, fixed or from the image (a label, a
// note), goes to the screen one cell per character. Nothing in a text moves the cursor or
// scrolls the screen: a CR, LF or BEL in a label from the controller shows as its code page 437
// glyph in its own cell, and a text never runs past column 80. Positions are screen cells
// (column, row) from 1, with the text window at its full-screen default.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once

// One fixed text of a screen: where, in which colours, what.
struct screen_text {
    int x, y;
    int fg, bg;
    const char* text;
};

// Writes the text's characters from (x, y), one cell each, in fg on bg; the cells past column
// 80 are dropped. Afterwards fg on bg are the current colours and the cursor stands just after
// the text (at the first column of the next row when the text ended on column 80), as if the
// text had been typed there.
void put_text_at(int x, int y, int fg, int bg, const char* text);
// Writes exactly width cells from (x, y) in fg on bg: the characters of text up to its
// terminator (at most width of them), then blanks. For labels and notes: a terminator, or
// anything after it, shows as blank, so a short text leaves nothing of the one shown before.
// Colours and cursor afterwards as put_text_at.
void put_text_field(int x, int y, int fg, int bg, const char* text, int width);
// Writes each text of the table (count entries) with the pointer hidden.
void draw_texts(const screen_text* texts, int count);
template <int N>
void draw_texts(const screen_text (&texts)[N])
{
    draw_texts(texts, N);
}
// Writes count cells of the glyph ch from (x, y) in fg on bg (a rule, a shade, a track).
void put_repeated(int x, int y, int fg, int bg, char ch, int count);
