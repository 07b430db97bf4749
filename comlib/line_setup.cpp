// Line set-up: baud rate divisor, parity, stop bits and data bits, checked in that order before
// any register is touched.
#include "comlib/com.h"
#include "comlib/ibmcom.h"

struct baud_divisor {
    uint16_t short_form;
    uint16_t full_form;  // 0: accepted only in the short form
    uint16_t divisor;    // 115200 / rate
};

static const baud_divisor baud_table[] = {
    {3, 300, 0x0180},   {6, 600, 0x00C0},    {12, 1200, 0x0060},  {24, 2400, 0x0030}, {48, 4800, 0x0018},
    {96, 9600, 0x000C}, {19, 19200, 0x0006}, {38, 38400, 0x0003}, {56, 0, 0x0002},    {112, 0, 0x0001},
};

// The divisor for a baud argument, or 0 when the rate is not supported.
static uint16_t divisor_of(uint16_t baud)
{
    for (const baud_divisor& b : baud_table)
        if (baud == b.short_form || (b.full_form != 0 && baud == b.full_form))
            return b.divisor;
    return 0;
}

int16_t init_port(int16_t port, uint16_t baud, char parity, int16_t data_bits, int16_t stop_bits)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;

    uint16_t divisor = divisor_of(baud);
    if (divisor == 0) {
        ErrorLog(COM_BAD_BAUD);
        return 0;
    }

    uint8_t lcr;
    switch (parity) {
    case 'E':
    case 'e': lcr = LCR_PARITY_EVEN; break;
    case 'N':
    case 'n': lcr = LCR_PARITY_NONE; break;
    case 'O':
    case 'o': lcr = LCR_PARITY_ODD; break;
    default: ErrorLog(COM_BAD_PARITY); return 0;
    }

    if (stop_bits == 2)
        lcr |= LCR_STOP2;
    else if (stop_bits != 1) {
        ErrorLog(COM_BAD_STOP_BITS);
        return 0;
    }

    if (data_bits < 5 || data_bits > 8) {
        ErrorLog(COM_BAD_DATA_BITS);
        return 0;
    }
    lcr |= (uint8_t)(data_bits - 5);

    outportb(p->base + UART_LCR, LCR_DLAB);
    outportb(p->base + UART_DLL, (uint8_t)(divisor & 0xFF));
    outportb(p->base + UART_DLM, (uint8_t)(divisor >> 8));
    outportb(p->base + UART_LCR, lcr);
    return 1;
}
