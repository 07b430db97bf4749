// The crosspoint display's polling loop and its key map. The screen always opens on the first
// input and output page with the first crosspoint selected, and hands back to the main menu.
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
// Up into the program's top: leaving the screen draws the main menu again.
#include "shell/menu.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"
#include "xpoint/xpoint.h"

namespace {

const screen_key<xpoint_state> keys[] = {
    {'T', take_selected},         {'t', take_selected},
    {KEY_TAB, next_input_page},   {KEY_PGUP, previous_output_page},
    {KEY_PGDN, next_output_page}, {KEY_UP, cursor_up},
    {KEY_DOWN, cursor_down},      {KEY_LEFT, cursor_left},
    {KEY_RIGHT, cursor_right},    {KEY_HOME, cursor_home},
    {KEY_END, cursor_end},        {KEY_F1, help_redraw},
    {KEY_F9, fake_tally_on},      {KEY_F10, fake_tally_off},
    {KEY_ESC, leave_screen},
};

uint16_t labels_received()
{
    return uint16_t(tables_received[RECEIVED_INPUT_ALPHAS] + tables_received[RECEIVED_OUTPUT_ALPHAS]);
}

// Label messages from the frame: the labels box shows them at once.
void catch_up(xpoint_state& s)
{
    if (newer_than_shown(s.labels_received, labels_received()))
        show_received_labels();
}

// The hover display follows the pointer over these pixels (columns 14-78, rows 7-22).
void hover(xpoint_state& s)
{
    bool over_grid = m3 >= 104 && m3 <= 616 && m4 >= 48 && m4 <= 168;
    if (over_grid && (m3 != s.last_x || m4 != s.last_y))
        show_mouse_position(s);
}

}  // namespace

void crosspoint_map()
{
    static const screen_def<xpoint_state> screen = {
        .keys = keys,
        .pass_flags = PASS_ALL,
        .catch_up = catch_up,
        .press = do_mouse_xpoint,
        .each_pass = hover,
    };
    xpoint_state s;
    s.labels_received = labels_received();
    in_page = 0;
    out_page = 0;
    screen_active = SCREEN_XPOINT_MAP;
    xpoint_screen();
    setcursortype(CURSOR_UNDERLINE);
    run_screen(screen, s, s.run);
    menu_screen();  // up into the program's top, named at the include
}
