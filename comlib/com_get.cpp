// Taking received bytes: from the ring, or straight from the receive buffer register.
#include "comlib/com.h"
#include "comlib/ibmcom.h"

uint8_t getc_com(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p) return 0xFF;
    circ_buffer* ring = p->rx;
    if (ring->fill == 0) return 0xFF;
    uint8_t byte = (uint8_t)*ring->get_ptr;
    ring->get_ptr = ring->get_ptr == ring->buf_last ? ring->buf_first : ring->get_ptr + 1;
    disable();
    ring->fill = (uint16_t)(ring->fill - 1);
    ring->over = 0;
    enable();
    return byte;
}

int16_t clear_char_from_port(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p) return 0;
    inportb(p->base + UART_RBR);
    return 1;
}
