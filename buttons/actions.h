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
// ed.templ becomes the output's template again: a button tables report may have given the output
// another one, and the presses and typed numbers of a pass go into the one it uses now.
void follow_template(button_editor& ed);
// The output's template becomes templ; the page in view of it is shown.
void use_template(button_editor& ed, int templ);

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
