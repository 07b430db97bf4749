// The in-process frame: the controller model (optionally behind the modem model) paced at the
// line rate by the platform clock.
#include "platform/line_sim.h"

#include <algorithm>

namespace pc {
namespace {

constexpr int64_t NS_PER_MS = 1000000;

int64_t frame_ns(unsigned baud, int data_bits, char parity, int stop_bits) {
    int bits = 1 + data_bits + (parity == 'N' || parity == 'n' ? 0 : 1) + stop_bits;
    return int64_t(bits) * 1000000000 / baud;
}

}  // namespace

SimLine::SimLine(Clock clock, bool with_modem, sim::ControllerOptions card, sim::ModemOptions modem)
    : clock_(std::move(clock)), far_(with_modem, card, modem), character_ns_(frame_ns(19200, 8, 'N', 1)) {
    origin_ms_ = seen_ms_ = clock_();
}

int64_t SimLine::now_ns(int64_t now_ms) const { return (now_ms - origin_ms_) * NS_PER_MS; }

void SimLine::set_format(unsigned baud, int data_bits, char parity, int stop_bits) {
    if (baud == 0) return;  // no rate: keep the last one
    if (data_bits < 5 || data_bits > 8) data_bits = 8;
    if (stop_bits != 2) stop_bits = 1;
    character_ns_ = frame_ns(baud, data_bits, parity, stop_bits);
}

void SimLine::set_modem_control(bool dtr, bool) {
    if (!far_.modem()) return;
    int64_t now = clock_();
    catch_up(now);
    far_.set_dtr(dtr, now);
    start_flight(now);
}

uint8_t SimLine::modem_status() { return uint8_t(LINE_CTS | LINE_DSR | (far_.carrier() ? LINE_DCD : 0)); }

// Puts the model's next byte on the line at at_ms if the line is idle.
void SimLine::start_flight(int64_t at_ms) {
    if (in_flight_ || !far_.pending()) return;
    in_flight_ = true;
    due_ns_ = std::max(line_free_ns_, now_ns(at_ms)) + character_ns_;
}

// Lets time act on the model. Events that fell due since the last look (a dial completing, a
// panel take) happen at their own time, so that what they send leaves the card then.
void SimLine::catch_up(int64_t now_ms) {
    if (now_ms < seen_ms_) {  // the clock was set back (a test's clock put in): start afresh
        origin_ms_ = seen_ms_ = now_ms;
        line_free_ns_ = 0;
        if (in_flight_) due_ns_ = character_ns_;
    }
    for (int steps = 0; steps < 100000 && seen_ms_ < now_ms; ++steps) {
        int wait = far_.ms_until_event(seen_ms_);
        if (wait < 0 || seen_ms_ + wait > now_ms) break;
        seen_ms_ += std::max(wait, 1);
        far_.advance(seen_ms_);
        start_flight(seen_ms_);
    }
    seen_ms_ = std::max(seen_ms_, now_ms);
    far_.advance(now_ms);
    start_flight(now_ms);
}

bool SimLine::send(uint8_t byte) {
    int64_t now = clock_();
    catch_up(now);
    far_.receive(byte, now);
    start_flight(now);
    return true;
}

bool SimLine::receive(uint8_t* byte, uint8_t* errors) {
    int64_t now = clock_();
    catch_up(now);
    if (!in_flight_ || now_ns(now) < due_ns_) return false;
    in_flight_ = false;
    line_free_ns_ = due_ns_;
    if (!far_.pending()) return false;  // the model took it back (a hang-up)
    *byte = far_.next_byte();
    *errors = 0;
    if (far_.pending()) {  // the next one follows straight on
        in_flight_ = true;
        due_ns_ = line_free_ns_ + character_ns_;
    }
    return true;
}

int SimLine::next_event_ms() {
    int64_t now = clock_();
    catch_up(now);
    int wait = far_.ms_until_event(now);
    if (in_flight_) {
        int64_t left_ns = due_ns_ - now_ns(now);
        // At least 1 ms: a byte that is due but not taken (the UART is full) must not make the
        // program's wait spin.
        int byte_wait = int(std::max<int64_t>(1, (left_ns + NS_PER_MS - 1) / NS_PER_MS));
        wait = wait < 0 ? byte_wait : std::min(wait, byte_wait);
    }
    return wait;
}

}  // namespace pc
