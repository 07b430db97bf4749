// The serial port library for COM1-COM4 on 8250-family UARTs: line set-up, an interrupt-driven
// receive ring, polled sending, line status and a recorded error code with its message.
// Every call names its port by number, 1 to 4.
#pragma once
#include <cstdint>

#include "comlib/circ_buf.h"

int16_t init_port(int16_t port, uint16_t baud, char parity, int16_t data_bits, int16_t stop_bits);
int16_t set_port_bufin(int16_t port, char* storage, uint16_t size);
int16_t set_port_bufout(int16_t port, char* storage, uint16_t size);
int16_t reset_port_bufin(int16_t port);
int16_t reset_port_bufout(int16_t port);
int16_t init_handl(int16_t port);
int16_t reset_port(int16_t port);
int16_t QueryPortUART(int16_t port);
uint8_t getc_com(int16_t port);
void putc_com(int16_t port, uint8_t byte);
int16_t puts_com(int16_t port, const char* bytes, int16_t count);
int16_t check_port_hw(int16_t port);
int16_t check_port_buf(int16_t port);
uint8_t com_status(int16_t port);
int16_t clear_char_from_port(int16_t port);
void ErrorLog(int16_t code);
int16_t ComErrorNum();
const char* CommErrorMsg();
