// The typing loop of the file boxes, on the screen kit: a key table for the name and the two
// click regions of the box's "<Enter>" and "<ESC>".
#include "shell/kit/file_name_box.h"

#include "platform/console.h"
#include "platform/files.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

enum { FIRST_NAME_KEY = 46, LAST_NAME_KEY = 126 };

struct name_entry {
    const file_name_box* box;
    char* name;
    int count;
    int result;  // 0 while typing, then KEY_ENTER or KEY_ESC
};

void echo(const name_entry& e, char ch)
{
    if (e.box->echo_colours_each_time == 1) {
        textbackground(e.box->echo_bg);
        textcolor(e.box->echo_fg);
    }
    // Only "." to "~" and the blank reach here: putch writes them as one cell at the cursor.
    putch(ch);
}

void type_character(name_entry& e, int key)
{
    if (e.count >= FILE_NAME_LENGTH)
        return;
    echo(e, char(key));
    e.name[e.count++] = char(key);
    e.name[e.count] = 0;
}

void take_back(name_entry& e)
{
    if (e.count == 0)
        return;
    gotoxy(wherex() - 1, wherey());
    e.name[--e.count] = 0;
    echo(e, ' ');
    gotoxy(wherex() - 1, wherey());
}

// A click on "<Enter>" or "<ESC>" counts as that key, keystroke included.
void enter(name_entry& e)
{
    keystroke = KEY_ENTER;
    e.result = KEY_ENTER;
}

void escape(name_entry& e)
{
    keystroke = KEY_ESC;
    e.result = KEY_ESC;
}

const screen_key<name_entry> name_keys[] = {
    {KEY_BACKSPACE, take_back},
    {KEY_ENTER, enter},
    {KEY_ESC, escape},
    {FIRST_NAME_KEY, LAST_NAME_KEY, type_character},
};

// The pixels of the cells from column c0 to c1 on row r, as the driver reports them.
click_region<name_entry> cells(int c0, int c1, int r)
{
    return {(c0 - 1) * 8, (c1 - 1) * 8, (r - 1) * 8, (r - 1) * 8};
}

}  // namespace

void put_file_box(int x, int y, const char* header)
{
    static const char* const enter_esc = "<Enter>             <ESC>        ";
    mouse(MOUSE_HIDE);
    draw_file_box_frame(x, y, header);
    const screen_text texts[] = {
        {x + 2, y + 1, LIGHTGRAY, BROWN, "FILENAME:"},
        {x + 2, y + 2, BLUE, BROWN, enter_esc},
        {x + 10, y + 2, LIGHTGRAY, BROWN, "to Continue"},
        {x + 28, y + 2, LIGHTGRAY, BROWN, "to Quit"},
        {x + 11, y + 1, WHITE, LIGHTGRAY, "                       "},
    };
    for (const screen_text& t : texts)
        put_text_at(t.x, t.y, t.fg, t.bg, t.text);
    gotoxy(x + 12, y + 1);
    mouse(MOUSE_SHOW);
}

open_box open_file_name_box(const file_name_box& box)
{
    open_box saved = open_box_over(1, box.x, box.y, box.x + FILE_BOX_WIDTH - 1, box.y + FILE_BOX_HEIGHT - 1);
    put_file_box(box.x, box.y, box.title);
    mouse(MOUSE_SHOW);
    textbackground(box.echo_bg);
    textcolor(box.echo_fg);
    return saved;
}

int read_file_name(const file_name_box& box, char* name)
{
    name_entry e = {&box, name, 0, 0};
    name[0] = 0;

    // "<Enter>" covers columns x+2 to x+8 and "<ESC>" x+22 to x+26 of row y+2.
    click_region<name_entry> regions[3] = {
        cells(box.x + 2, box.x + 8, box.y + 2),
        cells(box.x + 22, box.x + 26, box.y + 2),
        {0, PIXEL_END, 0, PIXEL_END},
    };
    auto& on_enter = box.buttons_on_release == 1 ? regions[0].on_release : regions[0].on_press;
    auto& on_escape = box.buttons_on_release == 1 ? regions[1].on_release : regions[1].on_press;
    on_enter = enter;
    on_escape = escape;
    if (box.other_press_waits == 1)
        regions[2].on_release = nothing;
    const int region_count = box.other_press_waits == 1 ? 3 : 2;

    while (e.result == 0) {
        polling_pass(box.pass_flags);
        if (left_button_down()) {
            dispatch_click<name_entry>(std::span(regions, size_t(region_count)), m3, m4, e,
                                       box.pass_flags & PASS_SERVER_FILES);
            if (e.result != 0)
                break;
        }
        int key = read_key() & 0xFF;
        if (key == 0)
            continue;
        keystroke = uint8_t(key);
        dispatch_key(name_keys, key, e);
    }
    return e.result;
}

const char* const FILE_NOT_OPENED = " Unable To Open Specified File";
const char* const FILE_NOT_WRITTEN = " Unable To Write Specified File";

void show_file_error(int x, int y, const char* message)
{
    mouse(MOUSE_HIDE);
    put_message_box(x, y, "   FILE ERROR", message);
    mouse(MOUSE_SHOW);
}

int save_file_or_show_error(int x, int y, const char* name, const std::function<bool(FILE*)>& write)
{
    int result = pc_replace_file(name, write);
    if (result == PC_REPLACED)
        return 1;
    show_file_error(x, y, result == PC_NOT_OPENED ? FILE_NOT_OPENED : FILE_NOT_WRITTEN);
    return 0;
}
