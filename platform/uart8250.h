// The 8250 UART model (a 16450 without FIFO: eight registers, one receive byte, one transmit
// byte) behind each COM port's I/O base. Its far side is a Line.
//
// How it works. The receive buffer register holds one byte. The bus calls service_line(), which
// takes the next byte from the line only when that register is empty, so bytes wait in the line
// (the kernel's tty buffer, a socket, a model's queue) instead of being lost; a byte that arrives
// while the register is still full (possible only in loopback) sets overrun. A byte written to the
// transmit holding register goes straight to Line::send: the line paces the sending. When the line
// cannot take it, the byte is held (line status shows the register full) and retried at every
// service for about two seconds; then it is dropped, and further bytes are dropped at once until
// the line takes one again, so a program polling for "transmitter empty" never hangs on a dead line.
//
// The divisor latch and line control register set the line's speed (115200 / divisor) and format
// when DLAB goes off; DTR and RTS follow the modem control register (forced off in loopback, as on
// the chip); the modem status register shows the line's CTS, DSR, RI and DCD with delta bits; line
// errors reported with a received byte show in the line status register until it is read.
// The interrupt output is the usual 8250 priority scheme (line status, received data, transmitter
// empty, modem status) and reaches the bus only while OUT2 is set and loopback is off.
#pragma once
#include <chrono>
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

    // Retries a held transmit byte; with receive set, takes one byte from the line when the
    // receive buffer is empty (not in loopback). Result: a byte was taken.
    bool service_line(bool receive);
    // Reads the line's modem status lines and records their changes in the delta bits.
    void sample_modem_status();

    // The interrupt output as the bus sees it (gated by OUT2).
    bool irq_asserted() const;
    // True when the next receive read would take the receive buffer register (DLAB off).
    bool is_receive_buffer(unsigned offset) const { return offset == 0 && (lcr_ & 0x80) == 0; }
    // The UART can take a byte from the line now.
    bool accepts_input() const { return line_ && (lsr_ & 0x01) == 0 && (mcr_ & 0x10) == 0; }
    // A transmit byte is waiting for the line.
    bool transmit_stalled() const { return tx_held_; }

private:
    uint8_t interrupt_id() const;
    void transmit(uint8_t byte);
    void retry_transmit();
    void receive(uint8_t byte, uint8_t errors);
    void push_format();
    void push_modem_control();
    uint8_t modem_lines() const;

    Line* line_ = nullptr;
    uint8_t rbr_ = 0, ier_ = 0, lcr_ = 0, mcr_ = 0, lsr_ = 0x60, scr_ = 0;
    uint8_t dll_ = 0, dlm_ = 0;
    uint8_t msr_lines_ = 0, msr_delta_ = 0;
    bool thre_pending_ = false;  // transmitter-empty interrupt not yet acknowledged

    bool tx_held_ = false;
    uint8_t tx_byte_ = 0;
    bool tx_dropping_ = false;  // a stall timed out: drop until the line takes a byte again
    std::chrono::steady_clock::time_point tx_since_;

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
