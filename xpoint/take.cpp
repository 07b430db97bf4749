// Takes and the tally log. A take only asks the controller; the map, the screen and the log change
// when the controller reports the take back, whoever asked for it.
#include <cstdio>

#include "link/frame_send.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "xpoint/xpoint.h"

void send_take(int output, int input)
{
    outgoing_frame frame = begin_frame(wire::TAKE);
    send_address(&frame, static_cast<uint8_t>(output));
    send_pair(&frame, static_cast<uint8_t>(input));
    end_frame(&frame);
}

namespace {

// A label as the log line carries it: up to its terminator, a control character (which would
// break the log's lines or run in the terminal of whoever reads it) as a blank in its column.
void tally_label(const char* label, char* text)
{
    int k = 0;
    for (; k < ALPHA_SLOT - 1 && label[k] != 0; k++) {
        uint8_t c = uint8_t(label[k]);
        text[k] = c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    text[k] = 0;
}

}  // namespace

void write_take_tally(uint8_t input, uint8_t output)
{
    if (tally_active == 0)
        return;
    // Opened and closed for every line, so the log can be read or moved between takes.
    FILE* tally = pc_fopen("tally.dat", "a+b");
    if (tally == nullptr) {
        // The text stays until something redraws it; the cursor goes back to the selection.
        int x = wherex(), y = wherey();
        mouse(MOUSE_HIDE);
        cputs("Error Opening TALLY.DAT file. Hit Any Key To Continue");
        mouse(MOUSE_SHOW);
        bioskey(0);
        gotoxy(x, y);
        return;
    }
    char input_text[ALPHA_SLOT], output_text[ALPHA_SLOT];
    tally_label(input_alphas[input], input_text);
    tally_label(output_alphas[output], output_text);
    std::fprintf(tally, "%s  TAKE - %s [In %03d] To %s [Out %03d]\r\n", prt_str, input_text, input + 1,
                 output_text, output + 1);
    std::fclose(tally);
}
