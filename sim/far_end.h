// The frame as the far end of one serial line: the controller card alone, or the card behind
// the Hayes modem. The owner of the line talks to this one object and need not ask which of the
// two it has. A far end has a card of its own, or is one port of a card that several lines share
// (framesim's TCP clients: each has its own far end, modem and port, all on one card).
//
// How it works. Bytes from the terminal go to the modem when there is one, else straight to the
// card; bytes for the terminal come from the same place. DTR and DCD are the modem's; the card
// alone ignores DTR and always shows carrier. Time is the caller's, in ms, as for the card.
//
// Linux: nothing; pure state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sim/controller.h"
#include "sim/modem.h"

namespace sim {

class FarEnd {
public:
    // A card of its own (on its port 0).
    explicit FarEnd(bool with_modem, ControllerOptions card = {}, ModemOptions modem = {});
    // The port `port` of a shared card, which must outlive this far end.
    FarEnd(Controller& shared_card, int port, bool with_modem, ModemOptions modem = {});
    // The modem holds on to the card: neither may move.
    FarEnd(const FarEnd&) = delete;
    FarEnd& operator=(const FarEnd&) = delete;

    // A byte from the terminal at now_ms.
    void receive(uint8_t byte, int64_t now_ms);
    // Time passes: the card's own events, and a dial that is due.
    void advance(int64_t now_ms);
    // True while bytes wait to go to the terminal.
    bool pending() const;
    // Takes the next byte for the terminal. Precondition: pending().
    uint8_t next_byte();
    // Milliseconds from now_ms until advance() has something to do: -1 nothing planned, 0 due now.
    int ms_until_event(int64_t now_ms) const;
    // Drops every byte waiting for the terminal. Result: how many.
    size_t discard_pending();
    // DTR from the terminal; only a modem listens (dropping it hangs up).
    void set_dtr(bool on, int64_t now_ms);
    // DCD: the modem's carrier; the card alone always shows it.
    bool carrier() const;

    Controller& card() { return card_; }
    const Controller& card() const { return card_; }
    int port() const { return port_; }
    Modem* modem() { return modem_.get(); }  // null without one

private:
    std::unique_ptr<Controller> own_card_;  // null on a shared card
    Controller& card_;
    int port_;
    std::unique_ptr<Modem> modem_;
};

}  // namespace sim
