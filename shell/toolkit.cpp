// The pieces every screen is built from: the two save slots for the rectangle under a box, the
// mouse driver call, the key reader, the file-name box and the message box that waits for ESC.
#include "shell/toolkit.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/process.h"
#include "shell/boxes.h"
#include "shell/dravik7.h"
#include "shell/exit_status.h"
#include "shell/screen_kit.h"
#include "shell/screen_text.h"

namespace {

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

const title_field file_box_title[] = {{9, 17}};

}  // namespace

void draw_file_box_frame(int x, int y, const char* header)
{
    draw_frame(x, y, FILE_BOX_WIDTH, FILE_BOX_HEIGHT, DOUBLE_FRAME, LIGHTGRAY, BROWN, file_box_title);
    put_text_at(x + 11, y, WHITE, BROWN, header);
}

void remember_text1(int x, int y, int x1, int y1)
{
    buffer1 = save_rectangle(x, y, x1, y1, EXIT_NO_MEMORY);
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

void put_message_box(int x, int y, const char* header, const char* message)
{
    open_box box = open_box_over(2, x, y, x + 37, y + 3);
    draw_file_box_frame(x, y, header);
    put_text_at(x + 2, y + 2, LIGHTGRAY, BROWN, "Hit ESC Key To Continue..,");
    put_repeated(x + 2, y + 1, BLUE, LIGHTGRAY, ' ', 32);
    put_text_at(x + 2, y + 1, BLUE, LIGHTGRAY, message);

    // No tick here: the clock and the polls stand still while the box is up. The pointer stays
    // hidden and the mouse is not looked at.
    keystroke = 0;
    while (keystroke != KEY_ESC) {
        polling_pass(PASS_SERVER_FILES);
        if (kbhit())
            keystroke = uint8_t(read_key());
    }
    mouse(MOUSE_SHOW);
    close_box(box);
}
