#include "platform/uart8250.h"

#include <algorithm>

#include "platform/clock_source.h"

namespace pc {
namespace {

constexpr unsigned CLOCK_RATE = 115200;  // 1.8432 MHz / 16
// Both on the clock source, so that a test's fake clock moves while a program waits on a stall.
constexpr int64_t STALL_LIMIT_MS = 2000;
// A program polling for "transmitter empty" while the line is stalled waits this long per look.
constexpr int64_t STALL_RETRY_US = 1000;
// Line time a bursty line may hand over at once, what it carried while the program was busy (see
// the header); at least a few characters, so that a short message is never held up. Half a second
// lets a program that was held up (a loaded machine, a long redraw) catch up with a frame that
// sends at the full rate, and is still only a few milliseconds of parsing at any rate.
constexpr int64_t RECEIVE_BACKLOG_US = 500000;
constexpr int64_t RECEIVE_BACKLOG_MIN = 16;
// A wait for a paced line sleeps until this many characters may come in, not one by one.
constexpr int64_t RECEIVE_WAKE_BATCH = 8;

int64_t now_us() { return clock_now_us(); }

}  // namespace

void Uart8250::reset() { *this = Uart8250(); }

void Uart8250::connect(Line* line) {
    line_ = line;
    tx_held_ = false;
    tx_dropping_ = false;
    busy_ = false;
    polled_busy_ = false;
    busy_until_us_ = receive_at_us_ = 0;
    shifting_ = false;
    receive_due_ = true;
    lsr_ |= LSR_THRE | LSR_TEMT;
    pushed_format_ = Format();
    pushed_control_ = -1;
    if (!line_) return;
    push_format();
    push_modem_control();
    msr_lines_ = modem_lines();
}

uint8_t Uart8250::read(unsigned offset) {
    const bool dlab = (lcr_ & LCR_DLAB) != 0;
    if ((offset & 7) != LSR) polled_busy_ = false;
    switch (offset & 7) {
    case RBR:
        if (dlab) return dll_;
        lsr_ &= uint8_t(~LSR_DR);
        return rbr_;
    case IER: return dlab ? dlm_ : ier_;
    case IIR: {
        uint8_t id = interrupt_id();
        if (id == IIR_TX) thre_pending_ = false;  // reading the cause acknowledges it
        return id;
    }
    case LCR: return lcr_;
    case MCR: return mcr_;
    case LSR: {
        uint8_t value = line_status();
        polled_busy_ = busy_ || tx_held_;
        lsr_ &= uint8_t(~LSR_ERRORS);
        return value;
    }
    case MSR: {
        sample_modem_status();
        uint8_t value = uint8_t(msr_lines_ | msr_delta_);
        msr_delta_ = 0;
        return value;
    }
    default: return scr_;
    }
}

void Uart8250::write(unsigned offset, uint8_t value) {
    const bool dlab = (lcr_ & LCR_DLAB) != 0;
    polled_busy_ = false;
    switch (offset & 7) {
    case RBR:
        if (dlab)
            dll_ = value;
        else
            transmit(value);
        break;
    case IER:
        if (dlab) {
            dlm_ = value;
        } else {
            // Enabling the transmitter interrupt with the register empty raises it at once.
            if ((ier_ & IER_TX) == 0 && (value & IER_TX) && !busy_ && !tx_held_) thre_pending_ = true;
            ier_ = value & 0x0F;
        }
        break;
    case IIR: break;  // the FIFO control register of later chips; there is no FIFO here
    case LCR:
        lcr_ = value;
        if ((value & LCR_DLAB) == 0) push_format();
        break;
    case MCR:
        mcr_ = value & 0x1F;
        push_modem_control();
        sample_modem_status();
        break;
    case LSR:
    case MSR: break;  // read-only
    default: scr_ = value; break;
    }
}

bool Uart8250::service_line(bool receive_from_line) {
    step_transmitter();
    if (!receive_from_line || !receive_room()) return false;
    const bool paced = character_us_ > 0 && !line_->paces_itself();
    // The clock is read only while the pace may still hold the byte back, and once a byte came.
    int64_t now = -1;
    if (paced && !receive_due_) {
        now = now_us();
        if (receive_at_us_ - now > 2 * character_us_) receive_at_us_ = now;  // the clock was set back
        if (receive_at_us_ > now) return false;
        receive_due_ = true;
    }
    uint8_t byte = 0, errors = 0;
    if (!line_->receive(&byte, &errors)) return false;
    if (paced) {  // a quiet spell leaves room for a backlog, no more
        if (now < 0) now = now_us();
        int64_t backlog = std::max(RECEIVE_BACKLOG_US, RECEIVE_BACKLOG_MIN * character_us_);
        receive_at_us_ = std::max(receive_at_us_, now - backlog + character_us_) + character_us_;
        receive_due_ = receive_at_us_ <= now;
    }
    receive(byte, errors);
    return true;
}

int64_t Uart8250::receive_due_us() const {
    if (receive_due_ || character_us_ == 0 || !line_ || line_->paces_itself()) return 0;
    int64_t left = receive_at_us_ - now_us();
    if (left > 2 * character_us_) return 0;  // the clock was set back: no debt from before
    return left > 0 ? left : 0;
}

int64_t Uart8250::receive_wake_us() const {
    int64_t due = receive_due_us();
    return due > 0 ? due + (RECEIVE_WAKE_BATCH - 1) * character_us_ : 0;
}

int64_t Uart8250::transmitter_busy_us() const {
    if (!busy_) return 0;
    // The holding register is free once the last byte is the one being shifted out.
    int64_t left = busy_until_us_ - character_us_ - now_us();
    return left > 0 ? left : 0;
}

int64_t Uart8250::transmitter_wait_us() const { return tx_held_ ? STALL_RETRY_US : transmitter_busy_us(); }

int64_t Uart8250::transmit_due_us() const { return busy_ && (ier_ & IER_TX) ? transmitter_busy_us() : -1; }

void Uart8250::sample_modem_status() {
    uint8_t now = modem_lines();
    uint8_t changed = uint8_t(now ^ msr_lines_);
    if (changed & LINE_CTS) msr_delta_ |= 0x01;
    if (changed & LINE_DSR) msr_delta_ |= 0x02;
    if ((msr_lines_ & LINE_RI) && !(now & LINE_RI)) msr_delta_ |= 0x04;  // trailing edge only
    if (changed & LINE_DCD) msr_delta_ |= 0x08;
    msr_lines_ = now;
}

void Uart8250::transmit(uint8_t byte) {
    thre_pending_ = false;
    if (mcr_ & MCR_LOOP) {
        receive(byte, 0);
        thre_pending_ = true;
        return;
    }
    if (!line_) return;
    retry_transmit();
    if (tx_held_) {
        tx_byte_ = byte;  // written over a full register: the held byte is lost, as on the chip
        return;
    }
    if (character_us_ > 0) {
        // Straight after the character before when the program kept up with the transmitter (a
        // late poll is made up within one character); from now after a pause.
        int64_t now = now_us();
        if (busy_until_us_ > now + character_us_) busy_until_us_ = now;  // the clock was set back
        int64_t start = busy_until_us_ >= now - character_us_ ? busy_until_us_ : now;
        busy_until_us_ = start + character_us_;
        busy_ = busy_until_us_ - character_us_ > now;  // a byte still waits for the shift register
        shifting_ = true;
    }
    if (line_->send(byte)) {
        tx_dropping_ = false;
        thre_pending_ = !busy_;
        return;
    }
    if (tx_dropping_) {  // the line has been stalled past the limit: this byte is dropped
        thre_pending_ = !busy_;
        return;
    }
    tx_held_ = true;
    tx_byte_ = byte;
    tx_since_ms_ = clock_now_ms();
}

// Time frees the holding register: once only the last byte is left to shift out.
void Uart8250::step_transmitter() {
    retry_transmit();
    if (!busy_) return;
    int64_t now = now_us();
    if (busy_until_us_ - character_us_ > now) return;
    busy_ = false;
    shifting_ = busy_until_us_ > now;
    if (!tx_held_) thre_pending_ = true;
}

void Uart8250::retry_transmit() {
    if (!tx_held_ || !line_) return;
    if (line_->send(tx_byte_)) {
        tx_dropping_ = false;
    } else if (clock_now_ms() - tx_since_ms_ >= STALL_LIMIT_MS) {
        tx_dropping_ = true;
    } else {
        return;
    }
    tx_held_ = false;
    if (!busy_) thre_pending_ = true;
}

uint8_t Uart8250::line_status() {
    step_transmitter();
    uint8_t value = uint8_t(lsr_ & ~(LSR_THRE | LSR_TEMT));
    if (!busy_ && !tx_held_) {
        value |= LSR_THRE;
        // Once the last character has been seen to end, the clock need not be asked again.
        if (shifting_ && busy_until_us_ <= now_us()) shifting_ = false;
        if (character_us_ == 0 || !shifting_) value |= LSR_TEMT;
    }
    return value;
}

void Uart8250::receive(uint8_t byte, uint8_t errors) {
    if (lsr_ & LSR_DR) lsr_ |= LSR_OE;  // the byte not yet read is overwritten
    rbr_ = byte;
    lsr_ |= uint8_t(LSR_DR | (errors & LSR_ERRORS));
}

void Uart8250::push_format() {
    if (!line_) return;
    unsigned divisor = unsigned(dlm_) << 8 | dll_;
    if (divisor == 0) return;  // never programmed
    Format f;
    f.baud = CLOCK_RATE / divisor;
    f.data_bits = 5 + (lcr_ & 0x03);
    f.stop_bits = (lcr_ & 0x04) ? 2 : 1;
    switch (lcr_ & 0x38) {
    case 0x08: f.parity = 'O'; break;
    case 0x18: f.parity = 'E'; break;
    case 0x28: f.parity = 'M'; break;  // stick parity: always 1
    case 0x38: f.parity = 'S'; break;  // stick parity: always 0
    default: f.parity = 'N'; break;
    }
    int bits = 1 + f.data_bits + (f.parity == 'N' ? 0 : 1) + f.stop_bits;
    character_us_ = int64_t(bits) * 1000000 / f.baud;
    if (f == pushed_format_) return;
    pushed_format_ = f;
    line_->set_format(f.baud, f.data_bits, f.parity, f.stop_bits);
}

void Uart8250::push_modem_control() {
    if (!line_) return;
    int control = (mcr_ & MCR_LOOP) ? 0 : (mcr_ & (MCR_DTR | MCR_RTS));
    if (control == pushed_control_) return;
    pushed_control_ = control;
    line_->set_modem_control(control & MCR_DTR, control & MCR_RTS);
}

uint8_t Uart8250::modem_lines() const {
    if (mcr_ & MCR_LOOP) {
        // In loopback the outputs come back on the inputs: RTS->CTS, DTR->DSR, OUT1->RI, OUT2->DCD.
        uint8_t v = 0;
        if (mcr_ & MCR_RTS) v |= LINE_CTS;
        if (mcr_ & MCR_DTR) v |= LINE_DSR;
        if (mcr_ & MCR_OUT1) v |= LINE_RI;
        if (mcr_ & MCR_OUT2) v |= LINE_DCD;
        return v;
    }
    return line_ ? uint8_t(line_->modem_status() & 0xF0) : 0;
}

}  // namespace pc
