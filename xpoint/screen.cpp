// The crosspoint display's picture: the shaded frame, the title, the function bar and the grid of
// 60 inputs by 16 outputs with its rulers, group numbers, output names and the "X" of every
// routed crosspoint on the page; and the row a reported take redraws.
#include <cstring>

#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/toolkit.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

// Code page 437 line and shade characters.
#define SHADE "\xB0"
#define VL "\xB3"
#define HL "\xC4"
#define TL "\xDA"
#define TR "\xBF"
#define BL "\xC0"
#define BR "\xD9"
#define TEE_DOWN "\xC2"
#define TEE_UP "\xC1"
#define TEE_RIGHT "\xC3"
#define TEE_LEFT "\xB4"
#define H5 HL HL HL HL HL
#define H10 H5 H5

static const char title[] = " DYNAMIC CROSSPOINT DISPLAY SCREEN ";

// The function bar: separators on row 24 and row 25 (one cell short, so that the last screen
// cell is never written), captions, and the key names in red.
static const char bar_separators[] =
    "             " VL "            " VL "           " VL "         " VL "     " VL
    "             " VL "     " VL "     ";
static const screen_text function_bar[] = {
    {2, 25, DARKGRAY, LIGHTGRAY, "Take Xpoint"},
    {15, 25, DARKGRAY, LIGHTGRAY, "           "},
    {28, 25, DARKGRAY, LIGHTGRAY, "Input Page"},
    {40, 25, DARKGRAY, LIGHTGRAY, "Outs -/+"},
    {50, 25, DARKGRAY, LIGHTGRAY, "Help"},
    {56, 25, DARKGRAY, LIGHTGRAY, "            "},
    {70, 25, DARKGRAY, LIGHTGRAY, "Move"},
    {76, 25, DARKGRAY, LIGHTGRAY, "Menu"},
    {2, 24, RED, LIGHTGRAY, "(T)ake"},
    {15, 24, RED, LIGHTGRAY, "         "},
    {28, 24, RED, LIGHTGRAY, "TAB"},
    {40, 24, RED, LIGHTGRAY, "Pg Up/Dn"},
    {50, 24, RED, LIGHTGRAY, "F1"},
    {56, 24, RED, LIGHTGRAY, "  "},
    {70, 24, RED, LIGHTGRAY, "\x1A\x1B\x18\x19"},
    {76, 24, RED, LIGHTGRAY, "ESC"},
};

// The grid's frame, the input header's group dividers and the label box.
static const char header_dividers[] =
    VL "         " VL "          " VL "          " VL "          " VL "          " VL
    "           " VL SHADE;
static const char header_bottom[] =
    TEE_RIGHT HL HL HL HL HL HL HL HL HL TEE_UP H10 TEE_UP H10 TEE_UP H10 TEE_UP H10 TEE_UP
    H10 HL TEE_LEFT SHADE;
// An empty grid row between its frame lines, from GRID_FIRST_COLUMN: dashes split into the groups.
#define GRID_DASHES "--------- ---------- ---------- ---------- ---------- -----------"
static const char grid_row[] =
    SHADE "           " VL GRID_DASHES VL SHADE;
static const char grid_bottom[] =
    SHADE "           " BL H10 H10 H10 H10 H10 H10 H5 BR SHADE;
static const screen_text grid_frame[] = {
    {13, 4, LIGHTGRAY, BLUE, header_dividers},
    {13, 5, LIGHTGRAY, BLUE, header_dividers},
    {13, 6, LIGHTGRAY, BLUE, header_bottom},
};
static const screen_text label_box[] = {
    {2, 2, LIGHTGRAY, BLUE, "User Alphas"},
    {2, 3, LIGHTGRAY, BLUE, TL HL HL HL HL HL HL HL HL TR},
    {2, 4, LIGHTGRAY, BLUE, VL "        " VL},
    {2, 5, LIGHTGRAY, BLUE, VL "        " VL},
    {2, 6, LIGHTGRAY, BLUE, BL HL HL HL HL HL HL HL HL BR},
};

// The ruler over the input numbers and the group numbers of each input page.
struct input_page_header {
    const char* ruler;
    const char* numbers[7];
    const char* last_digits[6];
};
static const int number_columns[7] = {14, 24, 35, 46, 57, 68, 76};
static const int digit_columns[6] = {14, 24, 35, 46, 57, 68};
#define RULER_MIDDLE "    " HL HL HL HL HL HL TR
#define RULER_TAIL "    " HL HL HL "    " TR SHADE
static const input_page_header page_headers[] = {
    {TL "  " HL HL HL HL HL HL HL TR "   " HL HL HL HL HL HL HL TR "   " HL HL HL HL HL HL HL TR
        "   " HL HL HL HL HL HL HL TR "   " HL HL HL HL HL HL HL TR "   " HL HL HL HL "    " TR SHADE,
     {"1", "10", "20", "30", "40", "50", "60"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {TL "   " HL HL HL HL HL HL TR "   " HL HL HL HL HL HL HL TR "   " HL HL HL HL HL HL HL TR
        "   " HL HL HL HL HL HL HL TR RULER_MIDDLE RULER_TAIL,
     {"60", "70", "80", "90", "100", "110", "120"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {TL "    " HL HL HL HL HL TR RULER_MIDDLE RULER_MIDDLE RULER_MIDDLE RULER_MIDDLE RULER_TAIL,
     {"120", "130", "140", "150", "160", "170", "180"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {TL "    " HL HL HL HL HL TR RULER_MIDDLE RULER_MIDDLE RULER_MIDDLE RULER_MIDDLE RULER_TAIL,
     {"180", "190", "200", "210", "220", "230", "240"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {TL "    " HL HL HL HL HL TR "    " HL HL HL HL HL HL TEE_DOWN H10 TEE_DOWN H10 TEE_DOWN
        H10 TEE_DOWN H10 HL TR SHADE,
     {"240", "250"},
     {"123456789", "0123456"}},
};

static void put_page_header()
{
    const input_page_header& header = page_headers[in_page / INPUTS_PER_PAGE];
    textcolor(LIGHTGRAY);
    gotoxy(13, 3);
    cputs(header.ruler);
    for (int i = 0; i < 7 && header.numbers[i]; i++) {
        gotoxy(number_columns[i], 3);
        cputs(header.numbers[i]);
    }
    textcolor(LIGHTCYAN);
    for (int i = 0; i < 6 && header.last_digits[i]; i++) {
        gotoxy(digit_columns[i], 5);
        cputs(header.last_digits[i]);
    }
}

void put_crosspoints()
{
    mouse(MOUSE_HIDE);
    textbackground(BLUE);
    draw_texts(grid_frame, sizeof grid_frame / sizeof grid_frame[0]);
    textcolor(LIGHTGRAY);
    textbackground(BLUE);
    for (int row = GRID_FIRST_ROW; row <= GRID_LAST_ROW; row++) {
        gotoxy(1, row);
        cputs(grid_row);
    }
    gotoxy(1, GRID_LAST_ROW + 1);
    cputs(grid_bottom);
    put_page_header();

    textcolor(WHITE);
    for (int k = 0; k < OUTPUTS_PER_PAGE; k++) {
        gotoxy(5, GRID_FIRST_ROW + k);
        cprintf("Out %02d", out_page + k + 1);
    }
    draw_texts(label_box, sizeof label_box / sizeof label_box[0]);

    textcolor(LIGHTGREEN);
    textbackground(BLUE);
    for (int k = 0; k < OUTPUTS_PER_PAGE; k++) {
        int column = xpoint_column(outputs[out_page + k] - in_page);
        if (column < 0) continue;
        gotoxy(column, GRID_FIRST_ROW + k);
        cputs("X");
    }
    put_labels(in_page, out_page);
    gotoxy(GRID_FIRST_COLUMN, GRID_FIRST_ROW);
    mouse(MOUSE_SHOW);
}

void xpoint_screen()
{
    mouse(MOUSE_HIDE);
    textcolor(LIGHTGRAY);
    textbackground(BLUE);
    for (int row = 1; row <= 6; row++) {
        gotoxy(1, row);
        for (int column = 1; column <= 80; column++)
            putch(row <= 2 || column == 1 ? 0xB0 : ' ');
    }
    mouse(MOUSE_SHOW);
    put_crosspoints();

    mouse(MOUSE_HIDE);
    put_text_at(30, 1, WHITE, BLUE, title);
    textcolor(DARKGRAY);
    textbackground(LIGHTGRAY);
    gotoxy(1, 24);
    cputs(bar_separators);
    char last_row[sizeof bar_separators - 1];
    std::memcpy(last_row, bar_separators, sizeof last_row - 1);
    last_row[sizeof last_row - 1] = '\0';
    gotoxy(1, 25);
    cputs(last_row);
    draw_texts(function_bar, sizeof function_bar / sizeof function_bar[0]);
    gotoxy(GRID_FIRST_COLUMN, GRID_FIRST_ROW);
    mouse(MOUSE_SHOW);
}

void show_reported_take(uint8_t input, uint8_t output)
{
    if (screen_active != SCREEN_XPOINT_MAP || output < out_page || output > out_page + OUTPUTS_PER_PAGE - 1)
        return;
    int row = output - out_page + GRID_FIRST_ROW;
    int x = wherex(), y = wherey();
    mouse(MOUSE_HIDE);
    textbackground(BLUE);
    textcolor(LIGHTGRAY);
    gotoxy(GRID_FIRST_COLUMN, row);
    cputs(GRID_DASHES);
    gotoxy(x, y);
    mouse(MOUSE_SHOW);
    if (input < in_page || input > in_page + INPUTS_PER_PAGE - 1)
        return;
    mouse(MOUSE_HIDE);
    textbackground(BLUE);
    textcolor(LIGHTGREEN);
    gotoxy(xpoint_column(input - in_page), row);
    cputs("X");
    mouse(MOUSE_SHOW);
    gotoxy(x, y);
}
