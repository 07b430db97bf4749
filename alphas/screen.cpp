// The alpha editor's picture: the shaded screen, the two-column table with its shadow, the title,
// the notes panel with its file-name field, the key legend, and the table rows in normal colours
// or with the bar on one cell.
#include <cstdio>

#include "alphas/editor.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

// Paints the fixed picture once, then redraws table rows as the selection moves or labels change.
// Each row pairs an even channel on the left with the next odd one on the right, and labels come
// straight from the caller's table. No selection is kept here: the caller holds the channel, and
// the cursor's row tells the editor where the bar stands, so the order of drawing and cursor moves
// matters.
const screen_text table_frame[] = {
    {2, 2, LIGHTGRAY, BLUE, "╔═════╤══════════╤════╤═════╤══════════╗"_cp437},
    {2, 3, LIGHTGRAY, BLUE, "║ NUM │  ALPHA   │    │ NUM │  ALPHA   ║"_cp437},
    {2, 4, LIGHTGRAY, BLUE, "╟─────┼──────────┼────┼─────┼──────────╢"_cp437},
    {2, 22, LIGHTGRAY, BLUE, "╚═════╧══════════╧════╧═════╧══════════╝"_cp437},
};
const char* const table_row = "║     │          │    │     │          ║"_cp437;
// A row's inside from column 3, and one cell of it (number and label columns) from column 3 or 25.
const char* const row_inside = "     │          │    │     │          "_cp437;
const char* const cell_inside = "     │          "_cp437;

const char* const panel_edge = "·                          ·"_cp437;
const char* const panel_blank = "                            ";
const char* const panel_rule = "───────────────────────"_cp437;
// The last two entries lie over rows 6 and 12, so they must follow the white rows they cover.
const screen_text notes_panel[] = {
    {48, 6, WHITE, BLUE, panel_edge},
    {48, 7, WHITE, BLUE, panel_blank},
    {48, 8, WHITE, BLUE, panel_blank},
    {48, 9, WHITE, BLUE, panel_blank},
    {48, 10, WHITE, BLUE, panel_blank},
    {48, 11, WHITE, BLUE, panel_blank},
    {48, 12, WHITE, BLUE, "  ───────────────────────   "_cp437},
    {48, 13, WHITE, BLUE, "  FILENAME [            ]   "},
    {48, 14, WHITE, BLUE, panel_edge},
    {51, 6, LIGHTGRAY, BLUE, "SELECTED CHANNEL NOTES"},
    {50, 12, LIGHTGRAY, BLUE, panel_rule},
};

const int legend_separators[] = {10, 18, 25, 32, 39, 46, 53, 60, 67, 74};
const legend_key legend[] = {
    {11, "TAB", "L-R Ch"}, {19, "F1", "Help"}, {26, "F2", "Notes"},  {33, "F4", "Print"}, {40, "F5", "Save"},
    {47, "F6", "Load"},    {54, "F7", "Send"}, {61, "F8", "Search"}, {75, "ESC", "Menu"},
};

const char* const titles[] = {" EDIT INPUT ALPHA LABELS ", " EDIT OUTPUT ALPHA LABELS "};

// The field starts just inside the bracket: panel column 48 plus the 12 characters of "  FILENAME
// [" gives 60.
enum { FILE_NAME_X = 60, FILE_NAME_Y = 13, FILE_NAME_WIDTH = 12 };

// One cell of a row: the number and the label in the colours given.
void put_cell(int y, int alpha, alpha_table_t alpha_table, int number_fg, int label_fg, int bg)
{
    char number[12];
    snprintf(number, sizeof number, "%02d", alpha + 1);
    int label_x = label_column(alpha);
    // Channel 0 shows as "01" at column 4, six columns left of its label at column 10.
    put_text_at(label_x - 6, y, number_fg, bg, number);
    put_text_field(label_x, y, label_fg, bg, alpha_table[alpha], ALPHA_SLOT - 1);
}

}  // namespace

int label_column(int alpha)
{
    return alpha % 2 == 0 ? LEFT_LABEL_COLUMN : RIGHT_LABEL_COLUMN;
}

void normal_bar(int y, int alpha, alpha_table_t alpha_table)
{
    // Clearing the low bit lets callers pass either channel of the pair: 37 gives 36 on the left
    // and 37 on the right.
    int left = alpha & ~1;
    mouse(MOUSE_HIDE);
    put_text_at(3, y, LIGHTGRAY, BLUE, row_inside);
    put_cell(y, left, alpha_table, YELLOW, WHITE, BLUE);
    put_cell(y, left + 1, alpha_table, YELLOW, WHITE, BLUE);
    mouse(MOUSE_SHOW);
}

void hilite_bar(int y, int alpha, alpha_table_t alpha_table)
{
    // Redrawing the pair first removes a bar from the other cell of this row, which do_tab relies
    // on; a bar on another row is the caller's to clear.
    normal_bar(y, alpha, alpha_table);
    mouse(MOUSE_HIDE);
    put_text_at(label_column(alpha) - 7, y, BLUE, LIGHTGRAY, cell_inside);
    put_cell(y, alpha, alpha_table, BLUE, BLUE, LIGHTGRAY);
    mouse(MOUSE_SHOW);
    // Must come last: the editor reads the bar's row back from the cursor.
    gotoxy(label_column(alpha), y);
}

void draw_page(int top, alpha_table_t alpha_table)
{
    // The last row shows top + 32, so top 222 ends on channels 254 and 255. No bar is drawn here.
    for (int row = TABLE_FIRST_ROW; row <= TABLE_LAST_ROW; ++row)
        normal_bar(row, top + 2 * (row - TABLE_FIRST_ROW), alpha_table);
}

void show_file_name(const char* name)
{
    // The cursor must return to the bar's row, or the next move would start from row 13.
    int x = wherex(), y = wherey();
    mouse(MOUSE_HIDE);
    put_text_field(FILE_NAME_X, FILE_NAME_Y, YELLOW, BLUE, name, FILE_NAME_WIDTH);
    mouse(MOUSE_SHOW);
    gotoxy(x, y);
}

void alpha_screen(int inout, alpha_table_t alpha_table)
{
    mouse(MOUSE_HIDE);
    draw_shaded_backdrop();
    draw_texts(table_frame);
    // These rows supply the outer borders, which normal_bar leaves alone; they would blank the
    // labels if drawn after draw_page.
    for (int row = TABLE_FIRST_ROW; row <= TABLE_LAST_ROW; ++row)
        put_text_at(2, row, LIGHTGRAY, BLUE, table_row);
    draw_shadow(2, 2, 40, 21, GLYPH_MEDIUM_SHADE, DARKGRAY, LIGHTGRAY);
    put_text_at(48, 3, WHITE, BLACK, titles[inout == 1 ? 1 : 0]);
    draw_texts(notes_panel);
    draw_shadow(48, 6, 28, 9, GLYPH_MEDIUM_SHADE, DARKGRAY, LIGHTGRAY);
    draw_legend(legend_separators, legend);
    draw_page(0, alpha_table);
    hilite_bar(TABLE_FIRST_ROW, 0, alpha_table);
    mouse(MOUSE_SHOW);
}
