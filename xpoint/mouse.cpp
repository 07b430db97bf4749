// The mouse on the crosspoint display: the labels of the crosspoint under the pointer, and the
// regions a left-button press acts on (function bar, input header, output names, the grid).
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

namespace {

// The crosspoint under the pointer, from the reverse column and row rules; 0 over a separator
// or an input the page does not have.
int crosspoint_at(int x, int y, int* input, int* output, int* col, int* row)
{
    *col = x / 8 + 1;
    *row = y / 8 + 1;
    int d = xpoint_offset(*col);
    if (d < 0 || *col > last_input_column())
        return 0;
    *input = in_page + d;
    *output = *row - GRID_FIRST_ROW + out_page;
    return 1;
}

// A press on the grid selects the crosspoint; the take is made with T or the Take button.
void select_pressed(xpoint_state& s)
{
    int input, output, col, row;
    if (!crosspoint_at(m3, m4, &input, &output, &col, &row))
        return;
    s.sel_input = input;
    s.sel_output = output;
    s.cur_col = col;
    s.cur_row = row;
    show_labels(s);
}

// One group, tested in order: the first region that holds the pointer acts on the press.
const click_region<xpoint_state> regions[] = {
    {0, 96, 184, PIXEL_END, take_selected},            // Take, columns 1-13 of rows 24-25
    {112, 200, 184, PIXEL_END, nothing},               // blank button, columns 15-26
    {216, 296, 184, PIXEL_END, next_input_page},       // Input Page, columns 28-38
    {312, 344, 184, PIXEL_END, previous_output_page},  // Outs -, columns 40-44
    {345, 376, 184, PIXEL_END, next_output_page},      // Outs +, columns 45-48
    {392, 424, 184, PIXEL_END, help_only},             // Help, columns 50-54
    {425, 536, 184, PIXEL_END, nothing},               // blank button, columns 55-68
    {600, PIXEL_END, 184, PIXEL_END, leave_screen},    // Menu, columns 76-80
    {104, 616, 24, 32, next_input_page},               // input header, rows 4-5
    {16, 80, 48, 104, previous_output_page},           // output names, rows 7-14
    {16, 80, 112, 168, next_output_page},              // output names, rows 15-22
    {104, 616, 48, 168, select_pressed},               // the grid
};

}  // namespace

std::span<const click_region<xpoint_state>> xpoint_regions()
{
    return regions;
}

void show_mouse_position(xpoint_state& s)
{
    int input, output, col, row;
    if (!crosspoint_at(m3, m4, &input, &output, &col, &row))
        return;
    int cursor_x = wherex(), cursor_y = wherey();
    put_labels(input, output);
    gotoxy(cursor_x, cursor_y);
    s.last_x = m3;
    s.last_y = m4;
}

void do_mouse_xpoint(xpoint_state& s)
{
    dispatch_click(regions, m3, m4, s);
    wait_for_release();
}
