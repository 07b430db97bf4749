// The built-in frame as a line: the controller card model of sim/ wired straight to the UART
// (`sim`), or the same card behind the Hayes modem model (`sim-modem`), both in this process.
//
// How it works. A byte the UART sends goes to the model at once (sending never waits) and the
// model queues its answer. The answer comes back no faster than the line would carry it: each
// byte takes start bit + data bits + parity + stop bits at the rate set_format gave (19200 8N1
// until then, about 0.52 ms a byte), counted from when the line was last free, so the terminal
// sees a real frame's timing. Time is the platform clock's, in milliseconds, so a test's fake
// clock drives the model and the pacing alike; next_event_ms tells the program's wait when the
// next byte (or the model's next event: a panel take, a dial completing) is due.
//
// Modem lines: DTR goes to the modem (dropping it hangs up); DCD shows while the modem is on line.
// The direct card shows CTS, DSR and DCD always.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/line.h"
#include "sim/far_end.h"

namespace pc {

class SimLine : public Line {
public:
    using Clock = std::function<int64_t()>;  // milliseconds

    // The card alone, or behind a modem when with_modem.
    SimLine(Clock clock, bool with_modem, sim::ControllerOptions card = {}, sim::ModemOptions modem = {});

    void set_format(unsigned baud, int data_bits, char parity, int stop_bits) override;
    void set_modem_control(bool dtr, bool rts) override;
    uint8_t modem_status() override;
    // Always taken at once.
    bool send(uint8_t byte) override;
    bool receive(uint8_t* byte, uint8_t* errors) override;
    int next_event_ms() override;
    bool paces_itself() const override { return true; }

    sim::Controller& controller() { return far_.card(); }
    sim::Modem* modem() { return far_.modem(); }
    // Nanoseconds one character takes on the line as set.
    int64_t character_ns() const { return character_ns_; }

private:
    void start_flight(int64_t at_ms);
    void catch_up(int64_t now_ms);
    int64_t now_ns(int64_t now_ms) const;

    Clock clock_;
    sim::FarEnd far_;
    int64_t character_ns_;
    int64_t origin_ms_ = 0;     // times below count from here
    int64_t seen_ms_ = 0;       // the model has been advanced to here
    int64_t line_free_ns_ = 0;  // when the line finished carrying the last byte
    bool in_flight_ = false;    // a byte is on its way
    int64_t due_ns_ = 0;        // when it has fully arrived
};

}  // namespace pc
