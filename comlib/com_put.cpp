// Sending: polled, one byte at a time, each once the transmit holding register is empty.
#include "comlib/com.h"
#include "comlib/ibmcom.h"
#include "platform/clock.h"

// Polls the line status until the UART can take a byte, then writes it; putc_com waits without
// limit, putc_com_timed for about wait_ms. Both turn a bad port away first, because com_status
// gives 0 for it and the wait could not succeed.
void putc_com(int16_t port, uint8_t byte)
{
    port_entry* p = port_info(port);
    if (!p)
        return;
    while ((com_status(port) & LSR_THR_EMPTY) == 0) {
    }
    outportb(p->base + UART_THR, byte);
}

int16_t putc_com_timed(int16_t port, uint8_t byte, long wait_ms)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    long long since = pc_clock_ms();
    // The status is read before the clock, so a ready transmitter takes the byte even when wait_ms
    // is 0.
    while ((com_status(port) & LSR_THR_EMPTY) == 0) {
        if (pc_clock_ms() - since >= wait_ms)
            return 0;
    }
    outportb(p->base + UART_THR, byte);
    return 1;
}

int16_t puts_com(int16_t port, const char* bytes, int16_t count)
{
    for (int16_t i = 0; i < count; i++)
        putc_com(port, (uint8_t)bytes[i]);
    return 1;
}
