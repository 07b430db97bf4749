// The kit's bottom: the two save slots for the rectangle under a box, the mouse driver call, the
// key reader and the left-button read.
#include "shell/kit/input.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/process.h"
#include "shell/image/exit_status.h"
#include "shell/image/image.h"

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

}  // namespace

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
