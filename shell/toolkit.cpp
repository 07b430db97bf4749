// The pieces every screen is built from: the two save slots for the rectangle under a box, the
// mouse driver call, the key reader, the file-name box and the message box that waits for ESC.
#include "shell/toolkit.h"

#include <cstdlib>

#include "link/serial.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/process.h"
#include "server/server.h"
#include "shell/dravik7.h"

namespace {

// The frame shared by the file box and the message box.
const char* const box_frame[] = {BOX_TITLED_TOP, BOX_SIDES, BOX_SIDES, BOX_BOTTOM};

// Draws the four frame lines at column x from row y with the header in the title field.
void draw_box_frame(int x, int y, const char* header)
{
    for (int row = 0; row < 4; ++row)
        put_text_at(x, y + row, LIGHTGRAY, BROWN, box_frame[row]);
    put_text_at(x + 11, y, WHITE, BROWN, header);
}

// Saves the rectangle into a fresh block; without memory the program cannot go on.
char* save_rectangle(int x, int y, int x1, int y1, int exit_code)
{
    size_t size = size_t(x1 - x + 1) * size_t(y1 - y + 1) * 2;
    char* block = static_cast<char*>(malloc(size));
    if (block == nullptr) {
        pc_printf("Not enough memory to allocate buffer (remember:func)\n");
        pc_printf("Hit any key to exit to system.\n");
        bioskey(0);
        pc_exit(exit_code);
    }
    gettext(x, y, x1, y1, block);
    return block;
}

}  // namespace

const char BOX_TITLED_TOP[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[                 ]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB";
const char BOX_SIDES[] = "\xBA                                   \xBA";
const char BOX_BOTTOM[] =
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC";

void remember_text1(int x, int y, int x1, int y1)
{
    buffer1 = save_rectangle(x, y, x1, y1, 48);
}

void remember_text2(int x, int y, int x1, int y1)
{
    buffer2 = save_rectangle(x, y, x1, y1, 0);
}

int mouse(int mc)
{
    Mouse_regs.x.ax = uint16_t(mc);
    Mouse_regs.x.bx = uint16_t(m2);
    Mouse_regs.x.cx = uint16_t(m3);
    Mouse_regs.x.dx = uint16_t(m4);
    int86(0x33, &Mouse_regs, &Mouse_regs);
    m1 = int16_t(Mouse_regs.x.ax);
    m2 = int16_t(Mouse_regs.x.bx);
    m3 = int16_t(Mouse_regs.x.cx);
    m4 = int16_t(Mouse_regs.x.dx);
    return m2;
}

void setmouse_TEXT()
{
    m2 = m3 = m4 = 0;
    mouse(MOUSE_SHOW);
    m3 = 1;
    m4 = 192;
    mouse(MOUSE_YRANGE);
    m3 = 1;
    m4 = 632;
    mouse(MOUSE_XRANGE);
    m3 = 280;
    m4 = 32;
    mouse(MOUSE_MOVE);
}

int read_key()
{
    if (bioskey(1) == 0)
        return 0;
    int word = bioskey(0);
    int ch = word & 0xFF;
    if (ch != 0)
        return ch;
    return ((word >> 8) + 128) % 256;
}

int left_button_down()
{
    m1 = m2 = m3 = m4 = 0;
    return (mouse(MOUSE_STATE) & 1) != 0;
}

void wait_for_release()
{
    while (left_button_down()) {
    }
}

void put_file_box(int x, int y, const char* header)
{
    static const char* const enter_esc = "<Enter>             <ESC>        ";
    mouse(MOUSE_HIDE);
    draw_box_frame(x, y, header);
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

void put_message_box(int x, int y, const char* header, const char* message)
{
    int cursor_x = wherex();
    int cursor_y = wherey();
    mouse(MOUSE_HIDE);
    remember_text2(x, y, x + 37, y + 3);
    draw_box_frame(x, y, header);
    put_text_at(x + 2, y + 2, LIGHTGRAY, BROWN, "Hit ESC Key To Continue..,");
    put_text_at(x + 2, y + 1, BLUE, LIGHTGRAY, "                                ");
    put_text_at(x + 2, y + 1, BLUE, LIGHTGRAY, message);

    // No tick here: the clock and the polls stand still while the box is up.
    keystroke = 0;
    while (keystroke != KEY_ESC) {
        check_rcvd_data();
        read_workstation_files();
        if (kbhit())
            keystroke = uint8_t(read_key());
    }

    puttext(x, y, x + 37, y + 3, buffer2);
    free(buffer2);
    buffer2 = nullptr;
    gotoxy(cursor_x, cursor_y);
    mouse(MOUSE_SHOW);
}

void draw_texts(const screen_text* texts, int count)
{
    mouse(MOUSE_HIDE);
    for (int i = 0; i < count; ++i)
        put_text_at(texts[i].x, texts[i].y, texts[i].fg, texts[i].bg, texts[i].text);
    mouse(MOUSE_SHOW);
}

void put_text_at(int x, int y, int fg, int bg, const char* text)
{
    textbackground(bg);
    textcolor(fg);
    gotoxy(x, y);
    cputs(text);
}
