// The alpha editor: one side's labels, 34 channels a page in two columns of 17 rows, a bar on the
// selected channel whose label is overtyped in place, the selected channel's note beside it, and
// the keys and legend that print, save, load, send and search the labels.
#pragma once
#include <cstdint>

#include "shell/image/image.h"

typedef char (*alpha_table_t)[ALPHA_SLOT];

// The editor's state while it is open. The bar's row and cell are where the cursor stands: the
// cursor always rests on the character being edited, on the bar's row.
struct alpha_editor {
    alpha_table_t alpha_table;  // input_alphas or output_alphas
    int16_t inout;              // 0 inputs, 1 outputs
    int16_t alpha;              // the selected channel, 0 to 255
    int16_t chars;              // the cursor's character in the label, 0 to 7
    int16_t loop;               // 1 while the editor runs
};

enum {
    TABLE_FIRST_ROW = 5,
    TABLE_LAST_ROW = 21,
    LAST_PAGE_TOP = 222,
    LEFT_LABEL_COLUMN = 10,
    RIGHT_LABEL_COLUMN = 32,
    NOTES_X = 49,
    NOTES_Y = 7,
    ALPHA_BOX_X = 43,
    ALPHA_BOX_Y = 17
};

// Runs the editor on the table (inout 0 inputs, 1 outputs) until Esc or the "Menu" legend, then
// hides the cursor and redraws the main menu.
void edit_alphas(alpha_table_t alpha_table, int inout);
// Main-menu items 1 and 2.
void edit_input_alphas();
void edit_output_alphas();

// Draws the whole screen with the first page and the bar on channel 1.
void alpha_screen(int inout, alpha_table_t alpha_table);
// Draws table row y with the pair holding channel alpha in normal colours.
void normal_bar(int y, int alpha, alpha_table_t alpha_table);
// Draws table row y with alpha's cell highlighted; the cursor ends on its label's first character.
void hilite_bar(int y, int alpha, alpha_table_t alpha_table);
// Draws rows 5 to 21 in normal colours with the pairs from the even channel top on.
void draw_page(int top, alpha_table_t alpha_table);
// The label's file-name field on the notes panel (12 cells, yellow on blue).
void show_file_name(const char* name);
// The column of the label's first character for channel alpha (left cell even, right cell odd).
int label_column(int alpha);

// Moves the bar to the other cell of its row; chars becomes 0.
void do_tab(int16_t& alpha, int16_t& chars, alpha_table_t alpha_table);
// Acts on a left-button press at the mouse state last read: the table's bands and cells, then the
// legend's keys and the notes panel, at most one of each.
void do_mouse_alphas(alpha_editor& editor);
// Runs the search box and, when a label matched, moves the page and the bar to it (the cursor on
// its first character). Result 1 when a label matched, 0 when nothing changed.
int do_search(alpha_table_t alpha_table, int16_t& alpha);

// The editor's actions, shared by its keys and its legend.
void alpha_leave(alpha_editor& editor);
void alpha_help(alpha_editor& editor);
void alpha_notes(alpha_editor& editor);
void alpha_print(alpha_editor& editor);
void alpha_save(alpha_editor& editor);
void alpha_load(alpha_editor& editor);
void alpha_send(alpha_editor& editor);
void alpha_search(alpha_editor& editor);
void alpha_tab(alpha_editor& editor);
void alpha_page_up(alpha_editor& editor);
void alpha_page_down(alpha_editor& editor);
void alpha_up(alpha_editor& editor);
void alpha_down(alpha_editor& editor);
void alpha_home(alpha_editor& editor);
void alpha_end(alpha_editor& editor);
void alpha_left(alpha_editor& editor);
void alpha_right(alpha_editor& editor);
// Labels from the frame arrived: the page in view again, the bar and the cursor where they were.
void alpha_show_received(alpha_editor& editor);
// Editing in place: the label keeps its 8 characters through every edit.
void alpha_overtype(alpha_editor& editor, int key);
void alpha_backspace(alpha_editor& editor);
void alpha_delete(alpha_editor& editor);
