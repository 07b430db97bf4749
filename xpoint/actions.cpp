// The crosspoint display's actions, shared by the key map and the mouse regions. The cursor moves
// only within the page shown; paging puts the selection back on the page's first crosspoint.
#include "xpoint/actions.h"

#include "link/serial.h"
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/help_box.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

namespace {

int labels_input, labels_output;  // whose labels put_labels showed last

}  // namespace

void put_labels(int input, int output)
{
    labels_input = input;
    labels_output = output;
    mouse(MOUSE_HIDE);
    put_text_field(3, 4, YELLOW, BLUE, input_alphas[input], ALPHA_SLOT - 1);
    put_text_field(3, 5, YELLOW, BLUE, output_alphas[output], ALPHA_SLOT - 1);
    mouse(MOUSE_SHOW);
}

void show_received_labels()
{
    int x = wherex(), y = wherey();
    put_labels(labels_input, labels_output);
    gotoxy(x, y);
}

void show_labels(const xpoint_state& s)
{
    put_labels(s.sel_input, s.sel_output);
    gotoxy(s.cur_col, s.cur_row);
}

static void reset_cursor(xpoint_state& s)
{
    s.sel_input = in_page;
    s.sel_output = out_page;
    s.cur_col = GRID_FIRST_COLUMN;
    s.cur_row = GRID_FIRST_ROW;
    put_crosspoints();
}

void take_selected(xpoint_state& s)
{
    send_take(s.sel_output, s.sel_input);
}

void next_input_page(xpoint_state& s)
{
    in_page = in_page == LAST_INPUT_PAGE ? 0 : in_page + INPUTS_PER_PAGE;
    reset_cursor(s);
}

void previous_output_page(xpoint_state& s)
{
    out_page = out_page == 0 ? LAST_OUTPUT_PAGE : out_page - OUTPUTS_PER_PAGE;
    reset_cursor(s);
}

void next_output_page(xpoint_state& s)
{
    out_page = out_page == LAST_OUTPUT_PAGE ? 0 : out_page + OUTPUTS_PER_PAGE;
    reset_cursor(s);
}

void cursor_up(xpoint_state& s)
{
    if (s.cur_row > GRID_FIRST_ROW) {
        s.cur_row--;
        s.sel_output--;
    }
    show_labels(s);
}

void cursor_down(xpoint_state& s)
{
    if (s.cur_row < GRID_LAST_ROW) {
        s.cur_row++;
        s.sel_output++;
    }
    show_labels(s);
}

void cursor_left(xpoint_state& s)
{
    if (s.cur_col > GRID_FIRST_COLUMN) {
        s.cur_col--;
        if (xpoint_offset(s.cur_col) < 0)
            s.cur_col--;
        s.sel_input--;
    }
    show_labels(s);
}

void cursor_right(xpoint_state& s)
{
    if (s.cur_col < last_input_column()) {
        s.cur_col++;
        if (xpoint_offset(s.cur_col) < 0)
            s.cur_col++;
        s.sel_input++;
    }
    show_labels(s);
}

void cursor_home(xpoint_state& s)
{
    s.cur_col = GRID_FIRST_COLUMN;
    s.sel_input = in_page;
    show_labels(s);
}

void cursor_end(xpoint_state& s)
{
    s.cur_col = last_input_column();
    s.sel_input = in_page + xpoint_offset(s.cur_col);
    show_labels(s);
}

// The display draws no take while the help box is up: once it has closed the page's rows come
// back from the current map, with the cursor on the selection. New button tables (F1 only)
// redraw the whole grid.
static void show_help(xpoint_state& s, bool grid_on_new_buttons)
{
    if (display_help(10, 3, "xpoint.hlp") == RX_BUTTONS && grid_on_new_buttons) {
        put_crosspoints();
        show_labels(s);
        return;
    }
    put_grid_marks();
    gotoxy(s.cur_col, s.cur_row);
}

void help_redraw(xpoint_state& s)
{
    show_help(s, true);
}

void help_only(xpoint_state& s)
{
    show_help(s, false);
}

static void put_fake_tally_marker(const char* marker, const xpoint_state& s)
{
    mouse(MOUSE_HIDE);
    put_text_at(79, 1, RED, BLUE, marker);
    mouse(MOUSE_SHOW);
    gotoxy(s.cur_col, s.cur_row);
}

void fake_tally_on(xpoint_state& s)
{
    fake_tally = 1;
    put_fake_tally_marker("*", s);
}

void fake_tally_off(xpoint_state& s)
{
    fake_tally = 0;
    put_fake_tally_marker(" ", s);
}

void leave_screen(xpoint_state& s)
{
    s.run = 0;
}
