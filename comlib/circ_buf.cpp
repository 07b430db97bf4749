// The receive ring: the interrupt service puts, the program takes; fill is the one field both
// change, and only with interrupts off.
#include "comlib/circ_buf.h"

#include <cstring>

#include "platform/ports.h"

// Queues bytes in storage the caller owns, with separate put and get pointers that wrap to
// buf_first after buf_last. Equal pointers can mean empty or full, so fill tells the two apart.
// init_circ_buffer has to run before any other call.
void init_circ_buffer(circ_buffer* b, char* storage, uint16_t size)
{
    b->buf_first = storage;
    b->buf_last = size ? storage + size - 1 : storage;  // a ring without storage has no last byte
    b->buf_size = size;
    b->put_ptr = storage;
    b->get_ptr = storage;
    b->fill = 0;
    b->over = 0;
}

void reset_circ_buffer(circ_buffer* b)
{
    disable();
    b->put_ptr = b->buf_first;
    b->get_ptr = b->buf_first;
    b->fill = 0;
    b->over = 0;
    enable();
}

// Bytes from p to the end of the storage.
static uint16_t room_to_end(const circ_buffer* b, const char* p)
{
    return (uint16_t)(b->buf_last - p + 1);
}

uint16_t gets_circ_buffer(char* dest, uint16_t wanted, circ_buffer* b)
{
    // An empty ring returns here with over left as it was.
    if (b->fill == 0)
        return 0;
    disable();
    uint16_t n = wanted < b->fill ? wanted : b->fill;
    uint16_t first = room_to_end(b, b->get_ptr);
    // An exact fit takes the other branch, so get_ptr wraps and never rests past buf_last. With
    // size 8, offset 6 and n 5, it copies 2 bytes, then 3, and ends at offset 3.
    if (n < first) {
        std::memcpy(dest, b->get_ptr, n);
        b->get_ptr += n;
    } else {
        std::memcpy(dest, b->get_ptr, first);
        std::memcpy(dest + first, b->buf_first, n - first);
        b->get_ptr = b->buf_first + (n - first);
    }
    b->fill = (uint16_t)(b->fill - n);
    b->over = 0;
    enable();
    return n;
}

uint16_t puts_circ_buffer(const char* src, uint16_t count, circ_buffer* b)
{
    // Added in 32 bits: in 16 bits, 65000 + 1000 would wrap to 464 and pass.
    if ((uint32_t)b->fill + count > b->buf_size)
        return 0;
    if (count == 0)
        return 0;
    uint16_t first = room_to_end(b, b->put_ptr);
    if (count < first) {
        std::memcpy(b->put_ptr, src, count);
        b->put_ptr += count;
    } else {
        std::memcpy(b->put_ptr, src, first);
        std::memcpy(b->buf_first, src + first, count - first);
        b->put_ptr = b->buf_first + (count - first);
    }
    // fill grows only once the bytes are stored, so it never counts one not yet in place.
    disable();
    b->fill = (uint16_t)(b->fill + count);
    enable();
    return count;
}

uint16_t check_circ_buffer_fill(const circ_buffer* b)
{
    return b->fill;
}

uint8_t check_circ_buffer_over(const circ_buffer* b)
{
    return b->over;
}

uint16_t check_circ_buffer_size(const circ_buffer* b)
{
    return b->buf_size;
}
