#include "platform/pic8259.h"

namespace pc {

void Pic8259::reset() { *this = Pic8259(); }

uint8_t Pic8259::read(unsigned port, uint8_t requests) const {
    if (port & 1) return mask_;
    return read_in_service_ ? in_service_ : requests;
}

void Pic8259::write(unsigned port, uint8_t value) {
    if (port & 1) {
        if (init_words_left_ == 0) {
            mask_ = value;
            return;
        }
        // ICW2 (vector base), then ICW3 when cascaded, then ICW4 when asked for.
        if (init_words_left_ == 3) {
            vector_base_ = value & 0xF8;
            init_words_left_ = expect_icw3_ ? 2 : (expect_icw4_ ? 1 : 0);
        } else if (init_words_left_ == 2) {
            init_words_left_ = expect_icw4_ ? 1 : 0;
        } else {
            init_words_left_ = 0;
        }
        return;
    }
    if (value & 0x10) {  // ICW1
        mask_ = 0;
        in_service_ = 0;
        read_in_service_ = false;
        expect_icw3_ = (value & 0x02) == 0;
        expect_icw4_ = (value & 0x01) != 0;
        init_words_left_ = 3;
        return;
    }
    if (value & 0x08) {  // OCW3: which register port 0x20 reads
        if (value & 0x02) read_in_service_ = (value & 0x01) != 0;
        return;
    }
    // OCW2: end of interrupt, non-specific (0x20) or specific (0x60 + level).
    switch (value & 0xE0) {
    case 0x20:
        for (int irq = 0; irq < 8; ++irq) {
            if (in_service_ & (1u << irq)) {
                in_service_ &= uint8_t(~(1u << irq));
                break;
            }
        }
        break;
    case 0x60: in_service_ &= uint8_t(~(1u << (value & 7))); break;
    default: break;  // rotation commands: this PC uses fixed priority only
    }
}

}  // namespace pc
