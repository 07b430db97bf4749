// F7: the button download with its progress box. For each output in turn the first 32 buttons of
// its template go out as pairs; the bar gains a block after the 11th output and after every 10
// more, 25 in all. Nothing else runs meanwhile: no keys, no mouse, no receive pump, no clock.
// A line that stops taking bytes ends the send where it stands, with a message box.
#include "buttons/edbutens.h"
#include "buttons/tables.h"
#include "link/frame_send.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/progress_box.h"
#include "shell/kit/screen_text.h"

namespace {

const char* const BOX_SECOND = "║ 0%                           100% ║"_cp437;
const char* const BOX_THIRD = "║            <Transmitting Buttons> ║"_cp437;
const int BAR_LENGTH = 25;
const int OUTPUTS_PER_BLOCK = 10;

// A byte whose transmitter has not emptied after this long means a line that has stopped
// taking bytes: even at 300 baud, the slowest rate, a byte takes 33 ms.
const long STALLED_MS = 1000;

}  // namespace

int transmit_buttons(int x, int y)
{
    int cursor_x = wherex(), cursor_y = wherey();
    setcursortype(CURSOR_HIDDEN);
    mouse(MOUSE_HIDE);
    draw_file_box_frame(x, y, "SENDING BUTTONS");
    const screen_text texts[] = {
        {x, y + 1, LIGHTGRAY, BROWN, BOX_SECOND},
        {x, y + 2, LIGHTGRAY, BROWN, BOX_THIRD},
        {x + 2, y + 2, WHITE, BROWN, "Please Wait"},
    };
    draw_texts(texts);
    progress_track bar;
    start_progress_track(&bar, x + 5, y + 1, BAR_LENGTH);

    outgoing_frame frame = begin_bounded_frame(wire::BUTTONS, STALLED_MS);
    int counter = 0;
    for (int output = 0; output < CHANNELS; output++) {
        for (int b = 0; b < PAGE_BUTTONS; b++)
            send_pair(&frame, download_value(output * PAGE_BUTTONS + b));
        if (frame.stopped == 1)
            break;  // the bar shows the outputs that went out whole
        if (counter == OUTPUTS_PER_BLOCK) {
            step_progress_track(&bar);
            counter = 0;
        }
        counter++;
    }
    end_frame(&frame);

    if (frame.stopped == 1)
        put_message_box(x, y, "   SEND ERROR", " Download Did Not Complete");
    setcursortype(CURSOR_UNDERLINE);
    mouse(MOUSE_SHOW);
    gotoxy(cursor_x, cursor_y);
    return frame.stopped == 1 ? 0 : 1;
}
