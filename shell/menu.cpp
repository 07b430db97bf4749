// The main menu: the shaded screen with the boxed list of the eight functions, the maker's title
// bar and the fixed fields of the status line; the blue highlight bar that Up, Down and clicks
// move; and the click regions that start the functions.
#include "shell/menu.h"

#include <cstdio>
#include <cstring>

#include "alphas/editor.h"
#include "buttons/edbutens.h"
#include "platform/console.h"
#include "shell/about_box.h"
#include "shell/dialer.h"
#include "shell/exitfile.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"
#include "shell/retrieve.h"
#include "shell/sysconfig.h"
#include "xpoint/xpoint.h"

namespace {

enum { ITEMS = 8, ITEM_COLUMN = 22, FIRST_ITEM_ROW = 9 };

// Row 0 is the title, rows 1 to 8 the items; an action not present does nothing.
struct menu_entry {
    const char* text;
    void (*action)();
};
const menu_entry menu_entries[ITEMS + 1] = {
    {"   MAIN SYSTEM CONTROL MENU   ", nullptr},
    {"Edit Input Alpha Labels & Links", edit_input_alphas},
    {"Edit Output Alpha Labels & Links", edit_output_alphas},
    {"Edit Pushbutton Assignments", edit_buttons},
    {"Dynamic Crosspoint Map", crosspoint_map},
    {"Save Complete System To Disk", save_system_config},
    {"Restore Complete System From Disk", restore_system_config},
    {"Retrieve Current Frame Configuration", retrieve_system_config},
    {"Exit Control Software", quit},
};

// Turns the bar at the cursor back to normal and puts it on new_item at new_row.
void move_highlight(int16_t* item, int new_item, int new_row)
{
    xpos = int16_t(wherex());
    int row = wherey();
    mouse(MOUSE_HIDE);
    put_text_at(xpos, row, WHITE, LIGHTGRAY, menus[*item]);
    *item = int16_t(new_item);
    put_text_at(xpos, new_row, WHITE, BLUE, menus[*item]);
    mouse(MOUSE_SHOW);
    gotoxy(xpos, new_row);
}

// A click on items 5 to 7 moves the bar to the clicked row first.
void highlight_clicked(int item)
{
    ypos = int16_t(m4 / 8 + 1);
    move_highlight(&menu, item, ypos);
}

void draw_status_fields()
{
    char com[12];
    snprintf(com, sizeof com, "COM%d", port);
    const screen_text fields[] = {
        {30, 25, BLACK, LIGHTGRAY, "SERVER ACTIVE(     - PORT:      - CONNECTED (   )"},
        {57, 25, LIGHTBLUE, LIGHTGRAY, com},
        {44, 25, run_server == 1 ? LIGHTGREEN : RED, LIGHTGRAY, run_server == 1 ? "YES" : "NO"},
    };
    for (const screen_text& t : fields)
        put_text_at(t.x, t.y, t.fg, t.bg, t.text);
    put_text_at(wherex(), 25, BLACK, LIGHTGRAY, ")");
}

// The keys of the main menu: the digits run their item at once, Enter the highlighted one.
const screen_key<main_menu> menu_keys[] = {
    {'1', '8', [](main_menu&, int key) { run_menu_item(key - '0'); }},
    {KEY_ENTER, [](main_menu&) { run_menu_item(menu); }},
    {KEY_F1, [](main_menu&) { display_about(10, 5); }},
    {KEY_F2, [](main_menu&) { dial_modem(); }},
    {KEY_UP, [](main_menu&) { up_menu(&menu); }},
    {KEY_DOWN, [](main_menu&) { down_menu(&menu); }},
};

// Click regions, one group: the item texts (columns 22 to 56 of rows 9 to 16) and the title bar
// (columns 5 to 55 of row 3), each on the exact pixel row. Every action waits for the release.
const click_region<main_menu> menu_regions[] = {
    {168, 440, 64, 64, nullptr, [](main_menu&) { run_menu_item(1); }},
    {168, 440, 72, 72, nullptr, [](main_menu&) { run_menu_item(2); }},
    {168, 440, 80, 80, nullptr, [](main_menu&) { run_menu_item(3); }},
    {168, 440, 88, 88, nullptr, [](main_menu&) { run_menu_item(4); }},
    {168, 440, 96, 96, [](main_menu&) { highlight_clicked(5); }, [](main_menu&) { run_menu_item(5); }},
    {168, 440, 104, 104, [](main_menu&) { highlight_clicked(6); }, [](main_menu&) { run_menu_item(6); }},
    {168, 440, 112, 112, [](main_menu&) { highlight_clicked(7); }, [](main_menu&) { run_menu_item(7); }},
    {168, 440, 120, 120, nullptr, [](main_menu&) { run_menu_item(8); }},
    {32, 432, 16, 16, nullptr, [](main_menu&) { display_about(10, 5); }},  // the title bar
};

const screen_def<main_menu> main_menu_screen = {menu_keys, menu_regions, PASS_ALL};

const title_field menu_title[] = {{9, 30}};

}  // namespace

void menu_screen()
{
    mouse(MOUSE_HIDE);
    draw_shaded_backdrop();

    draw_frame(15, 7, 50, 12, SINGLE_FRAME, DARKGRAY, LIGHTGRAY, menu_title);
    draw_shadow(15, 7, 50, 12, GLYPH_MEDIUM_SHADE, DARKGRAY, LIGHTGRAY);

    for (int row = 0; row <= ITEMS; ++row) {
        strncpy(menus[row], menu_entries[row].text, sizeof menus[row] - 1);
        menus[row][sizeof menus[row] - 1] = 0;
    }
    put_text_at(25, 7, RED, LIGHTGRAY, menus[0]);
    for (int n = 2; n <= ITEMS; ++n)
        put_text_at(ITEM_COLUMN, FIRST_ITEM_ROW - 1 + n, WHITE, LIGHTGRAY, menus[n]);
    for (int n = 1; n <= ITEMS; ++n) {
        char label[4];
        snprintf(label, sizeof label, "%d)", n);
        put_text_at(18, FIRST_ITEM_ROW - 1 + n, LIGHTBLUE, LIGHTGRAY, label);
    }
    put_text_at(ITEM_COLUMN, FIRST_ITEM_ROW, WHITE, BLUE, menus[1]);

    draw_status_fields();
    put_text_at(5, 3, WHITE, BLACK, "  V O R D A L   A U T O M A T E D   S Y S T E M S  ");

    gotoxy(ITEM_COLUMN, FIRST_ITEM_ROW);
    menu = 1;
    mouse(MOUSE_SHOW);
    setcursortype(CURSOR_HIDDEN);
    screen_active = SCREEN_MAIN_MENU;
}

void down_menu(int16_t* item)
{
    ypos = int16_t(wherey());
    if (*item < ITEMS)
        move_highlight(item, *item + 1, ypos + 1);
    else
        move_highlight(item, 1, ypos - (ITEMS - 1));
}

void up_menu(int16_t* item)
{
    ypos = int16_t(wherey());
    if (*item > 1)
        move_highlight(item, *item - 1, ypos - 1);
    else
        move_highlight(item, ITEMS, ypos + (ITEMS - 1));
}

void do_mouse_main()
{
    main_menu state;
    dispatch_click(menu_regions, m3, m4, state);
}

void run_main_menu()
{
    main_menu state;
    run_screen(main_menu_screen, state, loop);
}

void run_menu_item(int item)
{
    if (item < 1 || item > ITEMS)
        return;
    if (menu_entries[item].action != nullptr)
        menu_entries[item].action();
}
