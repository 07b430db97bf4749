// The label download: control byte, 256 labels of 8 characters, check byte, end byte, while a
// block is added to the box's track after every ninth label from the tenth on.
#include "alphas/transmit.h"

#include "link/frame_send.h"
#include "link/wire.h"
#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/progress_box.h"
#include "shell/kit/screen_text.h"

namespace {

enum {
    BOX_WIDTH = 37,
    BOX_HEIGHT = 4,
    LABEL_BYTES = ALPHA_SLOT - 1,
    TRACK_LENGTH = 27,
    FIRST_BLOCK_AFTER = 10,
    LABELS_PER_BLOCK = 9
};

const title_field title[] = {{5, 16}};

}  // namespace

void transmit_alphas(int x, int y, int inout)
{
    // Every inout other than 1 means the input side. The same test picks the control byte below,
    // and the two must agree or the labels go out as the other side's.
    const char(*alpha_table)[ALPHA_SLOT] = inout == 1 ? output_alphas : input_alphas;
    setcursortype(CURSOR_HIDDEN);
    open_box box = open_box_over(1, x, y, x + BOX_WIDTH - 1, y + BOX_HEIGHT - 1);
    draw_frame(x, y, BOX_WIDTH, BOX_HEIGHT, DOUBLE_FRAME, LIGHTGRAY, BROWN, title);
    // Later entries overwrite earlier ones: "Please Wait" fills blanks left at the start of the
    // second line.
    const screen_text texts[] = {
        {x + 1, y + 1, LIGHTGRAY, BROWN, " 0%                           100% "},
        {x + 1, y + 2, LIGHTGRAY, BROWN, "             <Transmitting Alphas> "},
        {x + 7, y, WHITE, BROWN, "SENDING ALPHAS"},
        {x + 2, y + 2, WHITE, BROWN, "Please Wait"},
    };
    draw_texts(texts);
    progress_track track;
    // The track covers the 27 blanks between "0%" and "100%", so its length and that text change
    // together.
    start_progress_track(&track, x + 4, y + 1, TRACK_LENGTH);

    outgoing_frame frame = begin_frame(inout == 1 ? wire::OUTPUT_ALPHAS : wire::INPUT_ALPHAS);
    for (int k = 0; k < CHANNELS; ++k) {
        // The slot's last byte is not sent; each label takes exactly 8 bytes, 2,048 in all.
        for (int i = 0; i < LABEL_BYTES; ++i)
            send_character(&frame, uint8_t(alpha_table[k][i]));
        int sent = k + 1;
        // Steps fall after labels 10, 19, 28 and so on, the last after label 253.
        if (sent >= FIRST_BLOCK_AFTER && (sent - FIRST_BLOCK_AFTER) % LABELS_PER_BLOCK == 0)
            step_progress_track(&track);
    }
    end_frame(&frame);

    // The cursor is left as an underline whatever its shape was on entry.
    setcursortype(CURSOR_UNDERLINE);
    mouse(MOUSE_SHOW);
    close_box(box);
}
