// The main menu: the shaded screen with the boxed list of the eight functions, the maker's title
// bar and the fixed fields of the status line; the blue highlight bar that Up, Down and clicks
// move; and the click regions that start the functions.
#include "shell/menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/exitfile.h"
#include "shell/retrieve.h"
#include "shell/toolkit.h"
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
    {"Edit Input Alpha Labels & Links", nullptr},
    {"Edit Output Alpha Labels & Links", nullptr},
    {"Edit Pushbutton Assignments", nullptr},
    {"Dynamic Crosspoint Map", crosspoint_map},
    {"Save Complete System To Disk", nullptr},
    {"Restore Complete System From Disk", nullptr},
    {"Retrieve Current Frame Configuration", retrieve_system_config},
    {"Exit Control Software", quit},
};

// Click regions, tested in this order: pixel x range and the exact pixel y of the row.
struct click_region {
    int x_min, x_max, y;
    int item;       // menu item to run, 0 for the About box
    bool highlight; // the clicked item takes the highlight first
};
const click_region click_regions[] = {
    {168, 440, 64, 1, false},  {168, 440, 72, 2, false},  {168, 440, 80, 3, false},
    {168, 440, 88, 4, false},  {168, 440, 96, 5, true},   {168, 440, 104, 6, true},
    {168, 440, 112, 7, true},  {168, 440, 120, 8, false}, {32, 432, 16, 0, false},
};

std::string repeated(const char* piece, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += piece;
    return s;
}

const char* const shade = "\xB0";
const char* const shadow = "\xB1";
const char* const line = "\xC4";

// Turns the bar at the cursor back to normal and puts it on new_item at new_row.
void move_highlight(int16_t* item, int new_item, int new_row)
{
    xpos = int16_t(wherex());
    textbackground(LIGHTGRAY);
    textcolor(WHITE);
    mouse(MOUSE_HIDE);
    cputs(menus[*item]);
    gotoxy(xpos, new_row);
    *item = int16_t(new_item);
    textbackground(BLUE);
    cputs(menus[*item]);
    mouse(MOUSE_SHOW);
    gotoxy(xpos, new_row);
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
    textcolor(BLACK);
    cputs(")");
}

}  // namespace

void menu_screen()
{
    mouse(MOUSE_HIDE);
    textbackground(LIGHTGRAY);
    textcolor(BLUE);
    clrscr();
    gotoxy(1, 1);
    const std::string shaded_row = repeated(shade, 80);
    for (int row = 1; row <= 24; ++row)
        cputs(shaded_row.c_str());

    const std::string top = "\xDA" + repeated(line, 8) + "[" + std::string(30, ' ') + "]" +
                            repeated(line, 8) + "\xBF";
    const std::string side = "\xB3" + std::string(48, ' ') + "\xB3" + repeated(shadow, 2);
    const std::string bottom = "\xC0" + repeated(line, 48) + "\xD9" + repeated(shadow, 2);
    const std::string under = repeated(shadow, 50);
    put_text_at(15, 7, DARKGRAY, LIGHTGRAY, top.c_str());
    for (int row = 8; row <= 17; ++row)
        put_text_at(15, row, DARKGRAY, LIGHTGRAY, side.c_str());
    put_text_at(15, 18, DARKGRAY, LIGHTGRAY, bottom.c_str());
    put_text_at(17, 19, DARKGRAY, LIGHTGRAY, under.c_str());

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
    for (const click_region& r : click_regions) {
        if (m3 < r.x_min || m3 > r.x_max || m4 != r.y)
            continue;
        if (r.highlight) {
            ypos = int16_t(m4 / 8 + 1);
            move_highlight(&menu, r.item, ypos);
        }
        wait_for_release();
        if (r.item != 0)
            run_menu_item(r.item);
        // The About box (item 0) is not part of this build yet.
        return;
    }
}

void run_menu_item(int item)
{
    if (item < 1 || item > ITEMS)
        return;
    if (menu_entries[item].action != nullptr)
        menu_entries[item].action();
}
