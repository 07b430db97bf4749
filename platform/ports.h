// The PC's I/O bus and interrupt plumbing: byte access to I/O port addresses, the interrupt vector
// table and the CPU's interrupt flag.
//
// On the bus: an 8250 UART at each COM base (COM1 0x3F8 and COM3 0x3E8 on IRQ 4, COM2 0x2F8 and
// COM4 0x2E8 on IRQ 3; registers at base + 0 to 7) and the 8259 interrupt controller (commands and
// end of interrupt at 0x20, mask register at 0x21; IRQ n on vector 0x08 + n). A UART's line is
// opened the first time the program touches its registers; where none can be opened no UART
// answers and its addresses read 0xFF like every unused address.
// There are no threads: every inportb, outportb and enable (and every console input poll and
// pause) moves bytes between the lines and the UARTs and runs the handler of a pending IRQ when
// the interrupt flag is set and the IRQ is unmasked and not in service, as the CPU would between
// two instructions.
#pragma once
#include <cstdint>

typedef void (*interrupt_handler)();

// The byte at an I/O port address; 0xFF where nothing answers.
uint8_t inportb(unsigned port);
// Writes a byte to an I/O port address; ignored where nothing answers.
void outportb(unsigned port, uint8_t value);
// Interrupt vector table (0-255): the handler of a vector, nullptr when none is set (also for a
// number outside 0-255).
interrupt_handler getvect(int vector);
// Replaces the handler of a vector (nullptr removes it); numbers outside 0-255 are ignored.
void setvect(int vector, interrupt_handler handler);
// Clear and set the interrupt flag. A handler runs with the flag clear until it calls enable.
void disable();
void enable();
