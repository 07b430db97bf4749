// The terminal's process-wide state: settings, run flags, link and screen state and the system
// image that mirrors the frame's configuration. Every module works on these in place; they are
// defined once, in image.cpp, with their start-up defaults. Their widths are fixed: settings,
// flags and counters 16-bit (int16_t), the missed-poll count 32-bit, bytes 8-bit unsigned.
// Floor: shell/image/, the terminal's bottom over platform/; every module that needs only the
// tables includes this header, not the main module's.
#pragma once
#include <cstdint>

#include "platform/mousedrv.h"

// Settings, fixed after the command line.
extern int16_t port;
extern int16_t baudrate;
extern int16_t data_bits;
extern int16_t stopbit;
extern char parity;
extern char dial_string[20];
extern const char* tzstr;

// Run flags (0 or 1).
extern int16_t run_wakeup;
extern int16_t exit_save;
extern int16_t fetch_system_info;
extern int16_t run_server;
extern int16_t tally_active;

// Link state.
extern int16_t connected;
extern int16_t ok_poll;
extern int16_t got_poll_response;
extern int32_t missed_polls;
extern int16_t got_mcu_xmap;
extern int16_t got_sysinfo;
// got_sysinfo: the configuration answer the parser applied last (the retrieval shows each one and
// puts it back to none), or the retrieval given up.
enum {
    SYSINFO_NONE = 0,
    SYSINFO_MAP = 1,
    SYSINFO_BUTTONS = 2,
    SYSINFO_INPUT_ALPHAS = 3,
    SYSINFO_OUTPUT_ALPHAS = 4,
    SYSINFO_ABANDONED = 5
};
// The terminal may have missed reports (the line came back, the controller went quiet, a frame
// was dropped): the heartbeat asks for the map as well as polling, every second, until one lands.
extern int16_t map_stale;
// How many messages of each table the handlers have applied since start-up, by SYSINFO stage less
// one (wrapping): a screen showing a table redraws it when its count moves, and the configuration
// fetch sees which tables have come.
enum { RECEIVED_MAP, RECEIVED_BUTTONS, RECEIVED_INPUT_ALPHAS, RECEIVED_OUTPUT_ALPHAS, RECEIVED_TABLES };
extern uint16_t tables_received[RECEIVED_TABLES];
// The receive pump's count of data bytes taken into table frames (map, buttons, labels) and of
// table frames it dropped (bad check, cut short, too long, wrong length), since start-up: a wait
// for a table sees whether one is still coming or came damaged.
extern uint32_t table_bytes_taken;
extern uint16_t table_frames_dropped;
extern uint8_t server_id_num;
extern uint8_t ctl_char, address_1, address_2;
extern uint8_t check_sum, rx_buf;
extern int16_t temp_buffer_count;
enum { TEMP_RECV_SIZE = 20000, PORT_INPUT_SIZE = 4000 };
extern char temp_recv_buffer[TEMP_RECV_SIZE];
extern char port_input_buffer[PORT_INPUT_SIZE];

// Screen state.
extern int16_t menu;
extern int16_t loop;
extern int16_t screen_active;
enum {
    SCREEN_MAIN_MENU = 0,
    SCREEN_BUTTON_EDITOR = 2,
    SCREEN_ALPHA_EDITOR = 3,
    SCREEN_XPOINT_MAP = 4,
    SCREEN_HELP = 9,
    SCREEN_RETRIEVAL = 11
};
extern int16_t m1, m2, m3, m4;
extern union REGS Mouse_regs;
extern uint8_t keystroke;
extern int16_t xpos, ypos;
extern char* buffer1;
extern char* buffer2;
extern char time_string[30];
extern char prt_str[30];
extern char menus[11][38];
extern int16_t in_page, out_page;
extern int16_t fake_tally;

// The system image.
enum { CHANNELS = 256, TEMPLATES = 64, BUTTONS = 64, ALPHA_SLOT = 9, NOTE_SLOT = 129 };
extern uint8_t outputs[CHANNELS];
extern uint8_t button_tables[TEMPLATES * BUTTONS];
extern uint8_t output_button_templates[CHANNELS];
extern char input_alphas[CHANNELS][ALPHA_SLOT];
extern char output_alphas[CHANNELS][ALPHA_SLOT];
extern char sorted_input_alphas[CHANNELS][ALPHA_SLOT];
extern char sorted_output_alphas[CHANNELS][ALPHA_SLOT];
extern uint8_t ialpha_sort_table[CHANNELS + 1];
extern uint8_t oalpha_sort_table[CHANNELS + 1];
extern char input_chan_notes[CHANNELS][NOTE_SLOT];
extern char output_chan_notes[CHANNELS][NOTE_SLOT];

// Puts every variable above back to its load-time default (a fresh process, for tests). The
// program loads with these same values: they are stated here only.
void reset_system_image();
