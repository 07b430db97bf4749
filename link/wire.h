// The bytes of the controller line: the control bytes that open, make up or close a message, and
// the pair that carries an 8-bit value as two 7-bit data bytes.
#pragma once
#include <cstdint>

enum : uint8_t {
    MSG_MAP_REQUEST = 0xF1,
    MSG_CONFIG_REQUEST = 0xF2,
    MSG_POLL_REPLY = 0xF4,
    MSG_POLL = 0xF5,
    MSG_MAP = 0xF6,
    MSG_ADDRESSED = 0xF8,
    MSG_OUTPUT_ALPHAS = 0xFB,
    MSG_INPUT_ALPHAS = 0xFC,
    MSG_BUTTONS = 0xFD,
    MSG_TAKE = 0xFE,
    MSG_END = 0xFF
};

// Stored sizes of the frames the terminal applies: data bytes after any address bytes, the check
// byte included.
enum { TAKE_STORED = 3, MAP_STORED = 513, BUTTONS_STORED = 8705, ALPHAS_STORED = 2049 };

// The 8-bit value of a pair; only bit 0 of the second byte counts.
inline uint8_t pair_value(uint8_t first, uint8_t second)
{
    return static_cast<uint8_t>((first & 0x7F) | ((second & 0x01) << 7));
}
