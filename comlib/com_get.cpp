// Taking received bytes: from the ring, or straight from the receive buffer register.
#include "comlib/com.h"
#include "comlib/ibmcom.h"

uint8_t getc_com(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0xFF;
    char byte;
    if (gets_circ_buffer(&byte, 1, p->rx) == 0)
        return 0xFF;
    return (uint8_t)byte;
}

int16_t clear_char_from_port(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    inportb(p->base + UART_RBR);
    return 1;
}
