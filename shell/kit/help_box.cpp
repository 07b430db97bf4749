// The help viewer: the text of a help file, shown exactly as stored, in a cyan box with a black
// shadow. Carriage return and line feed move the writing position; every other byte is one cell,
// so nothing in a help file can move the cursor or reach the terminal as a control. A long text
// leaves its last 16 rows in view.
#include "shell/kit/help_box.h"

#include <cstdint>
#include <cstdio>

#include "link/serial.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

// The help text: at most 1023 bytes, as the buffer of 1024 with its terminator holds.
enum { HELP_TEXT_SIZE = 1023 };
// The box: frame 61 x 18, text area 58 x 16 inside it, the saved rectangle 65 x 21.
enum { FRAME_WIDTH = 61, FRAME_HEIGHT = 18, AREA_COLUMNS = 58, AREA_ROWS = 16 };
enum { SAVE_WIDTH = 65, SAVE_HEIGHT = 21, RESTORE_HEIGHT = 19 };
const title_field HELP_FIELDS[] = {{6, 32}, {52, 5}};
// "ESC" on the screen, in pixels: columns 63 to 67 of row 3.
enum { ESC_X_MIN = 496, ESC_X_MAX = 528, ESC_Y = 16 };

// Reads up to HELP_TEXT_SIZE bytes, stopping at the end of the file or the first 0xFF. Result:
// the count read.
int read_help_text(FILE* file, uint8_t* text)
{
    int count = 0;
    while (count < HELP_TEXT_SIZE) {
        int ch = fgetc(file);
        if (ch == EOF || ch == 0xFF)
            break;
        text[count++] = uint8_t(ch);
    }
    return count;
}

// The text area as the text leaves it. Writing follows the console's rules inside a window:
// wrap after the last column, scroll up past the last row (the row that comes in blank takes
// the text's colour), CR to the first column, LF one row down.
struct help_cell {
    uint8_t ch;
    uint8_t fg;
};
struct help_area {
    help_cell cells[AREA_ROWS][AREA_COLUMNS];
    int column = 0, row = 0;
};

void area_next_row(help_area& area)
{
    if (++area.row < AREA_ROWS)
        return;
    area.row = AREA_ROWS - 1;
    for (int r = 0; r < AREA_ROWS - 1; ++r)
        for (int c = 0; c < AREA_COLUMNS; ++c)
            area.cells[r][c] = area.cells[r + 1][c];
    for (help_cell& cell : area.cells[AREA_ROWS - 1])
        cell = {' ', YELLOW};
}

void lay_out_help_text(help_area& area, const uint8_t* text, int count)
{
    for (auto& row : area.cells)
        for (help_cell& cell : row)
            cell = {' ', WHITE};  // the frame's blank inside
    for (int i = 0; i < count; ++i) {
        uint8_t ch = text[i];
        if (ch == '\r') {
            area.column = 0;
        } else if (ch == '\n') {
            area_next_row(area);
        } else {
            area.cells[area.row][area.column] = {ch, YELLOW};
            if (++area.column == AREA_COLUMNS) {
                area.column = 0;
                area_next_row(area);
            }
        }
    }
}

void draw_help_box(int x, int y, const uint8_t* text, int count)
{
    draw_frame(x, y, FRAME_WIDTH, FRAME_HEIGHT, DOUBLE_FRAME, WHITE, CYAN, HELP_FIELDS);
    put_text_at(x + 8, y, RED, CYAN, "QRX System Control Help Screen");
    put_text_at(x + 54, y, RED, CYAN, "ESC");
    draw_shadow(x, y, FRAME_WIDTH, FRAME_HEIGHT, GLYPH_FULL_BLOCK, BLACK, CYAN);
    help_area area;
    lay_out_help_text(area, text, count);
    for (int r = 0; r < AREA_ROWS; ++r)
        for (int c = 0; c < AREA_COLUMNS; ++c)
            put_repeated(x + 2 + c, y + 1 + r, area.cells[r][c].fg, CYAN, char(area.cells[r][c].ch), 1);
}

struct help_state {
    int16_t open;
    int result;
};

void close_help(help_state& s)
{
    s.open = 0;
}

// Every other key is read and dropped.
const screen_key<help_state> HELP_KEYS[] = {
    {KEY_ESC, close_help},
};
const click_region<help_state> HELP_REGIONS[] = {
    {ESC_X_MIN, ESC_X_MAX, ESC_Y, ESC_Y, close_help},
};
const screen_def<help_state> HELP_SCREEN = {HELP_KEYS, HELP_REGIONS, PASS_TICK};

}  // namespace

int display_help(int x, int y, const char* filename)
{
    int cursor_x = wherex(), cursor_y = wherey();
    setcursortype(CURSOR_HIDDEN);
    FILE* file = pc_fopen(filename, "rb");
    if (file == nullptr) {
        put_message_box(43, 14, "   FILE ERROR", " Unable To Open QRX Help File");
        gotoxy(cursor_x, cursor_y);
        setcursortype(CURSOR_UNDERLINE);
        return HELP_FILE_MISSING;
    }
    int16_t previous_screen = screen_active;
    screen_active = SCREEN_HELP;
    uint8_t text[HELP_TEXT_SIZE];
    int count = read_help_text(file, text);
    fclose(file);

    open_box box = open_box_over(1, x, y, x + SAVE_WIDTH - 1, y + SAVE_HEIGHT - 1);
    draw_help_box(x, y, text, count);
    mouse(MOUSE_SHOW);

    help_state state = {1, 0};
    while (state.open == 1) {
        int16_t received = screen_pass(HELP_SCREEN, state);
        if (received > 1)
            state.result = received;
    }

    // The rows under the shadow were never drawn on: only the box and its shadow go back.
    box.y1 = y + RESTORE_HEIGHT - 1;
    close_box(box);
    setcursortype(CURSOR_UNDERLINE);
    screen_active = previous_screen;
    return state.result;
}
