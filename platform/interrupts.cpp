// The interrupt vector table, the CPU's interrupt flag and the delivery of IRQs to handlers.
#include "platform/interrupt_delivery.h"
#include "platform/io_bus.h"
#include "platform/ports.h"

namespace pc {
namespace {

interrupt_handler vectors[256];
bool interrupt_flag = true;
uint8_t handlers_running = 0;  // IRQs whose handler is on the stack

}  // namespace

void deliver_interrupts() {
    uint8_t done = 0;
    while (interrupt_flag) {
        uint8_t skip = uint8_t(done | handlers_running);
        const uint8_t requests = irq_requests();
        const Pic8259& controller = pic();
        if ((requests & ~controller.mask() & ~skip) == 0) return;  // the usual case: nothing for a handler
        int irq = controller.next_irq(requests, skip);
        // A request without a handler is left alone; look for one below it.
        while (irq >= 0 && vectors[controller.vector_of(irq) & 0xFF] == nullptr) {
            skip |= uint8_t(1u << irq);
            irq = controller.next_irq(requests, skip);
        }
        if (irq < 0) return;
        uint8_t bit = uint8_t(1u << irq);
        done |= bit;
        pic().acknowledge(irq);
        // As the CPU does: the flag is cleared on entry and restored by the return from interrupt
        // (also when the program unwinds through the handler, so the machine stays usable).
        struct Running {
            uint8_t bit;
            explicit Running(uint8_t b) : bit(b) {
                interrupt_flag = false;
                handlers_running |= bit;
            }
            ~Running() {
                handlers_running &= uint8_t(~bit);
                interrupt_flag = true;
            }
        } running(bit);
        vectors[pic().vector_of(irq) & 0xFF]();
    }
}

bool irq_handler_running(int irq) { return (handlers_running >> irq) & 1; }

void reset_interrupts() {
    for (interrupt_handler& v : vectors) v = nullptr;
    interrupt_flag = true;
    handlers_running = 0;
}

}  // namespace pc

interrupt_handler getvect(int vector) {
    if (vector < 0 || vector > 255) return nullptr;
    return pc::vectors[vector];
}

void setvect(int vector, interrupt_handler handler) {
    if (vector < 0 || vector > 255) return;
    pc::vectors[vector] = handler;
}

void disable() { pc::interrupt_flag = false; }

void enable() {
    pc::interrupt_flag = true;
    pc::service_hardware();
}
