// The serial line a test drives: everything the program sends is recorded (until a stall the
// test sets), and the bytes a script queues (each with the line-error bits it arrives with) are
// there to receive at once.
// The state lives apart from the Line object so that the session can still read it after the
// platform has dropped the line. Nothing here needs the rest of the harness (or gtest), so the
// fuzz target builds it too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/line.h"

namespace harness {

// How the program has set up the scripted line (through the UART).
struct LineSettings {
    unsigned baud = 0;
    int data_bits = 0;
    char parity = 0;
    int stop_bits = 0;
    bool dtr = false;
    bool rts = false;
};

struct LineState {
    std::vector<uint8_t> sent;
    std::deque<std::pair<uint8_t, uint8_t>> to_receive;  // byte, line-error bits
    LineSettings settings;
    uint8_t modem_status = pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD;
    // Called after each byte the program sends, with every byte sent so far.
    std::function<void(const std::vector<uint8_t>&)> on_send;
    bool bursty = false;         // delivers as a tty's buffer does, paced by the UART
    size_t stall_at = SIZE_MAX;  // send refuses every byte once `sent` holds this many
};

class ScriptedLine : public pc::Line {
public:
    explicit ScriptedLine(std::shared_ptr<LineState> state) : state_(std::move(state)) {}

    void set_format(unsigned baud, int data_bits, char parity, int stop_bits) override;
    void set_modem_control(bool dtr, bool rts) override;
    uint8_t modem_status() override { return state_->modem_status; }
    bool send(uint8_t byte) override;
    bool receive(uint8_t* byte, uint8_t* errors) override;
    int next_event_ms() override { return state_->to_receive.empty() ? -1 : 0; }
    // The script decides when bytes come, unless the line stands for a tty's buffer.
    bool paces_itself() const override { return !state_->bursty; }

private:
    std::shared_ptr<LineState> state_;
};

// How often the byte occurs among the bytes (of Session::line_out(), say).
int count_of(const std::vector<uint8_t>& bytes, uint8_t value);

}  // namespace harness
