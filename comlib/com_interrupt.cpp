// The receive interrupt service: moves every byte the UART holds into the port's ring, then
// sends one end of interrupt for the whole pass.
#include "comlib/com.h"
#include "comlib/ibmcom.h"

// Serves a port's interrupt in one pass: the four handlers supply the port number, and
// com_interrupt asks the UART for a cause until neither receive nor transmit is pending. Received
// bytes enter the rx ring at put_ptr; bytes to send leave the tx ring at get_ptr. Both pointers
// wrap from buf_last, itself a usable slot, to buf_first, and fill tells a full ring from an empty
// one.
static void advance(circ_buffer* ring, char** p)
{
    *p = *p == ring->buf_last ? ring->buf_first : *p + 1;
}

static void store_received(circ_buffer* ring, uint8_t byte)
{
    disable();
    if (ring->fill < ring->buf_size) {
        *ring->put_ptr = (char)byte;
        advance(ring, &ring->put_ptr);
        ring->fill = (uint16_t)(ring->fill + 1);
    } else {
        // A full ring keeps its old bytes and drops the new one; rx_hook, called earlier, has
        // still seen it.
        ring->over = 1;
    }
    enable();
}

static void send_next(int16_t port, port_entry* p)
{
    circ_buffer* ring = p->tx;
    disable();
    if (ring->fill > 0) {
        outportb(p->base + UART_THR, (uint8_t)*ring->get_ptr);
        advance(ring, &ring->get_ptr);
        ring->fill = (uint16_t)(ring->fill - 1);
    } else {
        if (p->tx_hook)
            p->tx_hook(port);
        while ((inportb(p->base + UART_LSR) & LSR_THR_EMPTY) == 0) {
        }
        outportb(p->base + UART_LCR, inportb(p->base + UART_LCR) & ~LCR_DLAB);
        outportb(p->base + UART_IER, IER_RX_DATA);
    }
    enable();
}

void com_interrupt(int16_t port)
{
    port_entry* p = &port_table[port - 1];
    enable();
    for (;;) {
        uint8_t cause = inportb(p->base + UART_IIR) & IIR_CAUSE;
        if (cause & IIR_RX) {
            uint8_t byte = inportb(p->base + UART_RBR);
            if (p->rx_hook)
                p->rx_hook(port, byte);
            store_received(p->rx, byte);
        } else if (cause & IIR_TX) {
            send_next(port, p);
        } else {
            break;
        }
    }
    // Until this is sent, the interrupt controller holds back further interrupts of this level and
    // below.
    outportb(PIC_CMD, PIC_EOI);
}

void com_handler1()
{
    com_interrupt(1);
}
void com_handler2()
{
    com_interrupt(2);
}
void com_handler3()
{
    com_interrupt(3);
}
void com_handler4()
{
    com_interrupt(4);
}
