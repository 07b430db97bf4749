// What the keys and the function-bar buttons of the crosspoint display do. Every action works on
// the screen loop's state: the run flag, the selected input and output, the cursor column and row.
#pragma once

typedef void (*xpoint_action)(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);

// Yellow on blue: the label of input at (3, 4) and of output at (3, 5).
void put_labels(int input, int output);
// put_labels for the selection, then the cursor to (cur_col, cur_row).
void show_labels(int sel_input, int sel_output, int cur_col, int cur_row);

void take_selected(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void next_input_page(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void previous_output_page(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void next_output_page(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void cursor_up(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void cursor_down(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void cursor_left(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void cursor_right(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void cursor_home(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void cursor_end(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void help_redraw(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void help_only(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void fake_tally_on(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void fake_tally_off(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void leave_screen(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void no_action(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
