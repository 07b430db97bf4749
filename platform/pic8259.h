// The 8259 interrupt controller model (the PC's single master: IRQ 0-7 at I/O ports 0x20/0x21).
//
// How it works. Each IRQ line is level-sensitive here: a device asserts it while it has a cause
// pending (the UARTs through OUT2). An IRQ is delivered when it is requested, unmasked in the
// interrupt mask register (port 0x21) and no IRQ of the same or higher priority (lower number) is
// in service; delivery sets its in-service bit, and only an end of interrupt (0x20 written to port
// 0x20, or the specific form 0x60 + n) clears it. Fully nested priority only: no rotation, no
// special mask mode, no polling command. Port 0x20 reads the request register or the in-service
// register as the last OCW3 chose (0x0A, 0x0B); port 0x21 reads the mask. An initialisation
// sequence (ICW1 to ICW4) clears the mask and in-service state and sets the vector base.
#pragma once
#include <bit>
#include <cstdint>

namespace pc {

class Pic8259 {
public:
    // As the BIOS leaves it: vector base 0x08, IRQ 0, 1, 2 and 6 unmasked, nothing in service.
    void reset();

    // requests: the IRQ lines asserted now (bit n = IRQ n).
    uint8_t read(unsigned port, uint8_t requests) const;
    void write(unsigned port, uint8_t value);

    // The IRQ to deliver among requests (leaving out those in skip), or -1 when none may be: the
    // unmasked request of highest priority, unless it or one above it is in service.
    int next_irq(uint8_t requests, uint8_t skip) const {
        const unsigned ready = requests & ~mask_ & ~skip & 0xFFu;
        if (ready == 0) return -1;
        const int irq = std::countr_zero(ready);
        return (in_service_ & ((2u << irq) - 1)) ? -1 : irq;
    }
    // The CPU has taken the IRQ: it is in service until its end of interrupt.
    void acknowledge(int irq) { in_service_ |= uint8_t(1u << irq); }
    int vector_of(int irq) const { return vector_base_ + irq; }

    uint8_t mask() const { return mask_; }
    uint8_t in_service() const { return in_service_; }

private:
    uint8_t mask_ = 0xB8;
    uint8_t in_service_ = 0;
    uint8_t vector_base_ = 0x08;
    bool read_in_service_ = false;
    int init_words_left_ = 0;  // initialisation words still expected on port 0x21
    bool expect_icw3_ = false;
    bool expect_icw4_ = false;
};

}  // namespace pc
