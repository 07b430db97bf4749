// The PC's I/O bus and interrupt plumbing: byte access to I/O port addresses (8250 UARTs at the
// COM bases, the 8259 interrupt controller at 0x20/0x21), the interrupt vector table and the CPU
// interrupt flag. There are no threads: a pending UART interrupt is delivered whenever the
// program calls into the platform with interrupts enabled and the IRQ unmasked and not in service.
#pragma once
#include <cstdint>

typedef void (*interrupt_handler)();

uint8_t inportb(unsigned port);
void outportb(unsigned port, uint8_t value);
// Interrupt vector table (0-255); getvect of an unset vector gives nullptr.
interrupt_handler getvect(int vector);
void setvect(int vector, interrupt_handler handler);
// Clear and set the interrupt flag.
void disable();
void enable();
