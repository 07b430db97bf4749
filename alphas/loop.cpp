// The alpha editor's polling loop and its key table. The editor always opens on the first page
// with channel 1 selected and hands back to the main menu.
#include "alphas/editor.h"
#include "alphas/notes.h"
#include "platform/console.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
// Up into the program's top: leaving the screen draws the main menu again.
#include "shell/menu.h"

namespace {

// Esc first: it lies inside the range of label characters.
const screen_key<alpha_editor> alpha_keys[] = {
    {KEY_ESC, alpha_leave},  {KEY_F1, alpha_help},      {KEY_F2, alpha_notes},
    {KEY_F4, alpha_print},   {KEY_F5, alpha_save},      {KEY_F6, alpha_load},
    {KEY_F7, alpha_send},    {KEY_F8, alpha_search},    {KEY_TAB, alpha_tab},
    {KEY_HOME, alpha_home},  {KEY_END, alpha_end},      {KEY_UP, alpha_up},
    {KEY_DOWN, alpha_down},  {KEY_PGUP, alpha_page_up}, {KEY_PGDN, alpha_page_down},
    {KEY_LEFT, alpha_left},  {KEY_RIGHT, alpha_right},  {KEY_BACKSPACE, alpha_backspace},
    {KEY_DEL, alpha_delete}, {21, 127, alpha_overtype},
};

}  // namespace

void edit_alphas(alpha_table_t alpha_table, int inout)
{
    alpha_editor editor = {alpha_table, int16_t(inout), 0, 0, 1};
    alpha_screen(inout, alpha_table);
    setcursortype(CURSOR_UNDERLINE);
    gotoxy(LEFT_LABEL_COLUMN, TABLE_FIRST_ROW);
    read_channel_info(NOTES_X, NOTES_Y, editor.alpha, inout);
    screen_active = SCREEN_ALPHA_EDITOR;
    const uint16_t& received = tables_received[inout == 1 ? RECEIVED_OUTPUT_ALPHAS : RECEIVED_INPUT_ALPHAS];
    uint16_t shown = received;
    while (editor.loop == 1) {
        polling_pass(PASS_ALL);
        if (received != shown) {
            shown = received;
            alpha_show_received(editor);
        }
        if (left_button_down()) {
            do_mouse_alphas(editor);
            wait_for_release();
        }
        int key = read_key() & 0xFF;
        if (key == 0)
            continue;
        keystroke = uint8_t(key);
        dispatch_key<alpha_editor>(alpha_keys, key, editor);
    }
    setcursortype(CURSOR_HIDDEN);
    menu_screen();  // up into the program's top, named at the include
}

void edit_input_alphas()
{
    edit_alphas(input_alphas, 0);
}

void edit_output_alphas()
{
    edit_alphas(output_alphas, 1);
}
