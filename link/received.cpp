// The handlers of the frames that passed the parser's check. Each applies its frame to the system
// image at once, whatever screen is up, and only when the stored length is exactly right; a table
// is therefore never half updated. They read the frame from the parser's state.
#include <cstring>

#include "link/serial.h"
#include "link/wire.h"
#include "server/server.h"
#include "shell/image/image.h"
// Up into xpoint/, by the division of work: a take the frame reports is logged and shown at
// once, whatever screen is up.
#include "xpoint/xpoint.h"

namespace {

uint8_t stored(int index)
{
    return static_cast<uint8_t>(temp_recv_buffer[index]);
}

uint8_t stored_pair(int pair)
{
    return wire::pair_value(stored(2 * pair), stored(2 * pair + 1));
}

}  // namespace

void received_take_command()
{
    if (temp_buffer_count != wire::TAKE_STORED) {
        note_dropped_frame(ctl_char);
        return;
    }
    uint8_t output = static_cast<uint8_t>(((address_1 & 0x0F) << 4) | (address_2 & 0x0F));
    uint8_t input = stored_pair(0);
    outputs[output] = input;
    write_server_take(output);
    // The up-calls into xpoint/ (the tally log and the display), named at the include above.
    if (tally_active == 1)
        write_take_tally(input, output);
    show_reported_take(input, output);
}

void received_xmap()
{
    if (ctl_char != wire::MAP_MESSAGE || temp_buffer_count != wire::MAP_STORED) {
        note_dropped_frame(ctl_char);
        return;
    }
    for (int output = 0; output < CHANNELS; output++)
        outputs[output] = stored_pair(output);
    write_server_xpoint_file();
    got_sysinfo = SYSINFO_MAP;
    got_mcu_xmap = 1;
    map_stale = 0;
    ++tables_received[RECEIVED_MAP];
    show_received_map();
}

// A report naming a template above 63 is refused whole, like a frame of the wrong length: its
// template would index past the button tables, and half of a report would mix two
// configurations.
void received_button_tables()
{
    if (ctl_char != wire::BUTTONS || temp_buffer_count != wire::BUTTON_TABLES_STORED) {
        note_dropped_frame(ctl_char);
        return;
    }
    for (int output = 0; output < CHANNELS; output++)
        if (stored_pair(output) >= TEMPLATES) {
            note_dropped_frame(ctl_char);
            return;
        }
    for (int output = 0; output < CHANNELS; output++)
        output_button_templates[output] = stored_pair(output);
    for (int entry = 0; entry < TEMPLATES * BUTTONS; entry++)
        button_tables[entry] = stored_pair(CHANNELS + entry);
    write_server_buttons_file();
    got_sysinfo = SYSINFO_BUTTONS;
    ++tables_received[RECEIVED_BUTTONS];
}

void received_alphas()
{
    if (temp_buffer_count != wire::ALPHA_STORED) {
        note_dropped_frame(ctl_char);
        return;
    }
    char(*labels)[ALPHA_SLOT];
    if (ctl_char == wire::INPUT_ALPHAS) {
        labels = input_alphas;
        got_sysinfo = SYSINFO_INPUT_ALPHAS;
        ++tables_received[RECEIVED_INPUT_ALPHAS];
    } else if (ctl_char == wire::OUTPUT_ALPHAS) {
        labels = output_alphas;
        got_sysinfo = SYSINFO_OUTPUT_ALPHAS;
        ++tables_received[RECEIVED_OUTPUT_ALPHAS];
    } else {
        return;
    }
    // The terminator slot of each label is left as it was.
    for (int label = 0; label < CHANNELS; label++)
        memcpy(labels[label], temp_recv_buffer + label * 8, 8);
    write_server_alpha_file();
}
