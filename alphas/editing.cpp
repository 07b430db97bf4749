// Moving the bar over the table and editing the selected label in place. The bar's row is the
// cursor's row; every move that changes the channel leaves the cursor on the label's first
// character with chars 0 and shows the new channel's note.
#include <cstring>

#include "alphas/editor.h"
#include "alphas/notes.h"
#include "platform/console.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

enum { LABEL_LAST = ALPHA_SLOT - 2 };

int bar_row()
{
    return wherey();
}

// The page's top channel: the bar's pair stands on the bar's row.
int page_top(const alpha_editor& e)
{
    return (e.alpha & ~1) - 2 * (bar_row() - TABLE_FIRST_ROW);
}

// The page from top with the bar on alpha in row y; chars 0 and the new channel's note.
void show_page(alpha_editor& e, int top, int y)
{
    draw_page(top, e.alpha_table);
    hilite_bar(y, e.alpha, e.alpha_table);
    e.chars = 0;
    read_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}

void show_selection(alpha_editor& e, int y)
{
    hilite_bar(y, e.alpha, e.alpha_table);
    e.chars = 0;
    read_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}

// Redraws the selected label in the bar's colours; the cursor to the character chars.
void redraw_label(const alpha_editor& e)
{
    int y = bar_row();
    mouse(MOUSE_HIDE);
    put_text_field(label_column(e.alpha), y, BLUE, LIGHTGRAY, e.alpha_table[e.alpha], ALPHA_SLOT - 1);
    mouse(MOUSE_SHOW);
    gotoxy(label_column(e.alpha) + e.chars, y);
}

}  // namespace

void alpha_show_received(alpha_editor& e)
{
    int y = bar_row();
    draw_page(page_top(e), e.alpha_table);
    hilite_bar(y, e.alpha, e.alpha_table);
    gotoxy(label_column(e.alpha) + e.chars, y);
}

void alpha_up(alpha_editor& e)
{
    if (e.alpha <= 1)
        return;
    int y = bar_row();
    if (y > TABLE_FIRST_ROW) {
        normal_bar(y, e.alpha, e.alpha_table);
        e.alpha -= 2;
        show_selection(e, y - 1);
        return;
    }
    int top = page_top(e) - 2;
    e.alpha -= 2;
    show_page(e, top, TABLE_FIRST_ROW);
}

void alpha_down(alpha_editor& e)
{
    if (e.alpha >= 254)
        return;
    int y = bar_row();
    if (y < TABLE_LAST_ROW) {
        normal_bar(y, e.alpha, e.alpha_table);
        e.alpha += 2;
        show_selection(e, y + 1);
        return;
    }
    int top = page_top(e) + 2;
    e.alpha += 2;
    for (int row = TABLE_FIRST_ROW; row < TABLE_LAST_ROW; ++row)
        normal_bar(row, top + 2 * (row - TABLE_FIRST_ROW), e.alpha_table);
    show_selection(e, TABLE_LAST_ROW);
}

void alpha_page_up(alpha_editor& e)
{
    if (e.alpha == 0)
        return;
    int target = e.alpha - 2 * (bar_row() - TABLE_FIRST_ROW) - 32;
    e.alpha = int16_t(target < 0 ? 0 : target);
    show_page(e, e.alpha & ~1, TABLE_FIRST_ROW);
}

void alpha_page_down(alpha_editor& e)
{
    if (e.alpha == LAST_PAGE_TOP)
        return;
    int target = e.alpha + 2 * (TABLE_LAST_ROW - bar_row());
    e.alpha = int16_t(target > LAST_PAGE_TOP ? LAST_PAGE_TOP : target);
    show_page(e, e.alpha & ~1, TABLE_FIRST_ROW);
}

void alpha_home(alpha_editor& e)
{
    e.alpha = 0;
    show_page(e, 0, TABLE_FIRST_ROW);
}

void alpha_end(alpha_editor& e)
{
    e.alpha = LAST_PAGE_TOP;
    show_page(e, LAST_PAGE_TOP, TABLE_FIRST_ROW);
}

void do_tab(int16_t& alpha, int16_t& chars, alpha_table_t alpha_table)
{
    int y = bar_row();
    alpha = int16_t(alpha % 2 == 0 ? alpha + 1 : alpha - 1);
    chars = 0;
    hilite_bar(y, alpha, alpha_table);
}

void alpha_tab(alpha_editor& e)
{
    do_tab(e.alpha, e.chars, e.alpha_table);
    read_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}

void alpha_left(alpha_editor& e)
{
    if (e.chars == 0)
        return;
    --e.chars;
    gotoxy(wherex() - 1, wherey());
}

void alpha_right(alpha_editor& e)
{
    if (e.chars == LABEL_LAST)
        return;
    ++e.chars;
    gotoxy(wherex() + 1, wherey());
}

void alpha_overtype(alpha_editor& e, int key)
{
    char* label = e.alpha_table[e.alpha];
    // A short label (from a file or the controller) is blank up to the typed character, so
    // that the character becomes part of what the label shows and sends.
    for (int i = 0; i < e.chars; ++i)
        if (label[i] == 0)
            label[i] = ' ';
    label[e.chars] = char(key);
    if (e.chars < LABEL_LAST)
        ++e.chars;
    redraw_label(e);
}

void alpha_backspace(alpha_editor& e)
{
    if (e.chars == 0)
        return;
    char* label = e.alpha_table[e.alpha];
    memmove(label + e.chars - 1, label + e.chars, size_t(LABEL_LAST - e.chars + 1));
    label[LABEL_LAST] = ' ';
    --e.chars;
    redraw_label(e);
}

void alpha_delete(alpha_editor& e)
{
    char* label = e.alpha_table[e.alpha];
    memmove(label + e.chars, label + e.chars + 1, size_t(LABEL_LAST - e.chars));
    label[LABEL_LAST] = ' ';
    redraw_label(e);
}
