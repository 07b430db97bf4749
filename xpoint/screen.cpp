// The crosspoint display's picture: the shaded frame, the title, the function bar and the grid of
// 60 inputs by 16 outputs with its rulers, group numbers, output names and the "X" of every
// routed crosspoint on the page; and the row a reported take redraws.
#include <cstdio>

#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

namespace {

const char title[] = " DYNAMIC CROSSPOINT DISPLAY SCREEN ";

// The function bar on rows 24 and 25.
const int bar_separators[] = {14, 27, 39, 49, 55, 69, 75};
// Drawing only: presses on the bar are matched by the pixel regions in mouse.cpp, so moving a
// button here means moving its region too. The button text from column 28 to 38 goes with pixels
// 216 to 296, for example.
const legend_key function_bar[] = {
    {2, "(T)ake", "Take Xpoint"}, {15, "         ", "           "},
    {28, "TAB", "Input Page"},    {40, "Pg Up/Dn", "Outs -/+"},
    {50, "F1", "Help"},           {56, "  ", "            "},
    {70, "→←↑↓"_cp437, "Move"},   {76, "ESC", "Menu"},
};

// An empty grid row between its frame lines, from GRID_FIRST_COLUMN: dashes split into the groups.
const char grid_dashes[] = "--------- ---------- ---------- ---------- ---------- -----------";

// The grid's frame and the input header's group dividers.
const screen_text grid_frame[] = {
    {13, 4, LIGHTGRAY, BLUE, "│         │          │          │          │          │           │░"_cp437},
    {13, 5, LIGHTGRAY, BLUE, "│         │          │          │          │          │           │░"_cp437},
    {13, 6, LIGHTGRAY, BLUE, "├─────────┴──────────┴──────────┴──────────┴──────────┴───────────┤░"_cp437},
};
// Drawn from column 1, so the dashes land on columns 14 to 78, where xpoint_column puts the marks.
// The blanks before the frame line cover the output names, which must therefore be written after
// the rows.
const char* const grid_row =
    "░           │--------- ---------- ---------- ---------- ---------- -----------│░"_cp437;
const char* const grid_bottom =
    "░           └─────────────────────────────────────────────────────────────────┘░"_cp437;

// The ruler over the input numbers and the group numbers of each input page.
struct input_page_header {
    const char* ruler;
    // Entries a page leaves out are null, and put_page_header stops at the first null.
    const char* numbers[7];
    const char* last_digits[6];
};
// The first six are the columns where groups start, as xpoint_column gives them: offset 19 is 14 +
// 19 + 2 = 35. The seventh leaves room for three digits ending at column 78.
const int number_columns[7] = {14, 24, 35, 46, 57, 68, 76};
const int digit_columns[6] = {14, 24, 35, 46, 57, 68};
// One entry per input page, in page order. Each digit belongs to the input in its column: on the
// second page offset 0 is input number 61, shown as "60" on the ruler with a 1 below it.
const input_page_header page_headers[] = {
    {"┌  ───────┐   ───────┐   ───────┐   ───────┐   ───────┐   ────    ┐░"_cp437,
     {"1", "10", "20", "30", "40", "50", "60"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {"┌   ──────┐   ───────┐   ───────┐   ───────┐    ──────┐    ───    ┐░"_cp437,
     {"60", "70", "80", "90", "100", "110", "120"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {"┌    ─────┐    ──────┐    ──────┐    ──────┐    ──────┐    ───    ┐░"_cp437,
     {"120", "130", "140", "150", "160", "170", "180"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {"┌    ─────┐    ──────┐    ──────┐    ──────┐    ──────┐    ───    ┐░"_cp437,
     {"180", "190", "200", "210", "220", "230", "240"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {"┌    ─────┐    ──────┬──────────┬──────────┬──────────┬───────────┐░"_cp437,
     {"240", "250"},
     {"123456789", "0123456"}},
};

void put_page_header()
{
    // Needs in_page to be a multiple of INPUTS_PER_PAGE from 0 to 240, which gives entries 0 to 4.
    const input_page_header& header = page_headers[in_page / INPUTS_PER_PAGE];
    put_text_at(13, 3, LIGHTGRAY, BLUE, header.ruler);
    for (int i = 0; i < 7 && header.numbers[i]; i++)
        put_text_at(number_columns[i], 3, LIGHTGRAY, BLUE, header.numbers[i]);
    for (int i = 0; i < 6 && header.last_digits[i]; i++)
        put_text_at(digit_columns[i], 5, LIGHTCYAN, BLUE, header.last_digits[i]);
}

}  // namespace

// Leaves the labels and the cursor on the page's first crosspoint, whatever the selection is. A
// caller that keeps its selection must call show_labels afterwards, as show_help does.
void put_crosspoints()
{
    mouse(MOUSE_HIDE);
    draw_texts(grid_frame);
    for (int row = GRID_FIRST_ROW; row <= GRID_LAST_ROW; row++)
        put_text_at(1, row, LIGHTGRAY, BLUE, grid_row);
    put_text_at(1, GRID_LAST_ROW + 1, LIGHTGRAY, BLUE, grid_bottom);
    put_page_header();

    for (int k = 0; k < OUTPUTS_PER_PAGE; k++) {
        char name[16];
        std::snprintf(name, sizeof name, "Out %02d", out_page + k + 1);
        put_text_at(5, GRID_FIRST_ROW + k, WHITE, BLUE, name);
    }
    put_text_at(2, 2, LIGHTGRAY, BLUE, "User Alphas");
    draw_frame(2, 3, 10, 4, SINGLE_FRAME, LIGHTGRAY, BLUE);

    for (int k = 0; k < OUTPUTS_PER_PAGE; k++) {
        // An input on another page gives an offset outside 0 to 59 and so -1, and the row stays
        // all dashes. With in_page 60, input index 75 is offset 15, column 30.
        int column = xpoint_column(outputs[out_page + k] - in_page);
        if (column < 0)
            continue;
        put_text_at(column, GRID_FIRST_ROW + k, LIGHTGREEN, BLUE, "X");
    }
    put_labels(in_page, out_page);
    gotoxy(GRID_FIRST_COLUMN, GRID_FIRST_ROW);
    mouse(MOUSE_SHOW);
}

void xpoint_screen()
{
    mouse(MOUSE_HIDE);
    for (int row = 1; row <= 6; row++) {
        if (row <= 2) {
            put_repeated(1, row, LIGHTGRAY, BLUE, char(GLYPH_LIGHT_SHADE), 80);
        } else {
            put_repeated(1, row, LIGHTGRAY, BLUE, char(GLYPH_LIGHT_SHADE), 1);
            put_repeated(2, row, LIGHTGRAY, BLUE, ' ', 79);
        }
    }
    mouse(MOUSE_SHOW);
    // Comes after the fill, which would otherwise wipe the header rows and the "User Alphas" title
    // on row 2.
    put_crosspoints();

    mouse(MOUSE_HIDE);
    put_text_at(30, 1, WHITE, BLUE, title);
    draw_legend(bar_separators, function_bar);
    gotoxy(GRID_FIRST_COLUMN, GRID_FIRST_ROW);
    mouse(MOUSE_SHOW);
}

namespace {

// The row of output out_page + k from the map: dashes, and the mark where its input is on the page.
void draw_output_row(int k, int input)
{
    int row = GRID_FIRST_ROW + k;
    // The dashes wipe the output's previous mark, so a row never shows two.
    put_text_at(GRID_FIRST_COLUMN, row, LIGHTGRAY, BLUE, grid_dashes);
    if (input >= in_page && input <= in_page + INPUTS_PER_PAGE - 1)
        put_text_at(xpoint_column(input - in_page), row, LIGHTGREEN, BLUE, "X");
}

}  // namespace

// Works for a take at any moment: other screens and outputs off the page are left alone, and the
// cursor returns to where it was. With out_page 16, output index 20 redraws row 11.
void show_reported_take(uint8_t input, uint8_t output)
{
    if (screen_active != SCREEN_XPOINT_MAP || output < out_page || output > out_page + OUTPUTS_PER_PAGE - 1)
        return;
    int x = wherex(), y = wherey();
    mouse(MOUSE_HIDE);
    draw_output_row(output - out_page, input);
    gotoxy(x, y);
    mouse(MOUSE_SHOW);
}

// Unlike put_crosspoints, this keeps the labels and the cursor. It doesn't check screen_active, so
// the caller must know that the grid is showing.
void put_grid_marks()
{
    int x = wherex(), y = wherey();
    mouse(MOUSE_HIDE);
    for (int k = 0; k < OUTPUTS_PER_PAGE; k++)
        draw_output_row(k, outputs[out_page + k]);
    gotoxy(x, y);
    mouse(MOUSE_SHOW);
}

void show_received_map()
{
    if (screen_active == SCREEN_XPOINT_MAP)
        put_grid_marks();
}
