// The label download: control byte, 256 labels of 8 characters, check byte, end byte, while a
// block is added to the box's track after every ninth label from the tenth on.
#include "alphas/transmit.h"

#include <cstdlib>

#include "comlib/com.h"
#include "link/wire.h"
#include "platform/console.h"
#include "shell/progress_box.h"
#include "shell/toolkit.h"

namespace {

enum { LABEL_BYTES = ALPHA_SLOT - 1, TRACK_LENGTH = 27, FIRST_BLOCK_AFTER = 10, LABELS_PER_BLOCK = 9 };

const char TOP[] =
    "\xC9\xCD\xCD\xCD\xCD[                ]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB";
const char PERCENT[] = "\xBA 0%                           100% \xBA";
const char NOTICE[] = "\xBA             <Transmitting Alphas> \xBA";

}  // namespace

uint8_t alpha_wire_byte(char ch)
{
    uint8_t byte = uint8_t(ch);
    return byte >= 0x80 ? uint8_t(' ') : byte;
}

uint8_t alpha_check_byte(const char (*alpha_table)[ALPHA_SLOT])
{
    uint8_t sum = 0;
    for (int k = 0; k < CHANNELS; ++k)
        for (int i = 0; i < LABEL_BYTES; ++i)
            sum = uint8_t(sum + alpha_wire_byte(alpha_table[k][i]));
    return sum & 0x7F;
}

void transmit_alphas(int x, int y, int inout)
{
    const char (*alpha_table)[ALPHA_SLOT] = inout == 1 ? output_alphas : input_alphas;
    int cursor_x = wherex(), cursor_y = wherey();
    setcursortype(CURSOR_HIDDEN);
    mouse(MOUSE_HIDE);
    remember_text1(x, y, x + 36, y + 3);
    draw_box_rows(x, y, TOP, PERCENT, NOTICE, BOX_BOTTOM);
    put_text_at(x + 7, y, WHITE, BROWN, "SENDING ALPHAS");
    put_text_at(x + 2, y + 2, WHITE, BROWN, "Please Wait");
    progress_track track;
    start_progress_track(&track, x + 4, y + 1, TRACK_LENGTH);

    putc_com(port, inout == 1 ? MSG_OUTPUT_ALPHAS : MSG_INPUT_ALPHAS);
    uint8_t sum = 0;
    for (int k = 0; k < CHANNELS; ++k) {
        for (int i = 0; i < LABEL_BYTES; ++i) {
            uint8_t byte = alpha_wire_byte(alpha_table[k][i]);
            putc_com(port, byte);
            sum = uint8_t(sum + byte);
        }
        int sent = k + 1;
        if (sent >= FIRST_BLOCK_AFTER && (sent - FIRST_BLOCK_AFTER) % LABELS_PER_BLOCK == 0)
            step_progress_track(&track);
    }
    putc_com(port, sum & 0x7F);
    putc_com(port, MSG_END);

    setcursortype(CURSOR_UNDERLINE);
    puttext(x, y, x + 36, y + 3, buffer1);
    free(buffer1);
    buffer1 = nullptr;
    mouse(MOUSE_SHOW);
    gotoxy(cursor_x, cursor_y);
}
