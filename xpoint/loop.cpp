// The crosspoint display's polling loop and its key map. The screen always opens on the first
// input and output page with the first crosspoint selected, and hands back to the main menu.
#include "link/serial.h"
#include "platform/console.h"
#include "server/server.h"
#include "shell/dravik7.h"
#include "shell/menu.h"
#include "shell/tick.h"
#include "shell/toolkit.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

struct xpoint_key {
    int code;
    xpoint_action action;
};
static const xpoint_key key_map[] = {
    {'T', take_selected},          {'t', take_selected},
    {KEY_TAB, next_input_page},    {KEY_PGUP, previous_output_page},
    {KEY_PGDN, next_output_page},  {KEY_UP, cursor_up},
    {KEY_DOWN, cursor_down},       {KEY_LEFT, cursor_left},
    {KEY_RIGHT, cursor_right},     {KEY_HOME, cursor_home},
    {KEY_END, cursor_end},         {KEY_F1, help_redraw},
    {KEY_F9, fake_tally_on},       {KEY_F10, fake_tally_off},
    {KEY_ESC, leave_screen},
};

// The hover display follows the pointer over these pixels (columns 14-78, rows 7-22).
static int pointer_over_grid()
{
    return m3 >= 104 && m3 <= 616 && m4 >= 48 && m4 <= 168;
}

void crosspoint_map()
{
    int run = 1;
    int sel_input = 0, sel_output = 0;
    int cur_col = GRID_FIRST_COLUMN, cur_row = GRID_FIRST_ROW;
    int last_x = 0, last_y = 0;

    in_page = 0;
    out_page = 0;
    screen_active = SCREEN_XPOINT_MAP;
    xpoint_screen();
    setcursortype(CURSOR_UNDERLINE);

    while (run == 1) {
        do_time();
        read_workstation_files();
        check_rcvd_data();
        m1 = m2 = m3 = m4 = 0;
        mouse(MOUSE_STATE);
        if (m2 & 1) do_mouse_xpoint(&run, &sel_input, &sel_output, &cur_col, &cur_row);
        if (pointer_over_grid() && (m3 != last_x || m4 != last_y)) show_mouse_position(&last_x, &last_y);

        int key = read_key() & 0xFF;
        if (key == 0) continue;
        for (const xpoint_key& entry : key_map) {
            if (entry.code == key) {
                entry.action(&run, &sel_input, &sel_output, &cur_col, &cur_row);
                break;
            }
        }
    }
    menu_screen();
}
