// The bytes of the controller line: the control bytes that open, make up or close a message, the
// stored sizes of the frames, and the pair that carries an 8-bit value as two 7-bit data bytes.
// The names are those of the simulated frame's own description of the line, which stays a
// separate model of the far end.
#pragma once
#include <cstdint>

namespace wire {

enum : uint8_t {
    MAP_REQUEST = 0xF1,
    CONFIG_REQUEST = 0xF2,
    POLL_REPLY = 0xF4,
    POLL = 0xF5,
    MAP_MESSAGE = 0xF6,
    ADDRESSED_FRAME = 0xF8,
    OUTPUT_ALPHAS = 0xFB,
    INPUT_ALPHAS = 0xFC,
    BUTTONS = 0xFD,  // the controller's tables report, and the terminal's expanded download
    TAKE = 0xFE,
    END_BYTE = 0xFF
};

// Stored data bytes of each well-formed frame: after any address bytes, the check byte included.
enum {
    TAKE_STORED = 3,
    MAP_STORED = 513,
    BUTTON_TABLES_STORED = 8705,
    BUTTON_DOWNLOAD_STORED = 16385,
    ALPHA_STORED = 2049,
};

// The 8-bit value of a pair; only bit 0 of the second byte counts.
inline uint8_t pair_value(uint8_t first, uint8_t second)
{
    return static_cast<uint8_t>((first & 0x7F) | ((second & 0x01) << 7));
}

}  // namespace wire
