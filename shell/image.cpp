// Every process-wide variable of the terminal, with the value it holds when the program loads.
#include <cstdlib>
#include <cstring>

#include "shell/dravik7.h"

// Settings.
int16_t port = 2;
// 19200 fits a signed 16-bit setting, whose top is 32767; twice that rate, 38400, would not.
int16_t baudrate = 19200;
int16_t data_bits = 8;
int16_t stopbit = 1;
char parity = 'N';
char dial_string[20];
const char* tzstr = "TZ=PST+8";

// Run flags.
int16_t run_wakeup = 1;
// At 0, quit ends the program before it reaches the exit file, so the last saved one stays as it
// was.
int16_t exit_save = 1;
int16_t fetch_system_info = 0;
int16_t run_server = 0;
int16_t tally_active = 0;

// Link state.
int16_t connected = 0;
int16_t ok_poll = 1;
int16_t got_poll_response = 0;
int32_t missed_polls = 0;
int16_t got_mcu_xmap = 0;
int16_t got_sysinfo = 0;
uint8_t server_id_num = 0;
uint8_t ctl_char = 0xFF, address_1 = 0xFF, address_2 = 0xFF;
uint8_t check_sum = 0, rx_buf = 0;
int16_t temp_buffer_count = 0;
char temp_recv_buffer[TEMP_RECV_SIZE];
char port_input_buffer[PORT_INPUT_SIZE];

// Screen state.
int16_t menu = 1;
int16_t loop = 1;
int16_t screen_active = SCREEN_MAIN_MENU;
int16_t m1 = 0, m2 = 0, m3 = 0, m4 = 0;
union REGS Mouse_regs;
uint8_t keystroke = 0;
int16_t xpos = 0, ypos = 0;
// Heap block with the screen cells under an open box: slot 1 here, slot 2 below. Null means
// nothing is saved; close_box frees the block and puts the null back.
char* buffer1 = nullptr;
char* buffer2 = nullptr;
char time_string[30];
char prt_str[30];
char menus[11][38];
int16_t in_page = 0, out_page = 0;
int16_t fake_tally = 0;

// The system image.
uint8_t outputs[CHANNELS];
// Flat, 64 templates of 64 buttons: 4096 bytes, saved and loaded as one run.
uint8_t button_tables[TEMPLATES * BUTTONS];
uint8_t output_button_templates[CHANNELS];
// Eight characters and a terminating zero; the exit file stores just the eight, so a loader has to
// put the zero back.
char input_alphas[CHANNELS][ALPHA_SLOT];
char output_alphas[CHANNELS][ALPHA_SLOT];
char sorted_input_alphas[CHANNELS][ALPHA_SLOT];
char sorted_output_alphas[CHANNELS][ALPHA_SLOT];
uint8_t ialpha_sort_table[CHANNELS + 1];
uint8_t oalpha_sort_table[CHANNELS + 1];
char input_chan_notes[CHANNELS][NOTE_SLOT];
char output_chan_notes[CHANNELS][NOTE_SLOT];

// Restates the initial values given above, so a changed default has to be changed in both places,
// and a new variable needs a line here too.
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
    got_sysinfo = 0;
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
    // Freed before the pointers are cleared, or the blocks would leak; free accepts null when no
    // box is up. A box still open loses its saved cells here.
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
    memset(output_button_templates, 0, sizeof output_button_templates);
    // All zeros makes every label an empty, terminated string.
    memset(input_alphas, 0, sizeof input_alphas);
    memset(output_alphas, 0, sizeof output_alphas);
    memset(sorted_input_alphas, 0, sizeof sorted_input_alphas);
    memset(sorted_output_alphas, 0, sizeof sorted_output_alphas);
    memset(ialpha_sort_table, 0, sizeof ialpha_sort_table);
    memset(oalpha_sort_table, 0, sizeof oalpha_sort_table);
    memset(input_chan_notes, 0, sizeof input_chan_notes);
    memset(output_chan_notes, 0, sizeof output_chan_notes);
}
