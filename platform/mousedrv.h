// The PC mouse driver, reached as interrupt 0x33 with the function number in AX. Supported:
// 1 show pointer, 2 hide pointer, 3 read buttons (BX bit 0 = left) and position (CX x, DX y, in
// pixels, 8 per text cell), 4 move the pointer, 7 horizontal range, 8 vertical range. The driver
// is fed by the terminal's mouse reports; with no mouse no button is ever down. A terminal never
// repeats a release lost on the way, so a press that no report has shown held for a second is
// taken as released (and a move with no button held releases it at once).
#pragma once
#include <cstdint>

struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
union REGS {
    WORDREGS x;
};

// Calls software interrupt intno; only 0x33 (the mouse driver) is present. Result: the new AX.
int int86(int intno, union REGS* in, union REGS* out);
