// What the keys and the function-bar buttons of the crosspoint display do. Every action works on
// the screen's state: the run flag, the selected crosspoint and the cursor.
#pragma once
#include <cstdint>

#include "xpoint/grid.h"

struct xpoint_state {
    int16_t run = 1;
    int sel_input = 0, sel_output = 0;                          // indexes 0 to 255
    int cur_col = GRID_FIRST_COLUMN, cur_row = GRID_FIRST_ROW;  // the selected cell
    int last_x = 0, last_y = 0;  // pointer pixels the hover display last showed
    uint16_t labels_received = 0;  // input and output label messages seen, summed
};

// Yellow on blue: the label of input at (3, 4) and of output at (3, 5), 8 cells each.
void put_labels(int input, int output);
// put_labels for the selection, then the cursor to the selected cell.
void show_labels(const xpoint_state& s);
// New labels from the frame: the labels box shows the same crosspoint's labels again.
void show_received_labels();

void take_selected(xpoint_state& s);
void next_input_page(xpoint_state& s);
void previous_output_page(xpoint_state& s);
void next_output_page(xpoint_state& s);
void cursor_up(xpoint_state& s);
void cursor_down(xpoint_state& s);
void cursor_left(xpoint_state& s);
void cursor_right(xpoint_state& s);
void cursor_home(xpoint_state& s);
void cursor_end(xpoint_state& s);
void help_redraw(xpoint_state& s);
void help_only(xpoint_state& s);
void fake_tally_on(xpoint_state& s);
void fake_tally_off(xpoint_state& s);
void leave_screen(xpoint_state& s);
