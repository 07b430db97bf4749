// The pushbutton editor's actions, shared by the key map and the mouse: stepping through outputs,
// changing an output's template, moving over the cells and the number entry that assigns an
// input to the button under the cursor. There is no wrap at either end of anything.
#include "buttons/actions.h"

#include <cstring>

#include "buttons/layout.h"
#include "buttons/screen.h"
#include "buttons/tables.h"
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/help_box.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

const int LAST_OUTPUT = CHANNELS - 1;
const int LAST_TEMPLATE = TEMPLATES - 1;
const int SECOND_PAGE = 32;

void show_page(button_editor& ed)
{
    put_buttons(ed.templ, ed.start);
    show_outputs(ed.templ, ed.output);
    ed.button = ed.start;
}

void clear_entry(button_editor& ed)
{
    memset(ed.str1, 0, sizeof ed.str1);
    ed.chrs = 0;
}

}  // namespace

void select_output(button_editor& ed, int n)
{
    ed.output = int16_t(n);
    ed.templ = output_button_templates[n];
    mouse(MOUSE_HIDE);
    put_output_header(n);
    mouse(MOUSE_SHOW);
    show_page(ed);
}

void show_output_from_top(button_editor& ed, int n)
{
    ed.start = 0;
    select_output(ed, n);
}

void use_template(button_editor& ed, int templ)
{
    ed.templ = int16_t(templ);
    output_button_templates[ed.output] = uint8_t(templ);
    show_page(ed);
}

void show_received_tables(button_editor& ed)
{
    int x = wherex(), y = wherey();
    mouse(MOUSE_HIDE);
    put_output_header(ed.output);
    mouse(MOUSE_SHOW);
    put_buttons(ed.templ, ed.start);
    show_outputs(ed.templ, ed.output);
    if (ed.chrs != 0) {
        // The digits stand from the label's first cell; the cursor is on the next one (on the
        // third digit once three are typed).
        int first = x - ed.chrs;
        mouse(MOUSE_HIDE);
        put_repeated(first, y, YELLOW, BLUE, ' ', LABEL_WIDTH);
        put_text_at(first, y, YELLOW, BLUE, ed.str1);
        mouse(MOUSE_SHOW);
    }
    gotoxy(x, y);
}

void previous_output(button_editor& ed)
{
    if (ed.chrs == 0 && ed.output > 0)
        select_output(ed, ed.output - 1);
}

void next_output(button_editor& ed)
{
    if (ed.chrs == 0 && ed.output < LAST_OUTPUT)
        select_output(ed, ed.output + 1);
}

void first_output(button_editor& ed)
{
    if (ed.chrs == 0 && ed.output > 0)
        select_output(ed, 0);
}

void last_output(button_editor& ed)
{
    if (ed.chrs == 0 && ed.output < LAST_OUTPUT)
        select_output(ed, LAST_OUTPUT);
}

void previous_template(button_editor& ed)
{
    if (ed.chrs == 0 && ed.templ > 0)
        use_template(ed, ed.templ - 1);
}

void next_template(button_editor& ed)
{
    if (ed.chrs == 0 && ed.templ < LAST_TEMPLATE)
        use_template(ed, ed.templ + 1);
}

// The cursor itself tells which cell is selected: each move reads it back from the screen.
void move_down(button_editor& ed)
{
    if (ed.chrs != 0)
        return;
    int x = wherex(), y = wherey();
    if (y < CELL_LAST_Y - 2) {  // rows 5, 8, 11
        gotoxy(x, y + CELL_STEP_Y);
        ed.button += GRID_COLUMNS;
    } else if (y == CELL_LAST_Y && ed.start == 0) {
        ed.start = SECOND_PAGE;
        put_buttons(ed.templ, ed.start);
        ed.button = ed.start;
    }
}

void move_up(button_editor& ed)
{
    if (ed.chrs != 0)
        return;
    int x = wherex(), y = wherey();
    if (y > CELL_FIRST_Y + 1) {  // rows 8, 11, 14
        gotoxy(x, y - CELL_STEP_Y);
        ed.button -= GRID_COLUMNS;
    } else if (y == CELL_FIRST_Y && ed.start == SECOND_PAGE) {
        ed.start = 0;
        put_buttons(ed.templ, ed.start);
        ed.button = ed.start;
    }
}

void move_left(button_editor& ed)
{
    int x = wherex();
    if (ed.chrs == 0 && x > CELL_FIRST_X + 7) {  // not the first column
        gotoxy(x - CELL_STEP_X, wherey());
        ed.button--;
    }
}

void move_right(button_editor& ed)
{
    int x = wherex();
    if (ed.chrs == 0 && x < CELL_LAST_X) {
        gotoxy(x + CELL_STEP_X, wherey());
        ed.button++;
    }
}

// Digits are echoed over the label; a third digit leaves the cursor on itself, so that any
// further digit replaces it.
void type_digit(button_editor& ed, int digit)
{
    int x = wherex(), y = wherey();
    mouse(MOUSE_HIDE);
    if (ed.chrs == 0) {
        put_repeated(x, y, YELLOW, BLUE, ' ', LABEL_WIDTH);
        gotoxy(x, y);
    }
    char echo[2] = {char(digit), 0};
    put_text_at(wherex(), y, YELLOW, BLUE, echo);
    mouse(MOUSE_SHOW);
    ed.str1[ed.chrs++] = char(digit);
    if (ed.chrs == 3) {
        gotoxy(wherex() - 1, y);
        ed.chrs = 2;
    }
}

void enter_number(button_editor& ed)
{
    if (ed.chrs == 0)
        return;
    int x = wherex() - ed.chrs, y = wherey();
    int input = typed_number_value(ed.str1, CHANNELS - 1);
    mouse(MOUSE_HIDE);
    put_cell(x, y, ed.button, input);
    mouse(MOUSE_SHOW);
    button_tables[ed.templ * BUTTONS + ed.button] = uint8_t(input);
    gotoxy(x, y);
    clear_entry(ed);
}

void cancel_or_leave(button_editor& ed)
{
    if (ed.chrs == 0) {
        ed.loop = 0;
        return;
    }
    int x = wherex() - ed.chrs, y = wherey();
    mouse(MOUSE_HIDE);
    put_repeated(x, y, YELLOW, BLUE, ' ', LABEL_WIDTH);
    put_text_field(x, y, WHITE, BLUE, input_alphas[button_tables[ed.templ * BUTTONS + ed.button]],
                   LABEL_WIDTH);
    mouse(MOUSE_SHOW);
    gotoxy(x, y);
    clear_entry(ed);
}

void open_picker(button_editor& ed)
{
    if (ed.chrs == 0)
        pick_input(ed.templ, ed.button);
}

void leave_editor(button_editor& ed)
{
    ed.loop = 0;
}

// The help box puts back what it covered; the cursor and its shape come back with it.
void show_help(button_editor&)
{
    display_help(10, 3, "edbut.hlp");
}

void save_file(button_editor& ed)
{
    if (ed.chrs == 0)
        save_buttons();
}

void load_file(button_editor& ed)
{
    if (ed.chrs == 0)
        restore_buttons(ed);
}

// The send box covers columns 23 to 59 of rows 6 to 9 of the grid; they come back afterwards.
void send_buttons(button_editor& ed)
{
    if (ed.chrs != 0)
        return;
    open_box box =
        open_box_over(1, BOX_X, BOX_Y, BOX_X + int(FILE_BOX_WIDTH) - 1, BOX_Y + int(FILE_BOX_HEIGHT) - 1);
    mouse(MOUSE_SHOW);
    transmit_buttons(BOX_X, BOX_Y);
    close_box(box);
}
