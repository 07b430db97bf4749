// The frame, shadow and save-slot helpers every box is drawn and put away with, and the two
// boxes of the file box frame: the file box and the message box that waits for ESC.
#include "shell/kit/boxes.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

const frame_lines SINGLE_FRAME = {GLYPH_H_LINE,    GLYPH_V_LINE,      GLYPH_TOP_LEFT,
                                  GLYPH_TOP_RIGHT, GLYPH_BOTTOM_LEFT, GLYPH_BOTTOM_RIGHT};
const frame_lines DOUBLE_FRAME = {GLYPH_DOUBLE_H,           GLYPH_DOUBLE_V,
                                  GLYPH_DOUBLE_TOP_LEFT,    GLYPH_DOUBLE_TOP_RIGHT,
                                  GLYPH_DOUBLE_BOTTOM_LEFT, GLYPH_DOUBLE_BOTTOM_RIGHT};

namespace {

enum { COLUMNS = 80 };

const title_field file_box_title[] = {{9, 17}};

// One border or side row: left glyph, width - 2 fill glyphs, right glyph.
void frame_row(char* row, int width, unsigned char left, unsigned char fill, unsigned char right)
{
    row[0] = char(left);
    for (int i = 1; i < width - 1; ++i)
        row[i] = char(fill);
    row[width - 1] = char(right);
    row[width] = 0;
}

}  // namespace

void draw_frame(int x, int y, int width, int height, const frame_lines& lines, int fg, int bg,
                const title_field* fields, int field_count)
{
    if (width < 2 || width > COLUMNS || height < 2)
        return;
    char row[COLUMNS + 1];
    frame_row(row, width, lines.top_left, lines.h, lines.top_right);
    for (int f = 0; f < field_count; ++f) {
        const title_field& field = fields[f];
        if (field.offset < 1 || field.width < 0 || field.offset + field.width + 1 > width - 2)
            continue;
        row[field.offset] = '[';
        for (int i = 1; i <= field.width; ++i)
            row[field.offset + i] = ' ';
        row[field.offset + field.width + 1] = ']';
    }
    put_text_at(x, y, fg, bg, row);
    frame_row(row, width, lines.v, ' ', lines.v);
    for (int r = 1; r < height - 1; ++r)
        put_text_at(x, y + r, fg, bg, row);
    frame_row(row, width, lines.bottom_left, lines.h, lines.bottom_right);
    put_text_at(x, y + height - 1, fg, bg, row);
}

void draw_shadow(int x, int y, int width, int height, unsigned char glyph, int fg, int bg)
{
    for (int r = 1; r < height; ++r)
        put_repeated(x + width, y + r, fg, bg, char(glyph), 2);
    put_repeated(x + 2, y + height, fg, bg, char(glyph), width);
}

open_box open_box_over(int slot, int x, int y, int x1, int y1)
{
    open_box box = {slot, x, y, x1, y1, wherex(), wherey()};
    mouse(MOUSE_HIDE);
    if (slot == 2)
        remember_text2(x, y, x1, y1);
    else
        remember_text1(x, y, x1, y1);
    return box;
}

void close_box(const open_box& box)
{
    char*& block = box.slot == 2 ? buffer2 : buffer1;
    mouse(MOUSE_HIDE);
    puttext(box.x, box.y, box.x1, box.y1, block);
    free(block);
    block = nullptr;
    gotoxy(box.cursor_x, box.cursor_y);
    mouse(MOUSE_SHOW);
}

void draw_file_box_frame(int x, int y, const char* header)
{
    draw_frame(x, y, FILE_BOX_WIDTH, FILE_BOX_HEIGHT, DOUBLE_FRAME, LIGHTGRAY, BROWN, file_box_title);
    put_text_at(x + 11, y, WHITE, BROWN, header);
}

void put_message_box(int x, int y, const char* header, const char* message)
{
    open_box box = open_box_over(2, x, y, x + 37, y + 3);
    draw_file_box_frame(x, y, header);
    put_text_at(x + 2, y + 2, LIGHTGRAY, BROWN, "Hit ESC Key To Continue..,");
    put_repeated(x + 2, y + 1, BLUE, LIGHTGRAY, ' ', 32);
    put_text_at(x + 2, y + 1, BLUE, LIGHTGRAY, message);

    // No tick here: the clock and the polls stand still while the box is up. The pointer stays
    // hidden and the mouse is not looked at.
    keystroke = 0;
    while (keystroke != KEY_ESC) {
        polling_pass(PASS_SERVER_FILES);
        if (kbhit())
            keystroke = uint8_t(read_key());
    }
    mouse(MOUSE_SHOW);
    close_box(box);
}
