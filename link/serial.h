// The controller link: opening the port at start-up, and the receive parser that turns buffered
// bytes into controller messages and applies each accepted one to the system image at once.
//
// The parser keeps its state in the process-wide variables of the image (ctl_char, address_1,
// address_2, rx_buf, check_sum, temp_recv_buffer, temp_buffer_count), so a frame may arrive over
// any number of passes. A frame is applied only when its check byte and its stored length are
// right; anything else is dropped without a word to the controller.
#pragma once
#include <cstdint>

// Result codes of check_rcvd_data.
enum {
    RX_IDLE = 0,
    RX_ACCEPTED = 1,
    RX_BUTTONS = 2,
    RX_INPUT_ALPHAS = 3,
    RX_OUTPUT_ALPHAS = 4,
    RX_REJECTED = 99
};

// Opens the port in `port` with the settings of the command line (baudrate, parity, data_bits,
// stopbit), its 4000-byte receive ring and its interrupt handler. On failure the program ends
// (exit status EXIT_NO_LINE) after one line on standard output naming the step that failed.
void setup_ports();
// The receive pump: takes every byte the receive ring holds and runs it through the parser;
// each complete, checked frame is applied at once by its handler below, and a poll reply sets
// got_poll_response. Result: the code of the last byte taken, a poll reply leaving it as it was:
// RX_IDLE when nothing was taken or the last byte ended a take report; RX_ACCEPTED for a control
// byte, a stored data byte or an applied map; RX_BUTTONS, RX_INPUT_ALPHAS, RX_OUTPUT_ALPHAS for
// those tables; RX_REJECTED for a byte or frame dropped. A line error drops the frame in
// progress.
int16_t check_rcvd_data();
// While set, the receive pump shows it every byte it takes from the port, in arrival order,
// before parsing the byte: the modem dialer reads the modem's reply text this way while the pump
// keeps running in its loop.
extern void (*rcvd_byte_watch)(uint8_t byte);
// The parser or a handler dropped something from the line: a frame of this control byte (0xFF
// for bytes outside any frame) cut short, damaged or of the wrong length, or a line error. A
// report may have been missed, so the map is asked for again (map_stale); a table frame counts in
// table_frames_dropped.
void note_dropped_frame(uint8_t control);
// Forgets the frame in progress: no control byte, no address bytes, no stored data, sum 0.
void clear_all_buffers();
// The handlers, called by the parser with the checked frame in its state. Each applies the frame
// only when its stored length is exactly right, then publishes the change to the server files.
// A take report sets one `outputs` entry, writes the tally line (with /T=Y) and redraws the
// crosspoint display's row when it is up.
void received_take_command();
// A map message replaces all 256 `outputs` entries; got_mcu_xmap becomes 1 (polls from now on)
// and map_stale 0; the crosspoint display, when up, shows the new marks.
void received_xmap();
// The button tables message replaces `output_button_templates` and `button_tables`.
void received_button_tables();
// An input or output alpha message replaces the 8 characters of every label of that side.
void received_alphas();
