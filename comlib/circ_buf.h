// The circular buffer over storage that somebody else owns (the receive ring of a port). The
// interrupt service puts, the program takes; fill is the one field both change, with interrupts off.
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

// An empty ring over size bytes of storage.
void init_circ_buffer(circ_buffer* b, char* storage, uint16_t size);
// Empty again (with interrupts off).
void reset_circ_buffer(circ_buffer* b);
// Moves up to wanted bytes out; result: bytes moved. Clears over.
uint16_t gets_circ_buffer(char* dest, uint16_t wanted, circ_buffer* b);
// Stores all count bytes, or none when they do not fit; result: count, or 0.
uint16_t puts_circ_buffer(const char* src, uint16_t count, circ_buffer* b);
uint16_t check_circ_buffer_fill(const circ_buffer* b);
uint8_t check_circ_buffer_over(const circ_buffer* b);
uint16_t check_circ_buffer_size(const circ_buffer* b);
