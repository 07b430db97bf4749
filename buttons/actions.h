// What the keys and the legend's click regions do in the pushbutton editor. Every action works on
// the editor's state and decides for itself whether it applies (most do nothing while a number
// entry is open).
#pragma once

#include "buttons/edbutens.h"

typedef void (*button_action)(button_editor& ed);

// Shows output n from the page in view (PgUp, PgDn, Home, End and the legend's arrows).
void select_output(button_editor& ed, int n);
// Shows output n on page 1 with the cursor on PB01 (a typed output number, a load).
void show_output_from_top(button_editor& ed, int n);
// The output's template becomes templ; the page in view of it is shown.
void use_template(button_editor& ed, int templ);
// Tables from the frame arrived: the header, the page in view of the output's template and the
// outputs list again, the cursor on its cell and an open number entry's digits kept.
void show_received_tables(button_editor& ed);

void previous_output(button_editor& ed);
void next_output(button_editor& ed);
void first_output(button_editor& ed);
void last_output(button_editor& ed);
void previous_template(button_editor& ed);
void next_template(button_editor& ed);
void move_up(button_editor& ed);
void move_down(button_editor& ed);
void move_left(button_editor& ed);
void move_right(button_editor& ed);
void type_digit(button_editor& ed, int digit);
void enter_number(button_editor& ed);
void cancel_or_leave(button_editor& ed);
void open_picker(button_editor& ed);
void show_help(button_editor& ed);
void save_file(button_editor& ed);
void load_file(button_editor& ed);
void send_buttons(button_editor& ed);
void leave_editor(button_editor& ed);
