// The pushbutton editor's picture: the shaded screen, the title, the frame of the button grid
// with its header row, the outputs box, the shadows and the key legend; the cells of a page, the
// header fields and the list of outputs that share the template.
#include <cstdio>

#include "buttons/edbutens.h"
#include "buttons/layout.h"
#include "buttons/screen.h"
#include "buttons/tables.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

// All the grid strings are 73 columns wide, eight cells of 8 between nine rules. That matches
// CELL_STEP_X: from column 4 the first cell covers columns 5 to 12 and the next label starts at
// 14.
const char* const GRID_TOP =
    "╔════════╤════════╤════════╤════════╤════════╤════════╤════════╤════════╗"_cp437;
const char* const GRID_CELLS =
    "║        │        │        │        │        │        │        │        ║"_cp437;
const char* const GRID_RULE =
    "╟────────┼────────┼────────┼────────┼────────┼────────┼────────┼────────╢"_cp437;
const char* const GRID_HEADER_TOP =
    "╠════════╧════════╧════════╧════════╧════════╧════════╧════════╧════════╣"_cp437;
const char* const HEADER_SIDES =
    "║                                                                       ║"_cp437;
const char* const GRID_BOTTOM =
    "╙───────────────────────────────────────────────────────────────────────╜"_cp437;
// The gaps are placed for later text: the title goes in at column 8, and the 8 blanks in brackets
// land on columns 63 to 70, where show_outputs writes its count.
const char* const LIST_TOP =
    "┌──                             ──────────────────────────[        ]────┐"_cp437;
const char* const LIST_SIDES =
    "│                                                                       │"_cp437;
const char* const LIST_BOTTOM =
    "└───────────────────────────────────────────────────────────────────────┘"_cp437;

const int FRAME_X = 4, FRAME_WIDTH = 73;

// The blanks between the brackets have to line up with the field columns in layout.h; the output
// brackets, for instance, leave columns 21 to 25 free for a number at 22.
const screen_text HEADER_TEXTS[] = {
    {5, HEADER_ROW, WHITE, BLUE, "EDITING OUTPUT [     ](          )"},
    {41, HEADER_ROW, WHITE, BLUE, "TEMPLATE [    ]"},
    {58, HEADER_ROW, WHITE, BLUE, "FILE(            )"},
    {FILE_FIELD_X, HEADER_ROW, LIGHTRED, BLUE, " none..,    "},
};

// The key legend; each caption starts at its key's column, "Template Sel" one further in.
const int LEGEND_SEPARATORS[] = {16, 28, 39, 46, 53, 60, 67, 74};
// The click regions in mouse.cpp repeat these columns as pixels, (column - 1) x 8, so "F1" at 40
// starts at 312. Move a key here and its region must move too.
const legend_key LEGEND[] = {
    {2, "<CTL>PG UP/DN", " Template Sel"},
    {17, "PG UP/DN", "Output Sel"},
    {29, "SPACE BAR", "Alpha Sel"},
    {40, "F1", "Help"},
    {47, "F5", "Save"},
    {54, "F6", "Load"},
    {61, "F7", "Send"},
    {68, "→←↑↓"_cp437, "Move"},
    {75, "ESC", "Menu"},
};

void draw_grid_frame()
{
    put_text_at(FRAME_X, 3, LIGHTGRAY, BLUE, GRID_TOP);
    for (int r = 0; r < GRID_ROWS; r++) {
        put_text_at(FRAME_X, cell_y(r) - 1, LIGHTGRAY, BLUE, GRID_CELLS);
        put_text_at(FRAME_X, cell_y(r), LIGHTGRAY, BLUE, GRID_CELLS);
        // The last grid row gets no rule, because the row below it, 15, is the top of the header.
        if (r < GRID_ROWS - 1)
            put_text_at(FRAME_X, cell_y(r) + 1, LIGHTGRAY, BLUE, GRID_RULE);
    }
    put_text_at(FRAME_X, 15, LIGHTGRAY, BLUE, GRID_HEADER_TOP);
    put_text_at(FRAME_X, HEADER_ROW, LIGHTGRAY, BLUE, HEADER_SIDES);
    put_text_at(FRAME_X, 17, LIGHTGRAY, BLUE, GRID_BOTTOM);
    draw_shadow(FRAME_X, 3, FRAME_WIDTH, 15, GLYPH_MEDIUM_SHADE, DARKGRAY, LIGHTGRAY);
}

void draw_list_box()
{
    put_text_at(FRAME_X, 19, LIGHTGRAY, BROWN, LIST_TOP);
    put_text_at(FRAME_X, 20, LIGHTGRAY, BROWN, LIST_SIDES);
    put_text_at(FRAME_X, 21, LIGHTGRAY, BROWN, LIST_SIDES);
    put_text_at(FRAME_X, 22, LIGHTGRAY, BROWN, LIST_BOTTOM);
    put_text_at(8, 19, WHITE, BROWN, "OUTPUTS USING THIS TEMPLATE");
    draw_shadow(FRAME_X, 19, FRAME_WIDTH, 4, GLYPH_MEDIUM_SHADE, DARKGRAY, LIGHTGRAY);
}

}  // namespace

// Takes an output index from 0 to 255 and shows it one higher. The mouse pointer is not hidden
// here; the caller does that.
void put_output_header(int output)
{
    char number[16];
    snprintf(number, sizeof number, "%03d", output + 1);
    put_text_at(OUTPUT_FIELD_X, HEADER_ROW, YELLOW, BLUE, "   ");
    put_text_at(OUTPUT_LABEL_X, HEADER_ROW, YELLOW, BLUE, "        ");
    put_text_at(OUTPUT_FIELD_X, HEADER_ROW, YELLOW, BLUE, number);
    put_text_field(OUTPUT_LABEL_X, HEADER_ROW, YELLOW, BLUE, output_alphas[output], LABEL_WIDTH);
}

// The name takes columns x to x + 3 and the input number x + 5 to x + 7 of the row above the
// label. pick_input redraws the label and number at the same offsets, so both must change
// together.
void put_cell(int x, int y, int button, int input)
{
    char number[16], name[16];
    snprintf(number, sizeof number, "%03d", input + 1);
    snprintf(name, sizeof name, "PB%02d", button + 1);
    put_text_field(x, y, WHITE, BLUE, input_alphas[input], LABEL_WIDTH);
    put_text_at(x + 5, y - 1, LIGHTCYAN, BLUE, number);
    put_text_at(x, y - 1, LIGHTGRAY, BLUE, name);
}

void draw_button_screen()
{
    mouse(MOUSE_HIDE);
    textbackground(LIGHTGRAY);
    clrscr();
    for (int row = 1; row <= 24; row++)
        put_repeated(1, row, BLUE, LIGHTGRAY, char(GLYPH_LIGHT_SHADE), 80);
    put_text_at(28, 1, WHITE, BLACK, " EDIT PUSHBUTTON TABLES ");
    draw_grid_frame();
    // These texts follow the frame, whose header row would blank them, and come before the
    // output's number and label, which their own blanks would wipe.
    draw_texts(HEADER_TEXTS);
    draw_list_box();
    put_output_header(0);
    draw_legend(LEGEND_SEPARATORS, LEGEND);
    mouse(MOUSE_SHOW);
}

void put_buttons(int templ, int start)
{
    mouse(MOUSE_HIDE);
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLUMNS; c++) {
            // With start 32, grid row 1 and column 2 give button 42, shown as PB43. A start above
            // 32 would run past the template's 64 buttons into the next template's entries.
            int button = start + GRID_COLUMNS * r + c;
            put_cell(cell_x(c), cell_y(r), button, button_tables[templ * BUTTONS + button]);
        }
    char number[16];
    snprintf(number, sizeof number, "%02d", templ + 1);
    put_text_at(TEMPLATE_FIELD_X, HEADER_ROW, YELLOW, BLUE, "   ");
    put_text_at(TEMPLATE_FIELD_X, HEADER_ROW, YELLOW, BLUE, number);
    // The cursor now marks the page's first button, so the editor's button has to equal start
    // after this call.
    gotoxy(CELL_FIRST_X, CELL_FIRST_Y);
    setcursortype(CURSOR_UNDERLINE);
    mouse(MOUSE_SHOW);
}

void show_outputs(int templ, int output)
{
    // The cursor position tells the editor which cell is current, and drawing moves it, so it is
    // saved here and put back last.
    int cursor_x = wherex(), cursor_y = wherey();
    mouse(MOUSE_HIDE);
    put_repeated(LIST_FIRST_X, LIST_FIRST_Y, WHITE, BROWN, ' ', FRAME_WIDTH - 2);
    put_repeated(LIST_FIRST_X, LIST_FIRST_Y + 1, WHITE, BROWN, ' ', FRAME_WIDTH - 2);

    // Has room for every output, since all of them may share one template.
    uint8_t list[CHANNELS];
    int count = outputs_using_template(templ, output, list);
    // Even entries go on the upper row and odd ones below: entry 5 lands at column 23, row 21.
    // Entry 15, the last shown, fills columns 68 to 75, up to the box's side.
    for (int k = 0; k < count && k < LIST_SHOWN; k++)
        put_text_field(LIST_FIRST_X + CELL_STEP_X * (k / 2), LIST_FIRST_Y + k % 2, LIGHTGRAY, BROWN,
                       output_alphas[list[k]], LABEL_WIDTH);
    if (count <= LIST_SHOWN) {
        put_text_at(LIST_COUNT_X, LIST_COUNT_Y, YELLOW, BROWN, "No More ");
    } else {
        char more[16];
        snprintf(more, sizeof more, "%02d More", count - LIST_SHOWN);
        // Blanked first because the text varies in length: 20 outputs give "04 More", one cell
        // shorter than the longest, "240 More", which fills the field.
        put_text_at(LIST_COUNT_X, LIST_COUNT_Y, YELLOW, BROWN, "        ");
        put_text_at(LIST_COUNT_X, LIST_COUNT_Y, YELLOW, BROWN, more);
    }
    mouse(MOUSE_SHOW);
    gotoxy(cursor_x, cursor_y);
}
