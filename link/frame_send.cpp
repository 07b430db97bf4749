// The frame sender behind the take, the label downloads and the button download.
#include "link/frame_send.h"

#include "comlib/com.h"
#include "link/wire.h"
#include "shell/image/image.h"

namespace {

void put_byte(outgoing_frame* frame, uint8_t byte)
{
    if (frame->stall_ms <= 0)
        putc_com(port, byte);
    else if (frame->stopped == 0 && putc_com_timed(port, byte, frame->stall_ms) == 0)
        frame->stopped = 1;
}

}  // namespace

outgoing_frame begin_frame(uint8_t control)
{
    return begin_bounded_frame(control, 0);
}

outgoing_frame begin_bounded_frame(uint8_t control, long stall_ms)
{
    outgoing_frame frame = {0, stall_ms, 0};
    // The control byte waits under the bound too, so the frame can come back already stopped.
    put_byte(&frame, control);
    return frame;
}

void send_address(outgoing_frame* frame, uint8_t output)
{
    put_byte(frame, static_cast<uint8_t>(output >> 4));
    put_byte(frame, static_cast<uint8_t>(output & 0x0F));
}

void send_pair(outgoing_frame* frame, uint8_t value)
{
    // 200 goes out as 0x48 and 0x01: both halves stay below 0x80, where control bytes begin.
    put_byte(frame, static_cast<uint8_t>(value & 0x7F));
    put_byte(frame, static_cast<uint8_t>(value >> 7));
    frame->sum = static_cast<uint8_t>(frame->sum + value);
}

void send_character(outgoing_frame* frame, uint8_t ch)
{
    if (ch >= 0x80)
        ch = ' ';
    put_byte(frame, ch);
    frame->sum = static_cast<uint8_t>(frame->sum + ch);
}

void end_frame(outgoing_frame* frame)
{
    // The sum wraps at 256, a multiple of 128, so nothing is lost: 200 and 100 leave 44, the same
    // as 300 modulo 128.
    put_byte(frame, static_cast<uint8_t>(frame->sum & 0x7F));
    put_byte(frame, wire::END_BYTE);
}
