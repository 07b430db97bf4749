/*
 * Connects the program's serial calls to the LineState shared with the session: settings are
 * noted, sent bytes recorded and queued bytes handed out in order.
 */
#include "harness/scripted_line.h"

#include <algorithm>

namespace harness {

void ScriptedLine::set_format(unsigned baud, int data_bits, char parity, int stop_bits)
{
    LineSettings& s = state_->settings;
    s.baud = baud;
    s.data_bits = data_bits;
    s.parity = parity;
    s.stop_bits = stop_bits;
}

void ScriptedLine::set_modem_control(bool dtr, bool rts)
{
    state_->settings.dtr = dtr;
    state_->settings.rts = rts;
}

bool ScriptedLine::send(uint8_t byte)
{
    // With stall_at at 3, the fourth byte is refused and neither recorded nor shown to on_send.
    if (state_->sent.size() >= state_->stall_at)
        return false;
    state_->sent.push_back(byte);
    if (state_->on_send)
        state_->on_send(state_->sent);
    return true;
}

bool ScriptedLine::receive(uint8_t* byte, uint8_t* errors)
{
    // The outputs stay unwritten when nothing is queued.
    if (state_->to_receive.empty())
        return false;
    *byte = state_->to_receive.front().first;
    *errors = state_->to_receive.front().second;
    state_->to_receive.pop_front();
    return true;
}

int count_of(const std::vector<uint8_t>& bytes, uint8_t value)
{
    return int(std::count(bytes.begin(), bytes.end(), value));
}

}  // namespace harness
