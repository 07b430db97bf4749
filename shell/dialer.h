// The modem dialer (F2 on the main menu): the modem gets its set-up and the dial command with the
// /C number, the corner box waits for the CONNECT report, and tells the operator how the call
// went; a key or a click on "ESC" gives up and sends the modem ESC. The heartbeat is quiet
// meanwhile.
#pragma once
#include <cstdint>

void dial_modem();

// The reply collector: the modem's text from a first "C" on, at most 8 bytes. Each byte the
// receive pump takes while the dialer waits goes through collect_modem_reply; modem_connect_seen
// becomes 1 once the first six bytes after a "C" read "CONNEC". reset_modem_reply starts over.
extern char modem_reply[8];
extern int16_t modem_reply_index;
extern int16_t modem_connect_seen;
void reset_modem_reply();
void collect_modem_reply(uint8_t byte);
