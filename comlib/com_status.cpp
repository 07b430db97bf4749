// Port status: presence of the UART, line and modem status, receive fill and line errors.
#include "comlib/com.h"
#include "comlib/ibmcom.h"

int16_t QueryPortUART(int16_t port)
{
    // port_info would record code 7 for a bad port, so the range is tested here first.
    if (port < 1 || port > COM_PORTS) {
        ErrorLog(COM_NO_HARDWARE);
        return 0;
    }
    port_entry* p = port_info(port);
    uint8_t saved = inportb(p->base + UART_MCR);
    // Loopback feeds the modem outputs back into the status lines, so OUT2 alone must read back as
    // 0x80; a bus reading 0xFF gives 0xF0 and fails.
    outportb(p->base + UART_MCR, MCR_PRESENCE_TEST);
    uint8_t msr = inportb(p->base + UART_MSR);
    outportb(p->base + UART_MCR, saved);
    return (msr & MSR_LINES) == MSR_PRESENT ? 1 : 0;
}

uint8_t com_status(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    return inportb(p->base + UART_LSR);
}

uint8_t com_modem_status(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    return inportb(p->base + UART_MSR);
}

int16_t check_port_hw(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return -1;
    uint8_t lsr = inportb(p->base + UART_LSR);
    if (lsr & LSR_ERRORS) {
        inportb(p->base + UART_RBR);  // the byte that came with the error
        // Data ready, a framing error and an empty transmitter make 0x29, returned as -41. With an
        // error bit set the result is -2 or lower, distinct from a bad port's -1.
        return (int16_t)-lsr;
    }
    return (int16_t)check_circ_buffer_fill(p->rx);
}

int16_t check_port_buf(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p)
        return -1;
    return check_circ_buffer_over(p->rx);
}
