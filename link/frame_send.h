// Sending a frame to the controller: the control byte, the data (address bytes, pairs or label
// characters), then the check byte kept on the way and the end byte. Every byte goes out with
// putc_com on the port in `port`, back to back, as the line takes it.
//
//     outgoing_frame frame = begin_frame(wire::TAKE);
//     send_address(&frame, output);
//     send_pair(&frame, input);
//     end_frame(&frame);
#pragma once
#include <cstdint>

// A frame being sent: the 8-bit sum of the values carried so far. A bounded frame gives each byte
// at most stall_ms for the transmitter to empty (0: no bound); once one does not go, that byte and
// every later one of the frame are not sent and stopped is 1: the line has stopped taking bytes.
struct outgoing_frame {
    uint8_t sum;
    long stall_ms;
    int16_t stopped;
};

// Sends the control byte. Result: the frame, its sum 0, unbounded.
outgoing_frame begin_frame(uint8_t control);
// The same for a frame whose bytes wait at most stall_ms each (see outgoing_frame).
outgoing_frame begin_bounded_frame(uint8_t control, long stall_ms);
// Sends output's two address bytes (output >> 4, then output & 0x0F); they are not summed.
void send_address(outgoing_frame* frame, uint8_t output);
// Sends value as a pair (value & 0x7F, then value >> 7) and adds it to the sum.
void send_pair(outgoing_frame* frame, uint8_t value);
// Sends a label character as one data byte and adds it to the sum. A character of 0x80 or more
// (a label from a file carries any byte) would be a control byte that breaks the frame at the
// controller: it goes out as a blank, and the blank is what is summed.
void send_character(outgoing_frame* frame, uint8_t ch);
// Sends the check byte (the sum modulo 128) and the end byte.
void end_frame(outgoing_frame* frame);
