// Every process-wide variable of the terminal. The values they hold when the program loads are
// those reset_system_image gives them, stated once, there.
#include <cstdlib>
#include <cstring>

#include "shell/image/image.h"

// Settings.
int16_t port;
// No initialisers here: the variables start as zero, and the call at the end of the file sets the
// defaults during loading. Another file's static initialisers may still see the zeros.
int16_t baudrate;
int16_t data_bits;
int16_t stopbit;
char parity;
char dial_string[20];
const char* tzstr;

// Run flags.
int16_t run_wakeup;
int16_t exit_save;
int16_t fetch_system_info;
int16_t run_server;
int16_t tally_active;

// Link state.
int16_t connected;
int16_t ok_poll;
int16_t got_poll_response;
int32_t missed_polls;
int16_t got_mcu_xmap;
int16_t got_sysinfo;
int16_t map_stale;
// These counts go from 65535 back to 0, so test for a changed count, not for a larger one.
uint16_t tables_received[RECEIVED_TABLES];
uint32_t table_bytes_taken;
uint16_t table_frames_dropped;
uint8_t server_id_num;
uint8_t ctl_char, address_1, address_2;
uint8_t check_sum, rx_buf;
int16_t temp_buffer_count;
char temp_recv_buffer[TEMP_RECV_SIZE];
char port_input_buffer[PORT_INPUT_SIZE];

// Screen state.
int16_t menu;
int16_t loop;
int16_t screen_active;
int16_t m1, m2, m3, m4;
union REGS Mouse_regs;
uint8_t keystroke;
int16_t xpos, ypos;
// Must be null before the first reset_system_image call, which frees it; the zeroing of statics
// comes ahead of that load-time call and sees to it. The same holds for buffer2.
char* buffer1;
char* buffer2;
char time_string[30];
char prt_str[30];
char menus[11][38];
int16_t in_page, out_page;
int16_t fake_tally;

// The system image.
uint8_t outputs[CHANNELS];
uint8_t button_tables[TEMPLATES * BUTTONS];
uint8_t output_button_templates[CHANNELS];
char input_alphas[CHANNELS][ALPHA_SLOT];
char output_alphas[CHANNELS][ALPHA_SLOT];
char sorted_input_alphas[CHANNELS][ALPHA_SLOT];
char sorted_output_alphas[CHANNELS][ALPHA_SLOT];
uint8_t ialpha_sort_table[CHANNELS + 1];
uint8_t oalpha_sort_table[CHANNELS + 1];
char input_chan_notes[CHANNELS][NOTE_SLOT];
char output_chan_notes[CHANNELS][NOTE_SLOT];

// Runs at load and can be called again later, so it has to cope with untouched zeros as well as
// with state left by a run.
void reset_system_image()
{
    port = 2;
    baudrate = 19200;
    data_bits = 8;
    stopbit = 1;
    parity = 'N';
    memset(dial_string, 0, sizeof dial_string);
    tzstr = "TZ=PST+8";

    run_wakeup = 1;
    exit_save = 1;
    fetch_system_info = 0;
    run_server = 0;
    tally_active = 0;

    connected = 0;
    ok_poll = 1;
    got_poll_response = 0;
    missed_polls = 0;
    got_mcu_xmap = 0;
    got_sysinfo = SYSINFO_NONE;
    map_stale = 0;
    // memset counts bytes: sizeof gives 8 for the four 16-bit counters, where RECEIVED_TABLES
    // would clear just two of them.
    memset(tables_received, 0, sizeof tables_received);
    table_bytes_taken = 0;
    table_frames_dropped = 0;
    server_id_num = 0;
    ctl_char = address_1 = address_2 = 0xFF;
    check_sum = rx_buf = 0;
    temp_buffer_count = 0;
    memset(temp_recv_buffer, 0, sizeof temp_recv_buffer);
    memset(port_input_buffer, 0, sizeof port_input_buffer);

    menu = 1;
    loop = 1;
    screen_active = SCREEN_MAIN_MENU;
    m1 = m2 = m3 = m4 = 0;
    memset(&Mouse_regs, 0, sizeof Mouse_regs);
    keystroke = 0;
    xpos = ypos = 0;
    // Free first, null second: the other order would lose the blocks, and without the nulls a
    // second reset would free them twice.
    free(buffer1);
    free(buffer2);
    buffer1 = buffer2 = nullptr;
    memset(time_string, 0, sizeof time_string);
    memset(prt_str, 0, sizeof prt_str);
    memset(menus, 0, sizeof menus);
    in_page = out_page = 0;
    fake_tally = 0;

    memset(outputs, 0, sizeof outputs);
    memset(button_tables, 0, sizeof button_tables);
    // Template 0 is a valid choice, inside the 0 to 63 that keeps lookups within button_tables.
    memset(output_button_templates, 0, sizeof output_button_templates);
    memset(input_alphas, 0, sizeof input_alphas);
    memset(output_alphas, 0, sizeof output_alphas);
    memset(sorted_input_alphas, 0, sizeof sorted_input_alphas);
    memset(sorted_output_alphas, 0, sizeof sorted_output_alphas);
    memset(ialpha_sort_table, 0, sizeof ialpha_sort_table);
    memset(oalpha_sort_table, 0, sizeof oalpha_sort_table);
    // Each note table is 256 slots of 129 bytes, 33024 in all; the two make up 66048 of the exit
    // file's 74496 bytes.
    memset(input_chan_notes, 0, sizeof input_chan_notes);
    memset(output_chan_notes, 0, sizeof output_chan_notes);
}

namespace {

// The load-time values: the defaults above, set before anything runs.
[[maybe_unused]] const bool loaded_with_defaults = (reset_system_image(), true);

}  // namespace
