// Installing and removing a port's interrupt handler, and switching its interrupts on and off.
#include <cstdlib>

#include "comlib/com.h"
#include "comlib/ibmcom.h"

// Ties a port's receive interrupts to its ring and undoes it again. init_handl finds the UART,
// sees to receive storage and silences the port before it swaps the vector and lets interrupts
// through; reset_port takes this back for a port whose PORT_HANDLER flag is set.
static const interrupt_handler port_handlers[COM_PORTS] = {
    com_handler1,
    com_handler2,
    com_handler3,
    com_handler4,
};

int16_t init_handl(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    if (QueryPortUART(port) != 1)
        return 0;

    if ((p->flags & PORT_CALLER_RX) == 0) {
        char* block = (char*)std::malloc(COM_ALLOC_SIZE);
        if (!block) {
            ErrorLog(COM_NO_MEMORY);
            return 0;
        }
        // set_port_bufin marks the storage as the caller's, so the flag is cleared right after it;
        // left set, reset_port_bufin would not free the block.
        set_port_bufin(port, block, COM_ALLOC_SIZE);
        p->flags &= ~PORT_CALLER_RX;  // the library owns this block
    }

    interrupt_handler handler = port_handlers[port - 1];
    reset_circ_buffer(p->rx);
    stop_port_interrupts(port);
    clear_char_from_port(port);

    p->old_vector = getvect(p->vector);
    setvect(p->vector, handler);

    disable();
    outportb(PIC_IMR, inportb(PIC_IMR) & p->pic_mask);
    outportb(p->base + UART_LCR, inportb(p->base + UART_LCR) & ~LCR_DLAB);
    outportb(p->base + UART_IER, IER_RX_DATA);
    outportb(p->base + UART_MCR, MCR_OPEN);
    enable();

    p->flags |= PORT_HANDLER;
    return 1;
}

int16_t stop_port_interrupts(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    disable();
    // A set bit blocks its line: for COM1 the complement of 0xEF is 0x10, which blocks IRQ 4.
    outportb(PIC_IMR, inportb(PIC_IMR) | (uint8_t)~p->pic_mask);
    outportb(p->base + UART_LCR, inportb(p->base + UART_LCR) & ~LCR_DLAB);
    outportb(p->base + UART_IER, 0);
    outportb(p->base + UART_MCR, 0);
    enable();
    p->flags &= ~PORT_HANDLER;
    return 1;
}

int16_t reset_port(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p || (p->flags & PORT_HANDLER) == 0)
        return 0;
    // Interrupts stop before the ring loses its storage, so the handler cannot store a byte into
    // freed memory.
    stop_port_interrupts(port);
    setvect(p->vector, p->old_vector);
    reset_port_bufin(port);
    reset_port_bufout(port);
    return 1;
}
