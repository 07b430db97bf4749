// Interrupt delivery of the hardware half: the handlers of the IRQs the PIC lets through.
// Shared by platform/'s hardware files only.
#pragma once

namespace pc {

// Interrupt delivery: while the interrupt flag is set, runs the handler of every IRQ that the PIC
// lets through (each at most once per call, so a handler that never clears its cause cannot hang
// the program). Handlers without a vector are not run.
void deliver_interrupts();
// True while the handler of the IRQ runs (its UARTs take no new bytes from their lines then, so
// one interrupt handles what was there when it came, as on a real line).
bool irq_handler_running(int irq);
void reset_interrupts();

}  // namespace pc
