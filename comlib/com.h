// The serial port library for COM1-COM4 on 8250-family UARTs: line set-up, an interrupt-driven
// receive ring, polled sending, line status and a recorded error code with its message.
// Every call names its port by number, 1 to 4.
#pragma once
#include <cstdint>

#include "comlib/circ_buf.h"
#include "platform/ports.h"

// Error codes recorded by the library (message texts in CommErrorMsg).
enum {
    COM_NO_ERROR = 0,
    COM_BAD_BAUD = 1,
    COM_BAD_PARITY = 2,
    COM_BAD_STOP_BITS = 3,
    COM_BAD_DATA_BITS = 4,
    COM_BAD_BYTES_WANTED = 5,
    COM_NO_MEMORY = 6,
    COM_BAD_PORT = 7,
    COM_NO_HARDWARE = 8,
    COM_NO_OUTPUT_BUFFER = 9
};

// port_entry flags.
enum { PORT_CALLER_RX = 0x01, PORT_CALLER_TX = 0x02, PORT_HANDLER = 0x04 };

typedef void (*rx_hook_fn)(int16_t port, uint8_t byte);
typedef void (*tx_hook_fn)(int16_t port);

struct port_entry {
    uint16_t base;
    int16_t vector;
    uint8_t pic_mask;
    circ_buffer* rx;
    circ_buffer* tx;
    interrupt_handler old_vector;
    rx_hook_fn rx_hook;
    tx_hook_fn tx_hook;
    int16_t flags;
};

enum { COM_PORTS = 4 };
// Ports 1 to 4 at port_table[0] to port_table[3]; reach them through port_info.
extern port_entry port_table[COM_PORTS];

// The port's entry; nullptr (code 7) outside 1 to 4.
port_entry* port_info(int16_t port);
// Divisor, parity, stop bits and data bits (checked in that order, nothing written unless all
// pass). 1, or 0 with code 7, 1, 2, 3 or 4.
int16_t init_port(int16_t port, uint16_t baud, char parity, int16_t data_bits, int16_t stop_bits);
// Receive / transmit ring over the caller's storage. 1; 0 for a bad port.
int16_t set_port_bufin(int16_t port, char* storage, uint16_t size);
int16_t set_port_bufout(int16_t port, char* storage, uint16_t size);
// The ring without storage (a block the library took is released). 1; 0 for a bad port.
int16_t reset_port_bufin(int16_t port);
int16_t reset_port_bufout(int16_t port);
// Installs the receive interrupt (taking 2000 bytes when no storage was given), raises DTR and
// RTS. 1; 0 when no UART answers, the block cannot be had (code 6) or the port is bad.
int16_t init_handl(int16_t port);
// Masks the IRQ, switches the UART's interrupts off, drops DTR, RTS and OUT2. 1; 0 for a bad port.
int16_t stop_port_interrupts(int16_t port);
// Undoes init_handl. 1; 0 for a bad port or one without an installed handler.
int16_t reset_port(int16_t port);
// 1 when a UART answers the loopback test; 0 otherwise (code 8 for a bad port).
int16_t QueryPortUART(int16_t port);
// The next byte of the ring; 0xFF when it is empty or the port is bad.
uint8_t getc_com(int16_t port);
// Sends one byte once the transmit holding register is empty.
void putc_com(int16_t port, uint8_t byte);
// The same with a bound: waits at most wait_ms on the clock for the register to empty. 1 when the
// byte was written; 0 (nothing written) when the transmitter stayed full that long, which is how
// a line that has stopped taking bytes shows, or for a bad port.
int16_t putc_com_timed(int16_t port, uint8_t byte, long wait_ms);
// Sends exactly count bytes, NULs included. 1.
int16_t puts_com(int16_t port, const char* bytes, int16_t count);
// Bytes in the ring; minus the line status after a line error (reported once); -1 for a bad port.
int16_t check_port_hw(int16_t port);
// The ring's over flag; -1 for a bad port.
int16_t check_port_buf(int16_t port);
// The line status register; 0 for a bad port.
uint8_t com_status(int16_t port);
// The modem status register: CTS, DSR, RI and DCD in the high nibble, and in the low nibble which
// of them changed (RI: ended) since the last read, which clears those. 0 for a bad port.
uint8_t com_modem_status(int16_t port);
enum {
    COM_DELTA_CTS = 0x01,
    COM_DELTA_DSR = 0x02,
    COM_RING_ENDED = 0x04,
    COM_DELTA_DCD = 0x08,
    COM_CTS = 0x10,
    COM_DSR = 0x20,
    COM_RI = 0x40,
    COM_DCD = 0x80
};
// Reads and discards the receive buffer register. 1; 0 for a bad port.
int16_t clear_char_from_port(int16_t port);
// The last error: record it, its code, its message.
void ErrorLog(int16_t code);
int16_t ComErrorNum();
const char* CommErrorMsg();

// The interrupt service and its four entries, one per port.
void com_interrupt(int16_t port);
void com_handler1();
void com_handler2();
void com_handler3();
void com_handler4();
