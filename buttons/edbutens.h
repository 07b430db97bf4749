// The pushbutton editor ("EDIT PUSHBUTTON TABLES", main-menu item 3). The operator sees one
// output at a time: its number and label, the template its panel buttons follow, one page of 32
// of that template's buttons with the input each selects, and the outputs that share the
// template. PgUp / PgDn / Home / End step through the outputs, Ctrl+PgUp / Ctrl+PgDn change the
// output's template, the arrows move over the buttons, digits and Enter assign an input by its
// number, Space opens the input picker; F5 saves and F6 loads a button file, F7 sends the
// buttons to the controller, ESC goes back to the main menu. The mouse does the same on the
// grid, the header fields and the key legend.
#pragma once
#include <cstdint>

#include "shell/image/image.h"

// The editor's state while it is open. templ is the template of the output shown, a copy of its
// output_button_templates entry; button the button under the cursor (start + 8 x grid row + grid
// column); start the first button of the page shown (0 or 32); chrs the digits held by an open
// number entry (0: none open), str1 those digits; run 1 while the editor runs; shown the tables
// the screen shows.
// What the editor shows comes from three tables the frame may send while it is up: the counts of
// each received when it was last drawn.
struct shown_tables {
    uint16_t buttons, input_alphas, output_alphas;
    bool operator==(const shown_tables&) const = default;
};

struct button_editor {
    int16_t output;
    int16_t templ;
    int16_t start;
    int16_t button;
    int16_t chrs;
    char str1[4];
    int16_t run;
    shown_tables shown;
};

// Runs the editor from output 001, page 1, until ESC or a click on "Menu"; then the main menu
// is drawn again.
void edit_buttons();
// The static screen, with output 001 and its label in the header.
void draw_button_screen();
// The 32 cells of one page of a template and the template number; the cursor ends on the first
// cell, in the normal shape.
void put_buttons(int templ, int start);
// The box of outputs that use the template, the given output first; the cursor stays.
void show_outputs(int templ, int output);

// The editor's press handler: acts on the first region under the pointer (none while a number
// entry is open).
void do_mouse_buttons(button_editor& ed);
// Typed numbers in the header's template and output fields: the index chosen (0 to 63, 0 to
// 255), or 1000 when given up with ESC.
int mouse_select_template();
int mouse_select_output();

// The input picker over the editor: on Enter the highlighted input goes into the button and its
// cell (at the cursor position found on entry) is drawn again; ESC changes nothing, and so does
// Enter after button tables arrived while the picker was up.
void pick_input(int templ, int button);
// The picker's frame and shadow at (x, y), and one of its rows: the pair of inputs that holds
// alpha, plain or with alpha's half highlighted (the cursor then ends on its label).
void draw_alpha_pick(int x, int y);
void norm_bar(int x, int y, int alpha, const char (*alpha_table)[ALPHA_SLOT]);
void hi_bar(int x, int y, int alpha, const char (*alpha_table)[ALPHA_SLOT]);

// F5 and F6: a button file under a typed name. A save shows the name in the header's "FILE("
// field once the whole file is written; a load replaces both tables and shows the name there.
// Failures show the file error box and change nothing. restore_buttons' result: 1 when the
// tables were loaded (the caller shows them), 0 when not.
void save_buttons();
int restore_buttons();
// F7: the progress box at (x, y) while the button download goes out. The caller saves and
// restores the rectangle under the box (x to x + 36, y to y + 3). Result 1 when every byte was
// taken by the line; 0 when the line stopped taking bytes, after the message box that says so.
int transmit_buttons(int x, int y);
