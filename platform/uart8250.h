// The 8250 UART model (a 16450 without FIFO: eight registers, one receive byte, one transmit
// byte) behind each COM port's I/O base. Its far side is a Line.
//
// How it works. The receive buffer register holds one byte. The bus calls service_line(), which
// takes the next byte from the line only when that register is empty, so bytes wait in the line
// (the kernel's tty buffer, a socket, a model's queue) instead of being lost; a byte that arrives
// while the register is still full (possible only in loopback) sets overrun.
//
// The line's pace. Once the divisor latch is programmed, a character takes its time on the line:
// start bit, data bits, parity and stop bits at 115200 / divisor baud, counted on the platform's
// clock (a test's fake clock moves on while the program waits). A byte written to the transmit
// holding register goes to Line::send at once and is taken to start its character when the one
// before has finished (at once on an idle line); the holding register shows full while a byte waits
// for the shift register, and the shifting shows in "transmitter empty" (TEMT), as on the chip. So
// a program polling for the holding register sends at the line's rate. While it polls, the platform
// presents the screen, runs a shutdown that a signal asked for, and sleeps until the transmitter is
// free or the stalled line is offered the byte again. Receiving is paced the same way for lines
// whose bytes come in bursts (a tty's or a socket's buffer): the UART takes a byte no sooner than
// one character time after the last, except that a backlog of up to 500 ms of line time (what the
// line carried while the program was busy; 16 characters at least) is taken at once; lines that
// deliver at their own pace (the in-process frame, a test's line) are not paced again. So a line
// flooded at any rate reaches the program at no more than its baud rate, and every loop of the
// program gets to its keys, its screen and its signals. A clock set back (the system clock stepped)
// leaves no debt from before: the pace goes on from the new time. The clock is read only while a
// character is still on the line or the pace may hold a byte back, and once for each byte a paced
// line lets in, so the many register accesses of an idle line cost no clock reads.
//
// When the line cannot take a byte, it is held (the transmitter busy) and retried at every service
// for about two seconds on the platform's clock; then it is dropped, and further bytes are dropped
// at once until the line takes one again, so a program polling for "transmitter empty" never
// hangs on a dead line.
//
// The divisor latch and line control register set the line's speed (115200 / divisor) and format
// when DLAB goes off; DTR and RTS follow the modem control register (forced off in loopback, as on
// the chip); the modem status register shows the line's CTS, DSR, RI and DCD with delta bits; line
// errors reported with a received byte show in the line status register until it is read.
// The interrupt output is the usual 8250 priority scheme (line status, received data, transmitter
// empty, modem status) and reaches the bus only while OUT2 is set and loopback is off.
#pragma once
#include <cstdint>

#include "platform/line.h"

namespace pc {

class Uart8250 {
public:
    // Power-on state: registers clear, transmitter empty, no line.
    void reset();
    // Puts the line behind the UART (nullptr: none) and gives it the current speed, format and
    // modem control outputs.
    void connect(Line* line);

    // Register access at offset 0-7 from the base.
    uint8_t read(unsigned offset);
    void write(unsigned offset, uint8_t value);

    // Moves the transmitter on (a held byte retried, the character time run out); with receive
    // set, takes one byte from the line when the receive buffer is empty
    // and the line's pace allows (not in loopback). Result: a byte was taken.
    bool service_line(bool receive);
    // A line is behind the UART (the bus services only those).
    bool has_line() const { return line_ != nullptr; }
    // The transmitter has work that time or the line may finish: a byte waits for the shift
    // register or for a stalled line. Without it, and without receiving, service_line does nothing.
    bool transmitter_working() const { return busy_ || tx_held_; }
    // Reads the line's modem status lines and records their changes in the delta bits.
    void sample_modem_status();

    // The interrupt output as the bus sees it (gated by OUT2).
    bool irq_asserted() const {
        return (mcr_ & (MCR_OUT2 | MCR_LOOP)) == MCR_OUT2 && interrupt_id() != IIR_NONE;
    }
    // True when the next receive read would take the receive buffer register (DLAB off).
    bool is_receive_buffer(unsigned offset) const { return offset == RBR && (lcr_ & LCR_DLAB) == 0; }
    // The UART can take a byte from the line now: the receive buffer is empty, no loopback, and
    // the line's pace allows one (see receive_due_us).
    bool accepts_input() const { return receive_room() && receive_due_us() == 0; }
    // The receive buffer is empty and the UART is not in loopback (a byte may come once it is due).
    bool receive_room() const { return line_ && (lsr_ & LSR_DR) == 0 && (mcr_ & MCR_LOOP) == 0; }
    // Microseconds until the line's pace lets the next byte in (0: now).
    int64_t receive_due_us() const;
    // When a wait for the paced line should end: once a few bytes may come in (0: now).
    int64_t receive_wake_us() const;
    // A transmit byte is waiting for a stalled line.
    bool transmit_stalled() const { return tx_held_; }
    // Microseconds until the transmitter is free, while its interrupt waits for that; else -1.
    int64_t transmit_due_us() const;
    // Microseconds until the holding register is free (0: now).
    int64_t transmitter_busy_us() const;
    // How long a program polling for the holding register sleeps before it looks again: until
    // the register frees, or on a stalled line until the held byte is next offered.
    int64_t transmitter_wait_us() const;
    // The program is polling the line status for an empty transmitter (this read of offset would
    // be the second in a row that finds it busy or held by a stalled line): the bus waits for it.
    bool polling_for_transmitter(unsigned offset) const {
        return (offset & 7) == LSR && polled_busy_ && (busy_ || tx_held_);
    }

private:
    // Registers.
    enum { RBR = 0, IER = 1, IIR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7 };
    // Bits.
    enum { LCR_DLAB = 0x80 };
    enum { MCR_DTR = 0x01, MCR_RTS = 0x02, MCR_OUT1 = 0x04, MCR_OUT2 = 0x08, MCR_LOOP = 0x10 };
    enum { LSR_DR = 0x01, LSR_OE = 0x02, LSR_ERRORS = 0x1E, LSR_THRE = 0x20, LSR_TEMT = 0x40 };
    enum { IER_RX = 0x01, IER_TX = 0x02, IER_LINE = 0x04, IER_MODEM = 0x08 };
    enum { IIR_NONE = 0x01, IIR_MODEM = 0x00, IIR_TX = 0x02, IIR_RX = 0x04, IIR_LINE = 0x06 };

    // The pending cause of highest priority, as the interrupt identification register shows it.
    uint8_t interrupt_id() const {
        if ((ier_ & IER_LINE) && (lsr_ & LSR_ERRORS)) return IIR_LINE;
        if ((ier_ & IER_RX) && (lsr_ & LSR_DR)) return IIR_RX;
        if ((ier_ & IER_TX) && thre_pending_) return IIR_TX;
        if ((ier_ & IER_MODEM) && msr_delta_) return IIR_MODEM;
        return IIR_NONE;
    }
    void transmit(uint8_t byte);
    void step_transmitter();
    void retry_transmit();
    void receive(uint8_t byte, uint8_t errors);
    void push_format();
    void push_modem_control();
    uint8_t modem_lines() const;
    uint8_t line_status();

    Line* line_ = nullptr;
    uint8_t rbr_ = 0, ier_ = 0, lcr_ = 0, mcr_ = 0, lsr_ = 0x60, scr_ = 0;
    uint8_t dll_ = 0, dlm_ = 0;
    uint8_t msr_lines_ = 0, msr_delta_ = 0;
    bool thre_pending_ = false;  // transmitter-empty interrupt not yet acknowledged

    int64_t character_us_ = 0;   // one character's time on the line; 0 until a rate is set
    bool busy_ = false;          // the holding register is full (a byte waits for the shift register)
    int64_t busy_until_us_ = 0;  // the last byte given to the line has been shifted out by then
    bool shifting_ = false;      // busy_until_us_ may still be ahead (not yet seen to have passed)
    bool polled_busy_ = false;   // the last access was a line status read finding it busy or held
    int64_t receive_at_us_ = 0;  // the line's pace lets the next received byte in from then
    bool receive_due_ = true;    // receive_at_us_ has been seen to have come

    bool tx_held_ = false;  // the line refused the byte in the shift register
    uint8_t tx_byte_ = 0;
    bool tx_dropping_ = false;  // a stall timed out: drop until the line takes a byte again
    int64_t tx_since_ms_ = 0;   // when the held byte was written, on the clock source

    // What the line was last given, so that it hears only of changes.
    struct Format {
        unsigned baud = 0;
        int data_bits = 0;
        char parity = 0;
        int stop_bits = 0;
        bool operator==(const Format&) const = default;
    };
    Format pushed_format_;
    int pushed_control_ = -1;  // bit 0 DTR, bit 1 RTS; -1 = not yet given
};

}  // namespace pc
