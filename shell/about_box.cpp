// The About box: a blue single-frame box with a divided title, the release and the free memory,
// the maker's name and three lines on where this program and its documentation come from.
#include "shell/about_box.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/memory.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

enum { FRAME_WIDTH = 38, FRAME_HEIGHT = 9, SAVE_WIDTH = 41, SAVE_HEIGHT = 11, INSIDE = FRAME_WIDTH - 2 };

// Rows y+5 to y+7, centred between the sides.
const char* const MAKER_LINES[] = {
    "dravik7 control terminal 1.00",
    "Documentation: README.md, shipped",
    "with the program; /? lists options",
};

// "│" + the text centred in 36 columns + "│".
void centred_side(char* row, const char* text)
{
    int length = int(strnlen(text, INSIDE));
    int left = (INSIDE - length) / 2;
    memset(row, ' ', FRAME_WIDTH);
    row[0] = row[FRAME_WIDTH - 1] = char(GLYPH_V_LINE);
    memcpy(row + 1 + left, text, size_t(length));
    row[FRAME_WIDTH] = 0;
}

void draw_about_box(int x, int y)
{
    draw_frame(x, y, FRAME_WIDTH, FRAME_HEIGHT, SINGLE_FRAME, LIGHTGRAY, BLUE);
    char row[FRAME_WIDTH + 1];
    centred_side(row, "");
    memcpy(row + 1, "  ver 1.00", 10);
    put_text_at(x, y + 2, LIGHTGRAY, BLUE, row);
    memset(row, GLYPH_H_LINE, FRAME_WIDTH);
    row[0] = char(GLYPH_TEE_RIGHT);
    row[FRAME_WIDTH - 1] = char(GLYPH_TEE_LEFT);
    put_text_at(x, y + 3, LIGHTGRAY, BLUE, row);
    for (int k = 0; k < 3; ++k) {
        centred_side(row, MAKER_LINES[k]);
        put_text_at(x, y + 5 + k, LIGHTGRAY, BLUE, row);
    }

    char free_memory[40];
    snprintf(free_memory, sizeof free_memory, "Free Mem: %" PRIu64, pc_free_memory());
    put_text_at(x + 3, y + 1, WHITE, BLUE, "QRX71000 SYSTEM CONTROL SOFTWARE");
    put_text_at(x + 13, y + 2, YELLOW, BLUE, free_memory);
    put_text_at(x + 7, y + 4, WHITE, BLUE, "VORDAL AUTOMATED SYSTEMS");
    draw_shadow(x, y, FRAME_WIDTH, FRAME_HEIGHT, GLYPH_FULL_BLOCK, BLACK, BLUE);
}

struct about_state {
    int16_t open;
};

void close_about(about_state& s)
{
    s.open = 0;
}

// Every other key is read and dropped.
const screen_key<about_state> ABOUT_KEYS[] = {
    {KEY_ESC, close_about},
};
const click_region<about_state> ABOUT_REGIONS[] = {
    {0, PIXEL_END, 0, PIXEL_END, nullptr, close_about},
};
const screen_def<about_state> ABOUT_SCREEN = {ABOUT_KEYS, ABOUT_REGIONS, PASS_ALL};

}  // namespace

void display_about(int x, int y)
{
    open_box box = open_box_over(2, x, y, x + SAVE_WIDTH - 1, y + SAVE_HEIGHT - 1);
    draw_about_box(x, y);
    mouse(MOUSE_SHOW);
    about_state state = {1};
    run_screen(ABOUT_SCREEN, state, state.open);
    close_box(box);
}
