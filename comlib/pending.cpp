// Temporary definitions until the serial library lands; deleted routine by routine.
#include "comlib/com.h"
int16_t init_port(int16_t, uint16_t, char, int16_t, int16_t) { return 0; }
int16_t set_port_bufin(int16_t, char*, uint16_t) { return 0; }
int16_t init_handl(int16_t) { return 0; }
int16_t reset_port(int16_t) { return 0; }
uint8_t getc_com(int16_t) { return 0xFF; }
void putc_com(int16_t, uint8_t) {}
int16_t puts_com(int16_t, const char*, int16_t) { return 1; }
int16_t check_port_hw(int16_t) { return 0; }
