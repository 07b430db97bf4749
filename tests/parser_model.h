// A plain model of the receive side of the controller protocol, written from the frame layout
// rather than from the parser's state machine: frames are the bytes between a control byte and
// the next one, and a frame counts when the next one is the end byte and its length and check
// byte are right. The parser's seeded run and its fuzz target compare the terminal against it.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "test_link_line.h"

namespace link_test {

class Model {
public:
    Image image = Image::current();
    int16_t code = 0;        // code of the last byte, as check_rcvd_data reports it
    long applied[256] = {};  // frames applied, by control byte

    void byte(uint8_t b)
    {
        if (b == wire::POLL_REPLY) {
            open_ = false;
        } else if (b == wire::END_BYTE) {
            code = open_ ? finish() : 99;
            open_ = false;
        } else if (b & 0x80) {
            open_ = true;
            ctl_ = b;
            data_.clear();
            code = 1;
        } else if (!open_) {
            code = 99;
        } else if (data_.size() >= address_bytes() + TEMP_RECV_SIZE) {
            open_ = false;
            code = 99;
        } else {
            data_.push_back(b);
            code = 1;
        }
    }

private:
    bool open_ = false;
    uint8_t ctl_ = 0;
    std::vector<uint8_t> data_;  // address bytes included

    size_t address_bytes() const { return ctl_ == wire::TAKE || ctl_ == wire::ADDRESSED_FRAME ? 2 : 0; }
    static bool alpha_type(uint8_t c) { return c == wire::INPUT_ALPHAS || c == wire::OUTPUT_ALPHAS; }
    static bool templates_in_range(const std::vector<uint8_t>& payload)
    {
        for (int k = 0; k < CHANNELS; ++k)
            if (wire::pair_value(payload[2 * k], payload[2 * k + 1]) >= TEMPLATES)
                return false;
        return true;
    }

    int16_t finish()
    {
        size_t skip = address_bytes();
        if (data_.size() <= skip)
            return 99;
        std::vector<uint8_t> payload(data_.begin() + skip, data_.end());
        size_t n = payload.size();
        uint8_t sum = 0;
        if (alpha_type(ctl_)) {
            for (size_t k = 0; k + 1 < n; ++k)
                sum = uint8_t(sum + payload[k]);
        } else {
            for (size_t k = 0; k + 1 < n; k += 2)
                sum = uint8_t(sum + wire::pair_value(payload[k], payload[k + 1]));
        }
        if ((sum & 0x7F) != payload[n - 1])
            return 99;
        switch (ctl_) {
        case wire::TAKE:
            if (n == wire::TAKE_STORED) {
                image.outputs[((data_[0] & 0x0F) << 4) | (data_[1] & 0x0F)] =
                    wire::pair_value(payload[0], payload[1]);
                ++applied[ctl_];
            }
            return 0;
        case wire::MAP_MESSAGE:
            if (n == wire::MAP_STORED) {
                for (int k = 0; k < CHANNELS; ++k)
                    image.outputs[k] = wire::pair_value(payload[2 * k], payload[2 * k + 1]);
                image.got_mcu_xmap = 1;
                image.got_sysinfo = 1;
                ++applied[ctl_];
            }
            return 1;
        case wire::BUTTONS:
            // A report naming a template above 63 is refused whole.
            if (n == wire::BUTTON_TABLES_STORED && templates_in_range(payload)) {
                for (int k = 0; k < CHANNELS; ++k)
                    image.output_button_templates[k] = wire::pair_value(payload[2 * k], payload[2 * k + 1]);
                for (int k = 0; k < TEMPLATES * BUTTONS; ++k)
                    image.button_tables[k] =
                        wire::pair_value(payload[2 * (CHANNELS + k)], payload[2 * (CHANNELS + k) + 1]);
                image.got_sysinfo = 2;
                ++applied[ctl_];
            }
            return 2;
        case wire::INPUT_ALPHAS:
        case wire::OUTPUT_ALPHAS:
            if (n == wire::ALPHA_STORED) {
                auto labels = ctl_ == wire::INPUT_ALPHAS ? image.input_alphas : image.output_alphas;
                for (int k = 0; k < CHANNELS; ++k)
                    memcpy(labels[k], &payload[8 * k], 8);
                image.got_sysinfo = ctl_ == wire::INPUT_ALPHAS ? 3 : 4;
                ++applied[ctl_];
            }
            return ctl_ == wire::INPUT_ALPHAS ? 3 : 4;
        default: return 99;
        }
    }
};

// What is wrong with the parser's state between two calls, or nullptr when it is one the parser
// can be in: idle with everything cleared, or a frame open with its address bytes in order, a
// count within the buffer and every byte past the count still 0xFF.
inline const char* parser_state_fault()
{
    if (ctl_char == wire::POLL_REPLY)
        return "a poll reply left open as a frame";
    if (temp_buffer_count < 0 || temp_buffer_count > TEMP_RECV_SIZE)
        return "stored count outside the buffer";
    if (ctl_char == 0xFF)
        return parser_idle() ? nullptr : "no frame open but the state is not cleared";
    if (!(ctl_char & 0x80))
        return "a data byte as the frame's control byte";
    bool addressed = ctl_char == wire::TAKE || ctl_char == wire::ADDRESSED_FRAME;
    if (!addressed && (address_1 != 0 || address_2 != 0))
        return "address bytes on a frame type without them";
    if ((address_1 == 0xFF || address_2 == 0xFF) && temp_buffer_count != 0)
        return "bytes stored before the address bytes";
    for (int k = temp_buffer_count; k < TEMP_RECV_SIZE; ++k)
        if (uint8_t(temp_recv_buffer[k]) != 0xFF)
            return "a stored byte past the count";
    return nullptr;
}

}  // namespace link_test
