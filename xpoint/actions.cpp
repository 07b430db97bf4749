// The crosspoint display's actions, shared by the key map and the mouse regions. The cursor moves
// only within the page shown; paging puts the selection back on the page's first crosspoint.
#include "xpoint/actions.h"

#include <cstring>

#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/toolkit.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

// Labels are written as plain text, never as a format: the slot's characters up to its
// terminator, then blanks to the box's 8 cells, so that a short label leaves nothing of the
// label shown before it.
static void put_label(int x, int y, const char* slot)
{
    char text[ALPHA_SLOT];
    std::memset(text, ' ', ALPHA_SLOT - 1);
    std::memcpy(text, slot, strnlen(slot, ALPHA_SLOT - 1));
    text[ALPHA_SLOT - 1] = '\0';
    gotoxy(x, y);
    cputs(text);
}

void put_labels(int input, int output)
{
    mouse(MOUSE_HIDE);
    textbackground(BLUE);
    textcolor(YELLOW);
    put_label(3, 4, input_alphas[input]);
    put_label(3, 5, output_alphas[output]);
    mouse(MOUSE_SHOW);
}

void show_labels(int sel_input, int sel_output, int cur_col, int cur_row)
{
    put_labels(sel_input, sel_output);
    gotoxy(cur_col, cur_row);
}

static void reset_cursor(int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    *sel_input = in_page;
    *sel_output = out_page;
    *cur_col = GRID_FIRST_COLUMN;
    *cur_row = GRID_FIRST_ROW;
    put_crosspoints();
}

void take_selected(int*, int* sel_input, int* sel_output, int*, int*)
{
    send_take(*sel_output, *sel_input);
}

void next_input_page(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    in_page = in_page == LAST_INPUT_PAGE ? 0 : in_page + INPUTS_PER_PAGE;
    reset_cursor(sel_input, sel_output, cur_col, cur_row);
}

void previous_output_page(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    out_page = out_page == 0 ? LAST_OUTPUT_PAGE : out_page - OUTPUTS_PER_PAGE;
    reset_cursor(sel_input, sel_output, cur_col, cur_row);
}

void next_output_page(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    out_page = out_page == LAST_OUTPUT_PAGE ? 0 : out_page + OUTPUTS_PER_PAGE;
    reset_cursor(sel_input, sel_output, cur_col, cur_row);
}

void cursor_up(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    if (*cur_row > GRID_FIRST_ROW) {
        (*cur_row)--;
        (*sel_output)--;
    }
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

void cursor_down(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    if (*cur_row < GRID_LAST_ROW) {
        (*cur_row)++;
        (*sel_output)++;
    }
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

void cursor_left(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    if (*cur_col > GRID_FIRST_COLUMN) {
        (*cur_col)--;
        if (xpoint_offset(*cur_col) < 0) (*cur_col)--;
        (*sel_input)--;
    }
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

void cursor_right(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    if (*cur_col < last_input_column()) {
        (*cur_col)++;
        if (xpoint_offset(*cur_col) < 0) (*cur_col)++;
        (*sel_input)++;
    }
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

void cursor_home(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    *cur_col = GRID_FIRST_COLUMN;
    *sel_input = in_page;
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

void cursor_end(int*, int* sel_input, int* sel_output, int* cur_col, int* cur_row)
{
    *cur_col = last_input_column();
    *sel_input = in_page + xpoint_offset(*cur_col);
    show_labels(*sel_input, *sel_output, *cur_col, *cur_row);
}

// The help viewer is not part of the program yet; F1 and the Help button wait for it.
void help_redraw(int*, int*, int*, int*, int*) {}
void help_only(int*, int*, int*, int*, int*) {}

static void put_fake_tally_marker(const char* marker, int cur_col, int cur_row)
{
    mouse(MOUSE_HIDE);
    put_text_at(79, 1, RED, BLUE, marker);
    mouse(MOUSE_SHOW);
    gotoxy(cur_col, cur_row);
}

void fake_tally_on(int*, int*, int*, int* cur_col, int* cur_row)
{
    fake_tally = 1;
    put_fake_tally_marker("*", *cur_col, *cur_row);
}

void fake_tally_off(int*, int*, int*, int* cur_col, int* cur_row)
{
    fake_tally = 0;
    put_fake_tally_marker(" ", *cur_col, *cur_row);
}

void leave_screen(int* run, int*, int*, int*, int*)
{
    *run = 0;
}

void no_action(int*, int*, int*, int*, int*) {}
