// The controller link: opening the port at start-up, and the receive parser that turns buffered
// bytes into controller messages and applies each accepted one to the system image at once.
#pragma once
#include <cstdint>

// Result codes of check_rcvd_data.
enum { RX_IDLE = 0, RX_ACCEPTED = 1, RX_BUTTONS = 2, RX_INPUT_ALPHAS = 3, RX_OUTPUT_ALPHAS = 4, RX_REJECTED = 99 };

void setup_ports();
int16_t check_rcvd_data();
// While set, the receive pump shows it every byte it takes from the port, in arrival order,
// before parsing the byte: the modem dialer reads the modem's reply text this way while the pump
// keeps running in its loop.
extern void (*rcvd_byte_watch)(uint8_t byte);
void clear_all_buffers();
void received_take_command();
void received_xmap();
void received_button_tables();
void received_alphas();
