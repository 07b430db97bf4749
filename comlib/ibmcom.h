// PC serial hardware as the library sees it: the 8250 registers at a COM port's base, their
// bits, and the 8259 interrupt controller ports.
#pragma once

// Register offsets from the UART base.
enum {
    UART_RBR = 0,  // receive buffer (read), transmit holding (write); divisor low with DLAB
    UART_THR = 0,
    UART_DLL = 0,
    UART_IER = 1,  // interrupt enable; divisor high with DLAB
    UART_DLM = 1,
    UART_IIR = 2,  // interrupt identification
    UART_LCR = 3,  // line control
    UART_MCR = 4,  // modem control
    UART_LSR = 5,  // line status
    UART_MSR = 6   // modem status
};

// Line control.
enum {
    LCR_DLAB = 0x80,
    LCR_PARITY_NONE = 0x00,
    LCR_PARITY_ODD = 0x08,
    LCR_PARITY_EVEN = 0x18,
    LCR_STOP2 = 0x04
};

// Interrupt enable and identification.
enum { IER_RX_DATA = 0x01, IIR_RX = 0x04, IIR_TX = 0x02, IIR_CAUSE = 0x06 };

// Modem control.
enum { MCR_DTR = 0x01, MCR_RTS = 0x02, MCR_OUT1 = 0x04, MCR_OUT2 = 0x08, MCR_LOOP = 0x10 };
enum { MCR_OPEN = MCR_DTR | MCR_RTS | MCR_OUT2, MCR_PRESENCE_TEST = MCR_LOOP | MCR_OUT2 };

// Line status: bits 1-4 are the line errors.
enum { LSR_DATA_READY = 0x01, LSR_ERRORS = 0x1E, LSR_THR_EMPTY = 0x20 };

// Modem status: the high nibble in loopback with only OUT2 set shows carrier detect alone.
enum { MSR_LINES = 0xF0, MSR_PRESENT = 0x80 };

// 8259 interrupt controller.
enum { PIC_CMD = 0x20, PIC_IMR = 0x21, PIC_EOI = 0x20 };

// COM port bases and interrupt vectors.
enum { COM1_BASE = 0x3F8, COM2_BASE = 0x2F8, COM3_BASE = 0x3E8, COM4_BASE = 0x2E8 };
enum { IRQ4_VECTOR = 0x0C, IRQ3_VECTOR = 0x0B, IRQ4_MASK = 0xEF, IRQ3_MASK = 0xF7 };

enum { COM_ALLOC_SIZE = 2000 };
