/*
 * Passes one serial line's bytes, timing and queue calls to the modem when modem_ is set, else
 * straight to card_ at port_, a choice the constructors fix for the object's life.
 */
#include "sim/far_end.h"

namespace sim {

// Members initialise in declaration order, so own_card_ must stay declared before card_, which
// binds to the card it holds.
FarEnd::FarEnd(bool with_modem, ControllerOptions card, ModemOptions modem)
    : own_card_(std::make_unique<Controller>(card)), card_(*own_card_), port_(0) {
    if (with_modem) modem_ = std::make_unique<Modem>(card_, modem, port_);
}

FarEnd::FarEnd(Controller& shared_card, int port, bool with_modem, ModemOptions modem)
    : card_(shared_card), port_(port) {
    if (with_modem) modem_ = std::make_unique<Modem>(card_, modem, port_);
}

void FarEnd::receive(uint8_t byte, int64_t now_ms) {
    if (modem_)
        modem_->receive(byte, now_ms);
    else
        card_.receive(byte, now_ms, port_);
}

// Without a modem this moves the whole card's time, not just this port's, so far ends sharing a
// card must pass times from one clock.
void FarEnd::advance(int64_t now_ms) {
    if (modem_)
        modem_->advance(now_ms);
    else
        card_.advance(now_ms);
}

bool FarEnd::pending() const { return modem_ ? modem_->pending() : card_.pending(port_); }

uint8_t FarEnd::next_byte() { return modem_ ? modem_->next_byte() : card_.next_byte(port_); }

int FarEnd::ms_until_event(int64_t now_ms) const {
    return modem_ ? modem_->ms_until_event(now_ms) : card_.ms_until_event(now_ms);
}

size_t FarEnd::discard_pending() { return modem_ ? modem_->discard_pending() : card_.discard_pending(port_); }

void FarEnd::set_dtr(bool on, int64_t now_ms) {
    if (modem_) modem_->set_dtr(on, now_ms);
}

bool FarEnd::carrier() const { return modem_ ? modem_->carrier() : true; }

}  // namespace sim
