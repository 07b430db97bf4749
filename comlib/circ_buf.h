// The circular buffer over storage that somebody else owns (the receive ring of a port).
#pragma once
#include <cstdint>

struct circ_buffer {
    char* buf_first;
    char* buf_last;
    uint16_t buf_size;
    char* put_ptr;
    char* get_ptr;
    volatile uint16_t fill;
    volatile uint8_t over;
};

void init_circ_buffer(circ_buffer* b, char* storage, uint16_t size);
void reset_circ_buffer(circ_buffer* b);
uint16_t gets_circ_buffer(char* dest, uint16_t wanted, circ_buffer* b);
uint16_t puts_circ_buffer(const char* src, uint16_t count, circ_buffer* b);
uint16_t check_circ_buffer_fill(const circ_buffer* b);
uint8_t check_circ_buffer_over(const circ_buffer* b);
uint16_t check_circ_buffer_size(const circ_buffer* b);
