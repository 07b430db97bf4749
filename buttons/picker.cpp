// The input picker: a framed list of all 256 input labels, two to a row and eight rows at a
// time, over the pushbutton editor. The highlight moves with the arrows and pages; Enter puts
// the highlighted input on the button, ESC leaves everything as it was. A click on the prompt's
// "<ENTER>" or "<ESC>" does the same as the key once the button is up; a click on a label
// chooses nothing.
#include <cstdio>

#include "buttons/edbutens.h"
#include "buttons/layout.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

const int PICK_X = 20, PICK_Y = 4;
// The list rows and the label columns of a row's two halves.
const int FIRST_ROW = PICK_Y + 3, LAST_ROW = PICK_Y + 10;
const int LEFT_LABEL = PICK_X + 8, RIGHT_LABEL = PICK_X + 30;
const int LAST_TOP = 240;  // the page that ends with inputs 255 and 256
// The rectangle the picker covers, its shadow included.
const int SAVE_X1 = 62, SAVE_Y1 = 18;

// The prompt's "<ESC>" (columns 46 to 50) and "<ENTER>" (columns 22 to 28) on row 16.
const int PROMPT_Y = 120;
const int ESC_X0 = 360, ESC_X1 = 392, ENTER_X0 = 168, ENTER_X1 = 216;

const char* const FRAME_TOP = "╔═════╤══════════╤════╤═════╤══════════╗"_cp437;
const char* const FRAME_ROW = "║     │          │    │     │          ║"_cp437;
const char* const FRAME_RULE = "╟─────┼──────────┼────┼─────┼──────────╢"_cp437;
const char* const FRAME_FOOT = "╠═════╧══════════╧════╧═════╧══════════╣"_cp437;
const char* const FRAME_PROMPT = "║                                      ║"_cp437;
const char* const FRAME_BOTTOM = "╙──────────────────────────────────────╜"_cp437;
const char* const ROW_CELLS = "     │          │    │     │          "_cp437;
const char* const HALF_CELLS = "     │          "_cp437;

// One half of a row from column x: the entry's number at x + 1 and its label at x + 7.
void put_half(int x, int y, int entry, int number_fg, int fg, int bg, const char (*alpha_table)[ALPHA_SLOT])
{
    char number[16];
    snprintf(number, sizeof number, "%02d", entry + 1);
    put_text_at(x + 1, y, number_fg, bg, number);
    put_text_field(x + 7, y, fg, bg, alpha_table[entry], LABEL_WIDTH);
}

// Rows 7 to 14 from the pair that holds top, then the highlight on alpha's row.
void draw_rows(int top, int alpha)
{
    top &= ~1;
    mouse(MOUSE_HIDE);
    for (int k = 0; k < 8; k++)
        norm_bar(PICK_X, FIRST_ROW + k, top + 2 * k, input_alphas);
    hi_bar(PICK_X, FIRST_ROW + ((alpha & ~1) - top) / 2, alpha, input_alphas);
    mouse(MOUSE_SHOW);
}

// The picker while it is up: the highlighted input (its row and half are the cursor's), whether
// Enter chose it, the run flag, and the input label messages received when the rows were drawn.
struct picker {
    int alpha;
    int chosen;
    int16_t run;
    uint16_t labels_shown;
};

void redraw_row(picker& p)
{
    mouse(MOUSE_HIDE);
    hi_bar(PICK_X, wherey(), p.alpha, input_alphas);
    mouse(MOUSE_SHOW);
}

void choose(picker& p)
{
    p.chosen = 1;
    p.run = 0;
}

void give_up(picker& p)
{
    p.run = 0;
}

void to_left(picker& p)
{
    if (wherex() == RIGHT_LABEL) {
        p.alpha--;
        redraw_row(p);
    }
}

void to_right(picker& p)
{
    if (wherex() == LEFT_LABEL) {
        p.alpha++;
        redraw_row(p);
    }
}

// One row up or down; past the first or last row the list scrolls by one row.
void row_up(picker& p)
{
    if (p.alpha <= 1)
        return;
    int row = wherey();
    p.alpha -= 2;
    if (row == FIRST_ROW) {
        draw_rows(p.alpha, p.alpha);
        return;
    }
    mouse(MOUSE_HIDE);
    norm_bar(PICK_X, row, p.alpha + 2, input_alphas);
    hi_bar(PICK_X, row - 1, p.alpha, input_alphas);
    mouse(MOUSE_SHOW);
}

void row_down(picker& p)
{
    if (p.alpha >= 254)
        return;
    int row = wherey();
    p.alpha += 2;
    if (row == LAST_ROW) {
        draw_rows((p.alpha & ~1) - 14, p.alpha);
        return;
    }
    mouse(MOUSE_HIDE);
    norm_bar(PICK_X, row, p.alpha - 2, input_alphas);
    hi_bar(PICK_X, row + 1, p.alpha, input_alphas);
    mouse(MOUSE_SHOW);
}

// A page is 7 rows, so one row of the old page stays in view. The new top entry is taken on the
// highlight's side.
void page_up(picker& p)
{
    if (p.alpha == 0)
        return;
    p.alpha -= 2 * (wherey() - FIRST_ROW) + 14;
    if (p.alpha < 0)
        p.alpha = 0;
    draw_rows(p.alpha, p.alpha);
}

void page_down(picker& p)
{
    if (p.alpha == LAST_TOP)
        return;
    p.alpha += 2 * (LAST_ROW - wherey());
    if (p.alpha > LAST_TOP)
        p.alpha = LAST_TOP;
    draw_rows(p.alpha, p.alpha);
}

void list_start(picker& p)
{
    p.alpha = 0;
    draw_rows(p.alpha, p.alpha);
}

void list_end(picker& p)
{
    p.alpha = LAST_TOP;
    draw_rows(p.alpha, p.alpha);
}

const screen_key<picker> KEYS[] = {
    {KEY_ENTER, choose},    {KEY_ESC, give_up},   {KEY_LEFT, to_left}, {KEY_RIGHT, to_right},
    {KEY_UP, row_up},       {KEY_DOWN, row_down}, {KEY_PGUP, page_up}, {KEY_PGDN, page_down},
    {KEY_HOME, list_start}, {KEY_END, list_end},
};

// Every press is waited out; only the prompt's two fields then act.
const click_region<picker> REGIONS[] = {
    {ESC_X0, ESC_X1, PROMPT_Y, PROMPT_Y, nullptr, give_up},
    {ENTER_X0, ENTER_X1, PROMPT_Y, PROMPT_Y, nullptr, choose},
    {0, PIXEL_END, 0, PIXEL_END, nullptr, nothing<picker>},
};

// New labels from the frame: the same rows again, the highlight where it was.
void catch_up(picker& p)
{
    if (newer_than_shown(p.labels_shown, tables_received[RECEIVED_INPUT_ALPHAS]))
        draw_rows((p.alpha & ~1) - 2 * (wherey() - FIRST_ROW), p.alpha);
}

// The clock stands still while the picker is up.
const screen_def<picker> SCREEN = {
    .keys = KEYS,
    .regions = REGIONS,
    .pass_flags = PASS_SERVER_FILES,
    .catch_up = catch_up,
};

}  // namespace

void draw_alpha_pick(int x, int y)
{
    mouse(MOUSE_HIDE);
    put_text_at(x, y, DARKGRAY, LIGHTGRAY, FRAME_TOP);
    put_text_at(x, y + 1, DARKGRAY, LIGHTGRAY, FRAME_ROW);
    const screen_text heads[] = {
        {x + 2, y + 1, BLUE, LIGHTGRAY, "NUM"},    {x + 9, y + 1, BLUE, LIGHTGRAY, "ALPHA"},
        {x + 18, y + 1, BLUE, LIGHTGRAY, "    "},  {x + 24, y + 1, BLUE, LIGHTGRAY, "NUM"},
        {x + 31, y + 1, BLUE, LIGHTGRAY, "ALPHA"},
    };
    draw_texts(heads);
    put_text_at(x, y + 2, DARKGRAY, LIGHTGRAY, FRAME_RULE);
    for (int row = y + 3; row <= y + 10; row++)
        put_text_at(x, row, DARKGRAY, LIGHTGRAY, FRAME_ROW);
    put_text_at(x, y + 11, DARKGRAY, LIGHTGRAY, FRAME_FOOT);
    put_text_at(x, y + 12, DARKGRAY, LIGHTGRAY, FRAME_PROMPT);
    put_text_at(x + 2, y + 12, WHITE, LIGHTGRAY, " ENTER  to Select Input  ESC  to Quit");
    const screen_text brackets[] = {
        {x + 2, y + 12, DARKGRAY, LIGHTGRAY, "<"},
        {x + 8, y + 12, DARKGRAY, LIGHTGRAY, ">"},
        {x + 26, y + 12, DARKGRAY, LIGHTGRAY, "<"},
        {x + 30, y + 12, DARKGRAY, LIGHTGRAY, ">"},
    };
    draw_texts(brackets);
    put_text_at(x, y + 13, DARKGRAY, LIGHTGRAY, FRAME_BOTTOM);
    draw_shadow(x, y, 40, 14, GLYPH_FULL_BLOCK, BLACK, BLACK);
    mouse(MOUSE_SHOW);
}

void norm_bar(int x, int y, int alpha, const char (*alpha_table)[ALPHA_SLOT])
{
    int even = alpha & ~1;
    put_text_at(x + 1, y, DARKGRAY, LIGHTGRAY, ROW_CELLS);
    put_half(x + 1, y, even, YELLOW, WHITE, LIGHTGRAY, alpha_table);
    put_half(x + 23, y, even + 1, YELLOW, WHITE, LIGHTGRAY, alpha_table);
}

void hi_bar(int x, int y, int alpha, const char (*alpha_table)[ALPHA_SLOT])
{
    norm_bar(x, y, alpha, alpha_table);
    int half = alpha & 1 ? x + 23 : x + 1;
    put_text_at(half, y, DARKGRAY, CYAN, HALF_CELLS);
    put_half(half, y, alpha, WHITE, WHITE, CYAN, alpha_table);
    gotoxy(half + 7, y);
}

void pick_input(int templ, int button)
{
    int cursor_x = wherex(), cursor_y = wherey();
    open_box box = open_box_over(1, PICK_X, PICK_Y, SAVE_X1, SAVE_Y1);
    draw_alpha_pick(PICK_X, PICK_Y);
    setcursortype(CURSOR_HIDDEN);
    picker p = {0, 0, 1, tables_received[RECEIVED_INPUT_ALPHAS]};
    // Button tables that arrive meanwhile may move the output to another template or change this
    // one: the pick was made against a template the editor no longer shows, so it is not stored.
    uint16_t buttons_at_open = tables_received[RECEIVED_BUTTONS];
    draw_rows(0, p.alpha);
    mouse(MOUSE_SHOW);
    run_screen(SCREEN, p, p.run);

    close_box(box);
    if (p.chosen == 1 && tables_received[RECEIVED_BUTTONS] == buttons_at_open) {
        char number[16];
        snprintf(number, sizeof number, "%03d", p.alpha + 1);
        mouse(MOUSE_HIDE);
        put_text_field(cursor_x, cursor_y, WHITE, BLUE, input_alphas[p.alpha], LABEL_WIDTH);
        put_text_at(cursor_x + 5, cursor_y - 1, LIGHTCYAN, BLUE, number);
        mouse(MOUSE_SHOW);
        button_tables[templ * BUTTONS + button] = uint8_t(p.alpha);
        gotoxy(cursor_x, cursor_y);
    }
    setcursortype(CURSOR_UNDERLINE);
}
