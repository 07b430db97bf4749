// The frame sender behind the take, the label downloads and the button download.
#include "link/frame_send.h"

#include "comlib/com.h"
#include "link/wire.h"
#include "shell/dravik7.h"

outgoing_frame begin_frame(uint8_t control)
{
    putc_com(port, control);
    return outgoing_frame{0};
}

void send_address(outgoing_frame*, uint8_t output)
{
    putc_com(port, static_cast<uint8_t>(output >> 4));
    putc_com(port, static_cast<uint8_t>(output & 0x0F));
}

void send_pair(outgoing_frame* frame, uint8_t value)
{
    putc_com(port, static_cast<uint8_t>(value & 0x7F));
    putc_com(port, static_cast<uint8_t>(value >> 7));
    frame->sum = static_cast<uint8_t>(frame->sum + value);
}

void send_character(outgoing_frame* frame, uint8_t ch)
{
    if (ch >= 0x80)
        ch = ' ';
    putc_com(port, ch);
    frame->sum = static_cast<uint8_t>(frame->sum + ch);
}

void end_frame(outgoing_frame* frame)
{
    putc_com(port, static_cast<uint8_t>(frame->sum & 0x7F));
    putc_com(port, wire::END_BYTE);
}
