// The receive pump: drains the port's receive ring byte by byte, assembles controller frames in
// temp_recv_buffer, checks them and hands each good one to its handler at once. The state lives in
// globals so that a frame may span any number of calls.
#include <cstring>

#include "comlib/com.h"
#include "link/line_trace.h"
#include "link/serial.h"
#include "link/wire.h"
#include "shell/image/image.h"

namespace {

bool is_alpha_frame()
{
    return ctl_char == wire::INPUT_ALPHAS || ctl_char == wire::OUTPUT_ALPHAS;
}

bool is_table_frame(uint8_t control)
{
    return control == wire::MAP_MESSAGE || control == wire::BUTTONS || control == wire::INPUT_ALPHAS ||
           control == wire::OUTPUT_ALPHAS;
}

// Alpha frames sum each character when the next one arrives, pair frames each rebuilt value when
// its second byte arrives; either way the check byte itself is never summed.
void sum_data_byte(uint8_t byte)
{
    if (is_alpha_frame()) {
        if (rx_buf != 0xFF)
            check_sum = static_cast<uint8_t>(check_sum + rx_buf);
        rx_buf = byte;
    } else if (rx_buf == 0xFF) {
        rx_buf = byte;
    } else {
        check_sum = static_cast<uint8_t>(check_sum + (rx_buf | ((byte << 7) & 0xFF)));
        rx_buf = 0xFF;
    }
}

int16_t take_data_byte(uint8_t byte)
{
    if (address_1 == 0xFF) {
        address_1 = byte;
        return RX_ACCEPTED;
    }
    if (address_2 == 0xFF) {
        address_2 = byte;
        return RX_ACCEPTED;
    }
    if (temp_buffer_count >= TEMP_RECV_SIZE) {
        note_dropped_frame(ctl_char);
        clear_all_buffers();
        return RX_REJECTED;
    }
    temp_recv_buffer[temp_buffer_count++] = static_cast<char>(byte);
    sum_data_byte(byte);
    if (is_table_frame(ctl_char))
        ++table_bytes_taken;
    return RX_ACCEPTED;
}

int16_t dispatch_frame()
{
    switch (ctl_char) {
    case wire::MAP_MESSAGE: received_xmap(); return RX_ACCEPTED;
    case wire::OUTPUT_ALPHAS: received_alphas(); return RX_OUTPUT_ALPHAS;
    case wire::INPUT_ALPHAS: received_alphas(); return RX_INPUT_ALPHAS;
    case wire::BUTTONS: received_button_tables(); return RX_BUTTONS;
    case wire::TAKE: received_take_command(); return RX_IDLE;
    default: return RX_REJECTED;
    }
}

int16_t finish_frame()
{
    int16_t code = RX_REJECTED;
    if (address_1 != 0xFF && temp_buffer_count > 0) {
        check_sum &= 0x7F;
        if (check_sum == static_cast<uint8_t>(temp_recv_buffer[temp_buffer_count - 1]))
            code = dispatch_frame();
        else
            note_dropped_frame(ctl_char);
    } else {
        note_dropped_frame(ctl_char);
    }
    clear_all_buffers();
    return code;
}

// One byte from the line; the result is the call's new code, or `code` unchanged for a poll reply.
int16_t take_byte(uint8_t byte, int16_t code)
{
    bool frame_open = ctl_char != 0xFF;
    if (byte == wire::POLL_REPLY) {
        got_poll_response = 1;
        if (frame_open)
            note_dropped_frame(ctl_char);
        clear_all_buffers();
        return code;
    }
    if (byte == wire::END_BYTE) {
        if (frame_open)
            return finish_frame();
        note_dropped_frame(0xFF);
        clear_all_buffers();
        return RX_REJECTED;
    }
    if (byte & 0x80) {
        if (frame_open)
            note_dropped_frame(ctl_char);
        clear_all_buffers();
        ctl_char = byte;
        if (byte != wire::TAKE && byte != wire::ADDRESSED_FRAME)
            address_1 = address_2 = 0;
        return RX_ACCEPTED;
    }
    if (!frame_open) {
        note_dropped_frame(0xFF);
        clear_all_buffers();
        return RX_REJECTED;
    }
    return take_data_byte(byte);
}

}  // namespace

void (*rcvd_byte_watch)(uint8_t byte) = nullptr;

int16_t check_rcvd_data()
{
    int16_t code = RX_IDLE;
    for (;;) {
        int16_t waiting = check_port_hw(port);
        if (waiting == 0)
            break;
        // -1 is a port the library does not know: nothing will ever arrive on it. A line error
        // (-2 and below) has already discarded its byte, and the next check reports normally.
        if (waiting == -1)
            break;
        if (waiting < 0) {
            note_dropped_frame(ctl_char);
            clear_all_buffers();
            continue;
        }
        uint8_t byte = getc_com(port);
        if (rcvd_byte_watch != nullptr)
            rcvd_byte_watch(byte);
        code = take_byte(byte, code);
    }
    flush_line_trace();
    return code;
}

void note_dropped_frame(uint8_t control)
{
    map_stale = 1;
    if (is_table_frame(control))
        ++table_frames_dropped;
}

// Only the bytes stored since the last clear can differ from 0xFF, so only those are refilled:
// the whole 20,000 bytes twice a message would sweep the caches on every take report. The image's
// start-up fill (zeros) shows at the last byte, which a frame reaches only when it is full.
void clear_all_buffers()
{
    if (static_cast<uint8_t>(temp_recv_buffer[TEMP_RECV_SIZE - 1]) != 0xFF)
        memset(temp_recv_buffer, 0xFF, sizeof temp_recv_buffer);
    else if (temp_buffer_count > 0)
        memset(temp_recv_buffer, 0xFF, static_cast<size_t>(temp_buffer_count));
    temp_buffer_count = 0;
    ctl_char = address_1 = address_2 = rx_buf = 0xFF;
    check_sum = 0;
}
