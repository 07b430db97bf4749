// The I/O bus of the hardware half: the 8259, the IRQ lines the UARTs raise, the servicing
// that moves bytes between the lines and the UARTs, and what the bus hears of a line's change.
// Shared by platform/'s hardware files only.
#pragma once
#include <cstdint>

#include "platform/pic8259.h"

namespace pc {

class Line;

// The bus: the 8259, and the IRQ lines the UARTs assert now (bit n = IRQ n).
Pic8259& pic();
uint8_t irq_requests();
// Moves bytes between lines and UARTs (one byte per UART at most) and delivers what is pending.
void service_hardware();
// The bus hears of every change of a COM port's line.
void line_changed(int com, Line* line);

}  // namespace pc
