// Internal wiring of the hardware half of the platform: the I/O bus (UARTs and PIC), the
// interrupt delivery and the lines behind the UARTs reach each other through these. Nothing
// outside platform/'s hardware files uses this header.
#pragma once
#include <cstdint>

#include <memory>

#include "platform/line.h"
#include "platform/line_watch.h"
#include "platform/pic8259.h"

namespace pc {

// The bus: the 8259, and the IRQ lines the UARTs assert now (bit n = IRQ n).
Pic8259& pic();
uint8_t irq_requests();
// Moves bytes between lines and UARTs (one byte per UART at most) and delivers what is pending.
void service_hardware();

// Interrupt delivery: while the interrupt flag is set, runs the handler of every IRQ that the PIC
// lets through (each at most once per call, so a handler that never clears its cause cannot hang
// the program). Handlers without a vector are not run.
void deliver_interrupts();
// True while the handler of the IRQ runs (its UARTs take no new bytes from their lines then, so
// one interrupt handles what was there when it came, as on a real line).
bool irq_handler_running(int irq);
void reset_interrupts();

// The lines: the line behind COMn, opened through open_configured_line at the first touch unless
// attach_line decided it; nullptr when there is none (no UART answers there).
Line* line_for_touch(int com);
void reset_lines();
// The bus hears of every change of a COM port's line.
void line_changed(int com, Line* line);

// The line monitor (line_watch.h): the watcher of COMn, or nullptr; the line wrapped so that its
// bytes reach the watcher (unchanged when there is none, or it is wrapped already); and the line
// now behind COMn wrapped in place when a watcher has just been set.
line_watcher watcher_of(int com);
std::unique_ptr<Line> watched(int com, std::unique_ptr<Line> line);
void rewatch_line(int com);

}  // namespace pc
