// The mouse on the crosspoint display: the labels of the crosspoint under the pointer, and the
// regions a left-button press acts on (function bar, input header, output names, the grid).
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/toolkit.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

// The crosspoint under the pointer, from the reverse column and row rules; 0 over a separator
// or an input the page does not have.
static int crosspoint_at(int x, int y, int* input, int* output, int* col, int* row)
{
    *col = x / 8 + 1;
    *row = y / 8 + 1;
    int d = xpoint_offset(*col);
    if (d < 0 || *col > last_input_column()) return 0;
    *input = in_page + d;
    *output = *row - GRID_FIRST_ROW + out_page;
    return 1;
}

void show_mouse_position(int* last_x, int* last_y)
{
    int input, output, col, row;
    if (!crosspoint_at(m3, m4, &input, &output, &col, &row)) return;
    int cursor_x = wherex(), cursor_y = wherey();
    put_labels(input, output);
    gotoxy(cursor_x, cursor_y);
    *last_x = m3;
    *last_y = m4;
}

// A press on the grid selects the crosspoint; the take is made with T or the Take button.
static void select_pressed(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    int input, output, col, row;
    if (!crosspoint_at(m3, m4, &input, &output, &col, &row)) return;
    *sel_input = input;
    *sel_output = output;
    *cur_col = col;
    *cur_row = row;
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

// Pixel regions, inclusive; the first that holds the pointer acts.
struct xpoint_region {
    int x0, x1, y0, y1;
    xpoint_action action;
};
enum { ANY = 0x7FFF };
static const xpoint_region regions[] = {
    {0, 96, 184, ANY, take_selected},           // Take, columns 1-13 of rows 24-25
    {112, 200, 184, ANY, no_action},            // blank button, columns 15-26
    {216, 296, 184, ANY, next_input_page},      // Input Page, columns 28-38
    {312, 344, 184, ANY, previous_output_page}, // Outs -, columns 40-44
    {345, 376, 184, ANY, next_output_page},     // Outs +, columns 45-48
    {392, 424, 184, ANY, help_only},            // Help, columns 50-54
    {425, 536, 184, ANY, no_action},            // blank button, columns 55-68
    {600, ANY, 184, ANY, leave_screen},         // Menu, columns 76-80
    {104, 616, 24, 32, next_input_page},        // input header, rows 4-5
    {16, 80, 48, 104, previous_output_page},    // output names, rows 7-14
    {16, 80, 112, 168, next_output_page},       // output names, rows 15-22
    {104, 616, 48, 168, select_pressed},        // the grid
};

void do_mouse_xpoint(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    for (const xpoint_region& region : regions) {
        if (m3 >= region.x0 && m3 <= region.x1 && m4 >= region.y0 && m4 <= region.y1) {
            region.action(run, sel_input, sel_output, cur_col, cur_row);
            break;
        }
    }
    wait_for_release();
}
