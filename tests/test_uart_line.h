// A line for the UART and serial library tests: records what the UART sends and how it set the
// line up, delivers queued bytes (each with line-error bits), shows settable modem status lines,
// and can refuse to send to stand for a line that is stalled.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/hardware.h"
#include "platform/line.h"

namespace uart_test {

struct LineRecord {
    std::vector<uint8_t> sent;
    std::deque<std::pair<uint8_t, uint8_t>> to_receive;  // byte, line-error bits
    struct Format {
        unsigned baud;
        int data_bits;
        char parity;
        int stop_bits;
        bool operator==(const Format&) const = default;
    };
    std::vector<Format> formats;                  // every set_format, in order
    std::vector<std::pair<bool, bool>> controls;  // every set_modem_control (DTR, RTS)
    uint8_t modem_status = pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD;
    bool accepting = true;  // false: send refuses every byte
    int fd = -1;
    int next_event = -1;
    std::vector<bool> seen;  // what the wait told of the descriptor, in order
    bool bursty = false;     // delivers as a tty's buffer does: the UART paces it

    void queue(const std::vector<uint8_t>& bytes, uint8_t errors = 0)
    {
        for (uint8_t b : bytes)
            to_receive.emplace_back(b, errors);
    }
};

class RecordingLine : public pc::Line {
public:
    explicit RecordingLine(std::shared_ptr<LineRecord> r) : r_(std::move(r)) {}
    void set_format(unsigned baud, int data_bits, char parity, int stop_bits) override
    {
        r_->formats.push_back({baud, data_bits, parity, stop_bits});
    }
    void set_modem_control(bool dtr, bool rts) override { r_->controls.emplace_back(dtr, rts); }
    uint8_t modem_status() override { return r_->modem_status; }
    bool send(uint8_t byte) override
    {
        if (!r_->accepting)
            return false;
        r_->sent.push_back(byte);
        return true;
    }
    bool receive(uint8_t* byte, uint8_t* errors) override
    {
        if (r_->to_receive.empty())
            return false;
        *byte = r_->to_receive.front().first;
        *errors = r_->to_receive.front().second;
        r_->to_receive.pop_front();
        return true;
    }
    int wait_fd() const override { return r_->fd; }
    void descriptor_seen(bool readable) override { r_->seen.push_back(readable); }
    int next_event_ms() override { return r_->next_event; }
    bool paces_itself() const override { return !r_->bursty; }

private:
    std::shared_ptr<LineRecord> r_;
};

// Power-on hardware with the recording line behind COMn and no line behind the other ports.
inline std::shared_ptr<LineRecord> fresh_hardware_with_line(int com = 2)
{
    pc::reset_hardware();
    for (int c = 1; c <= 4; ++c)
        pc::attach_line(c, nullptr);
    auto record = std::make_shared<LineRecord>();
    pc::attach_line(com, std::make_unique<RecordingLine>(record));
    return record;
}

// Runs the hardware until the line has nothing more to deliver (or the UART stops taking bytes).
inline void run_line_dry(LineRecord& r, int max_polls = 100000)
{
    for (int i = 0; i < max_polls && !r.to_receive.empty(); ++i)
        pc::hardware_poll();
}

}  // namespace uart_test
