// The controller line for the link tests, the harness's scripted line behind COM2: feed() queues
// bytes (each with optional line-error bits) and runs the receive pump until everything queued has
// been taken, as the polling loops would. Also: the frames as the controller builds them, and a
// snapshot of the system image to compare.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "comlib/com.h"
#include "harness/scripted_line.h"
#include "link/serial.h"
#include "link/wire.h"
#include "platform/console_reset.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "shell/dravik7.h"

namespace link_test {

using harness::LineState;

// Fresh system image, console and hardware, the test line behind COM2 (nothing behind the
// others) and the port opened as at start-up.
inline std::shared_ptr<LineState> open_test_port()
{
    reset_system_image();
    pc::reset_console();
    pc::reset_hardware();
    for (int com = 1; com <= 4; ++com)
        pc::attach_line(com, nullptr);
    auto state = std::make_shared<LineState>();
    pc::attach_line(2, std::make_unique<harness::ScriptedLine>(state));
    setup_ports();
    return state;
}

inline void close_test_port()
{
    for (int16_t com = 1; com <= 4; ++com)
        reset_port(com);
    for (int com = 1; com <= 4; ++com)
        pc::attach_line(com, nullptr);
}

inline bool ring_empty()
{
    const port_entry* entry = port_info(port);
    return entry == nullptr || entry->rx == nullptr || entry->rx->fill == 0;
}

// Queues the bytes (with the error bits, if any) and runs the receive pump until the line and the
// ring are empty, handing the line no more than a quarter of the ring between two calls, as a
// polling loop keeps up with the line. Result: the code of the last call that had bytes to take.
inline int16_t feed(LineState& line, const std::vector<uint8_t>& bytes, uint8_t errors = 0)
{
    const size_t step = PORT_INPUT_SIZE / 4;
    size_t next = 0;
    int16_t code = RX_IDLE;
    for (;;) {
        for (size_t k = 0; k < step && next < bytes.size(); ++k)
            line.to_receive.emplace_back(bytes[next++], errors);
        pc::hardware_poll();
        if (next == bytes.size() && line.to_receive.empty() && ring_empty())
            break;
        if (!ring_empty())
            code = check_rcvd_data();
    }
    return code;
}

// Puts the bytes (at most a ring's worth) straight into the port's receive ring, as the interrupt
// service would have, and runs the receive pump once. Result: that call's code.
inline int16_t one_call(const std::vector<uint8_t>& bytes)
{
    circ_buffer* ring = port_info(port)->rx;
    if (puts_circ_buffer(reinterpret_cast<const char*>(bytes.data()), uint16_t(bytes.size()), ring) !=
        bytes.size())
        return -1;
    return check_rcvd_data();
}

// Frames as the controller builds them.
inline std::vector<uint8_t> take_frame(uint8_t output, uint8_t input)
{
    return {wire::TAKE,          uint8_t(output >> 4),  uint8_t(output & 0x0F), uint8_t(input & 0x7F),
            uint8_t(input >> 7), uint8_t(input & 0x7F), wire::END_BYTE};
}

// A frame of pairs; `prefix` are address bytes sent ahead of the pairs and not summed.
inline std::vector<uint8_t> pair_frame(uint8_t control, const std::vector<uint8_t>& values,
                                       const std::vector<uint8_t>& prefix = {})
{
    std::vector<uint8_t> frame{control};
    for (uint8_t b : prefix)
        frame.push_back(b);
    uint8_t sum = 0;
    for (uint8_t v : values) {
        frame.push_back(v & 0x7F);
        frame.push_back(v >> 7);
        sum = uint8_t(sum + v);
    }
    frame.push_back(sum & 0x7F);
    frame.push_back(wire::END_BYTE);
    return frame;
}

inline std::vector<uint8_t> alpha_frame(uint8_t control, const std::vector<uint8_t>& chars)
{
    std::vector<uint8_t> frame{control};
    uint8_t sum = 0;
    for (uint8_t c : chars) {
        frame.push_back(c);
        sum = uint8_t(sum + c);
    }
    frame.push_back(sum & 0x7F);
    frame.push_back(wire::END_BYTE);
    return frame;
}

// Values of a map message, a button tables message, and the characters of an alpha message,
// each a recognisable pattern that differs from the seeded image below.
inline std::vector<uint8_t> map_values(int salt)
{
    std::vector<uint8_t> v(CHANNELS);
    for (int k = 0; k < CHANNELS; ++k)
        v[k] = uint8_t(k * 7 + salt);
    return v;
}

// A button tables report: 256 templates (all below 64), then 4096 inputs.
inline std::vector<uint8_t> button_values(int salt)
{
    std::vector<uint8_t> v(CHANNELS + TEMPLATES * BUTTONS);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = uint8_t(k * 13 + salt);
    for (size_t k = 0; k < CHANNELS; ++k)
        v[k] %= TEMPLATES;
    return v;
}

inline std::vector<uint8_t> alpha_chars(int salt)
{
    std::vector<uint8_t> v(CHANNELS * 8);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = uint8_t(0x20 + (k * 3 + salt) % 0x5F);
    return v;
}

// The parts of the system image the link may change, and the flags it sets.
struct Image {
    uint8_t outputs[CHANNELS];
    uint8_t button_tables[TEMPLATES * BUTTONS];
    uint8_t output_button_templates[CHANNELS];
    char input_alphas[CHANNELS][ALPHA_SLOT];
    char output_alphas[CHANNELS][ALPHA_SLOT];
    int16_t got_mcu_xmap, got_sysinfo;

    static Image current()
    {
        Image i;
        memcpy(i.outputs, ::outputs, sizeof i.outputs);
        memcpy(i.button_tables, ::button_tables, sizeof i.button_tables);
        memcpy(i.output_button_templates, ::output_button_templates, sizeof i.output_button_templates);
        memcpy(i.input_alphas, ::input_alphas, sizeof i.input_alphas);
        memcpy(i.output_alphas, ::output_alphas, sizeof i.output_alphas);
        i.got_mcu_xmap = ::got_mcu_xmap;
        i.got_sysinfo = ::got_sysinfo;
        return i;
    }
    bool operator==(const Image& o) const
    {
        return memcmp(outputs, o.outputs, sizeof outputs) == 0 &&
               memcmp(button_tables, o.button_tables, sizeof button_tables) == 0 &&
               memcmp(output_button_templates, o.output_button_templates, sizeof output_button_templates) ==
                   0 &&
               memcmp(input_alphas, o.input_alphas, sizeof input_alphas) == 0 &&
               memcmp(output_alphas, o.output_alphas, sizeof output_alphas) == 0 &&
               got_mcu_xmap == o.got_mcu_xmap && got_sysinfo == o.got_sysinfo;
    }
};

// Fills the image with a pattern no test frame carries. Label terminators stay 0, as the program
// keeps them (the sort relies on it); a handler that overwrote one with a label byte shows in the
// image comparison.
inline void seed_image()
{
    for (int k = 0; k < CHANNELS; ++k) {
        outputs[k] = uint8_t(255 - k);
        output_button_templates[k] = uint8_t(k % TEMPLATES);
        memset(input_alphas[k], 'i', 8);
        memset(output_alphas[k], 'o', 8);
        input_alphas[k][8] = output_alphas[k][8] = 0;
    }
    for (int k = 0; k < TEMPLATES * BUTTONS; ++k)
        button_tables[k] = uint8_t(k % 251);
}

// The parser is idle: no frame open, nothing stored, every stored byte back at 0xFF.
inline bool parser_idle()
{
    if (ctl_char != 0xFF || address_1 != 0xFF || address_2 != 0xFF || rx_buf != 0xFF || check_sum != 0 ||
        temp_buffer_count != 0)
        return false;
    for (char c : temp_recv_buffer)
        if (uint8_t(c) != 0xFF)
            return false;
    return true;
}

}  // namespace link_test
