// The mouse in the pushbutton editor: a press on a grid cell moves the cursor there, the legend's
// fields do what their keys do, and the output and template numbers of the header open a typed
// number entry. Nothing happens while a number entry of the editor is open.
#include <cstdio>

#include "buttons/actions.h"
#include "buttons/edbutens.h"
#include "buttons/layout.h"
#include "buttons/screen.h"
#include "buttons/tables.h"
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

// A press on a cell's area puts the cursor on its label; the page stays.
void select_cell(button_editor& ed)
{
    int col = m3 / 8 + 1, row = m4 / 8 + 1;
    int c = (col - 4) / 9, r = (row - 3) / 3;
    ed.button = int16_t(GRID_COLUMNS * r + c + ed.start);
    gotoxy(cell_x(c), cell_y(r));
}

// A typed number in a header field: the digits held (at most width, the last one replaced by
// any further digit), and the result once Enter or ESC ends it.
struct typed_entry {
    int width, top;
    int held;
    char digits[4];
    int result;  // -1 while typing
};

void entry_digit(typed_entry& e, int key)
{
    if (e.held >= e.width)
        return;
    xpos = int16_t(wherex());
    ypos = int16_t(wherey());
    if (e.held == 0) {
        put_repeated(xpos, ypos, LIGHTRED, BLUE, ' ', e.width);
        gotoxy(xpos, ypos);
    }
    char echo[2] = {char(key), 0};
    put_text_at(wherex(), ypos, LIGHTRED, BLUE, echo);
    e.digits[e.held++] = char(key);
    if (e.held == e.width) {
        gotoxy(wherex() - 1, ypos);
        e.held--;
    }
}

void entry_enter(typed_entry& e)
{
    if (e.digits[0] != 0)
        e.result = typed_number_value(e.digits, e.top);
}

void entry_escape(typed_entry& e)
{
    e.result = NO_NUMBER;
}

const screen_key<typed_entry> ENTRY_KEYS[] = {
    {'0', '9', entry_digit},
    {KEY_ENTER, entry_enter},
    {KEY_ESC, entry_escape},
};

// The entry's loop keeps the receive and server-file pumps going; neither the tick nor the
// mouse is looked at.
int typed_number(int field_x, int width, int top)
{
    gotoxy(field_x, HEADER_ROW);
    textcolor(YELLOW);
    textbackground(BLUE);
    mouse(MOUSE_HIDE);
    typed_entry e = {width, top, 0, {}, -1};
    while (e.result < 0) {
        polling_pass(PASS_SERVER_FILES);
        int key = read_key() & 0xFF;
        if (key != 0)
            dispatch_key<typed_entry>(ENTRY_KEYS, key, e);
    }
    mouse(MOUSE_SHOW);
    return e.result;
}

void put_field_number(int x, int fg, const char* format, int value)
{
    char number[16];
    snprintf(number, sizeof number, format, value);
    mouse(MOUSE_HIDE);
    put_text_at(x, HEADER_ROW, fg, BLUE, number);
    mouse(MOUSE_SHOW);
}

void type_output(button_editor& ed)
{
    int cursor_x = wherex(), cursor_y = wherey();
    put_field_number(OUTPUT_FIELD_X, LIGHTRED, "%03d", ed.output + 1);
    int chosen = mouse_select_output();
    if (chosen == NO_NUMBER) {
        put_field_number(OUTPUT_FIELD_X, YELLOW, "%03d", ed.output + 1);
        gotoxy(cursor_x, cursor_y);
        return;
    }
    show_output_from_top(ed, chosen);
    wait_for_release();
}

void type_template(button_editor& ed)
{
    int cursor_x = wherex(), cursor_y = wherey();
    put_field_number(TEMPLATE_FIELD_X, LIGHTRED, "%02d", ed.templ + 1);
    int chosen = mouse_select_template();
    if (chosen == NO_NUMBER) {
        mouse(MOUSE_HIDE);
        put_repeated(TEMPLATE_FIELD_X, HEADER_ROW, YELLOW, BLUE, ' ', 3);
        mouse(MOUSE_SHOW);
        put_field_number(TEMPLATE_FIELD_X, YELLOW, "%02d", ed.templ + 1);
        gotoxy(cursor_x, cursor_y);
        return;
    }
    ed.start = 0;
    use_template(ed, chosen);
    wait_for_release();
}

// Pixel regions in the order they are tested; the first that holds the press acts. A second
// action of nothing means the press is over only once the button is up. The rules between the
// cells take the press and do nothing.
enum { LEGEND_Y = 184, HEADER_Y = 120, GRID_Y0 = 24, GRID_Y1 = 104 };
const click_region<button_editor> REGIONS[] = {
    {32, 592, 40, 40, nothing<button_editor>},  // the rules of rows 6, 9 and 12
    {32, 592, 64, 64, nothing<button_editor>},
    {32, 592, 88, 88, nothing<button_editor>},
    {96, 96, GRID_Y0, GRID_Y1, nothing<button_editor>},  // the rules of columns 13, 22 ... 67
    {168, 168, GRID_Y0, GRID_Y1, nothing<button_editor>},
    {240, 240, GRID_Y0, GRID_Y1, nothing<button_editor>},
    {312, 312, GRID_Y0, GRID_Y1, nothing<button_editor>},
    {384, 384, GRID_Y0, GRID_Y1, nothing<button_editor>},
    {456, 456, GRID_Y0, GRID_Y1, nothing<button_editor>},
    {528, 528, GRID_Y0, GRID_Y1, nothing<button_editor>},
    {32, 592, GRID_Y0, GRID_Y1, select_cell, nothing<button_editor>},         // the cells, columns 5-75
    {0, 48, LEGEND_Y, PIXEL_END, previous_template, nothing<button_editor>},  // "<CTL>PG UP/DN"
    {64, 112, LEGEND_Y, PIXEL_END, next_template, nothing<button_editor>},
    {128, 160, LEGEND_Y, PIXEL_END, previous_output, nothing<button_editor>},  // "PG UP/DN"
    {176, 208, LEGEND_Y, PIXEL_END, next_output, nothing<button_editor>},
    {152, 296, HEADER_Y, HEADER_Y, type_output},                            // the output's number and label
    {392, 432, HEADER_Y, HEADER_Y, type_template},                          // the template number
    {224, 296, LEGEND_Y, PIXEL_END, open_picker, nothing<button_editor>},   // "SPACE BAR"
    {312, 352, LEGEND_Y, PIXEL_END, show_help, nothing<button_editor>},     // "F1"
    {368, 408, LEGEND_Y, PIXEL_END, save_file},                             // "F5"
    {424, 464, LEGEND_Y, PIXEL_END, load_file},                             // "F6"
    {480, 520, LEGEND_Y, PIXEL_END, send_buttons, nothing<button_editor>},  // "F7"
    {576, 640, LEGEND_Y, PIXEL_END, leave_editor},                          // "ESC"
};

}  // namespace

int mouse_select_output()
{
    return typed_number(OUTPUT_FIELD_X, 3, CHANNELS - 1);
}

int mouse_select_template()
{
    return typed_number(TEMPLATE_FIELD_X, 2, TEMPLATES - 1);
}

void do_mouse_buttons(button_editor& ed)
{
    if (ed.chrs == 0)
        dispatch_click<button_editor>(REGIONS, m3, m4, ed);
}
