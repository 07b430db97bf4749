// The pushbutton editor's polling loop and its key map. The editor always opens on output 001,
// page 1, with the cursor on PB01, and hands back to the main menu.
#include "buttons/actions.h"
#include "buttons/edbutens.h"
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
// Up into the program's top: leaving the screen draws the main menu again.
#include "shell/menu.h"

namespace {

// Each action decides for itself what an open number entry allows.
const screen_key<button_editor> KEYS[] = {
    {'0', '9', type_digit},
    {KEY_ENTER, enter_number},
    {KEY_ESC, cancel_or_leave},
    {KEY_SPACE, open_picker},
    {KEY_F1, show_help},
    {KEY_F5, save_file},
    {KEY_F6, load_file},
    {KEY_F7, send_buttons},
    {KEY_PGUP, previous_output},
    {KEY_PGDN, next_output},
    {KEY_HOME, first_output},
    {KEY_END, last_output},
    {KEY_CTRL_PGUP, previous_template},
    {KEY_CTRL_PGDN, next_template},
    {KEY_UP, move_up},
    {KEY_DOWN, move_down},
    {KEY_LEFT, move_left},
    {KEY_RIGHT, move_right},
};

// What the editor shows comes from three tables the frame may send while it is up.
struct shown_tables {
    uint16_t buttons, input_alphas, output_alphas;
    bool operator==(const shown_tables&) const = default;
};

shown_tables tables_now()
{
    return {tables_received[RECEIVED_BUTTONS], tables_received[RECEIVED_INPUT_ALPHAS],
            tables_received[RECEIVED_OUTPUT_ALPHAS]};
}

}  // namespace

void edit_buttons()
{
    button_editor ed = {};
    ed.loop = 1;
    ed.templ = output_button_templates[0];
    draw_button_screen();
    put_buttons(ed.templ, 0);
    show_outputs(ed.templ, 0);
    screen_active = SCREEN_BUTTON_EDITOR;
    shown_tables shown = tables_now();

    while (ed.loop == 1) {
        polling_pass(PASS_ALL);
        // A button tables report may have given the output another template: typed numbers go
        // into the one it uses now, and the screen shows it.
        ed.templ = output_button_templates[ed.output];
        if (tables_now() != shown) {
            shown = tables_now();
            show_received_tables(ed);
        }
        if (left_button_down())
            do_mouse_buttons(ed);
        if (ed.loop != 1)
            break;
        int key = read_key() & 0xFF;
        if (key == 0)
            continue;
        keystroke = uint8_t(key);
        dispatch_key<button_editor>(KEYS, key, ed);
    }
    menu_screen();  // up into the program's top, named at the include
}
