// The controller line's framing, shared by the card model and its tests.
//
// How it works. Bytes with bit 7 set are control bytes: a few are whole messages on their own
// (the poll 0xF5, say), the rest open a frame that runs to the end byte 0xFF. Inside a frame only
// 7-bit data bytes travel: an 8-bit value as a pair (low 7 bits, then bit 7), a label character as
// itself. The byte before the end byte is the check byte: the 8-bit sum of the values carried,
// modulo 128. The take message and the addressed frame 0xF8 carry two address bytes first, which
// are not summed. FrameReader is the receiving half: it takes bytes one by one and hands out each
// frame that passed its check, exactly as strict as the terminal's own parser.
//
// Linux: nothing; this is plain byte arithmetic.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

enum : uint8_t {
    MAP_REQUEST = 0xF1,
    CONFIG_REQUEST = 0xF2,
    POLL_REPLY = 0xF4,
    POLL = 0xF5,
    MAP_MESSAGE = 0xF6,
    ADDRESSED_FRAME = 0xF8,
    OUTPUT_ALPHAS = 0xFB,
    INPUT_ALPHAS = 0xFC,
    BUTTONS = 0xFD,  // the card's tables report, and the terminal's expanded download
    TAKE = 0xFE,
    END_BYTE = 0xFF,
};

// Stored data bytes (check byte included, address bytes not) of each well-formed frame.
constexpr int TAKE_STORED = 3;
constexpr int MAP_STORED = 513;
constexpr int BUTTON_TABLES_STORED = 8705;
constexpr int BUTTON_DOWNLOAD_STORED = 16385;
constexpr int ALPHA_STORED = 2049;
constexpr int MAX_STORED = 20000;

// Builds one outgoing frame: begin() with the control byte (and, for a take, the output's two
// address bytes), then pairs or characters, then finish() appends the check byte and end byte.
class FrameWriter {
public:
    explicit FrameWriter(uint8_t control);
    FrameWriter& address(uint8_t output);  // output >> 4, then output & 0x0F
    FrameWriter& pair(uint8_t value);      // value & 0x7F, value >> 7; summed
    FrameWriter& character(uint8_t ch);    // ch as one byte (must be < 0x80); summed
    // The finished frame. Result: every byte of it, control byte first, end byte last.
    std::vector<uint8_t> finish();

private:
    std::vector<uint8_t> bytes_;
    uint8_t sum_ = 0;
};

// A 7-byte take message, the same layout in both directions.
std::vector<uint8_t> take_message(uint8_t output, uint8_t input);

// One frame that passed its check. `data` holds the stored bytes (check byte last); `values`
// holds the rebuilt 8-bit values (for alpha frames the characters), check byte not included.
struct Frame {
    uint8_t control = 0;
    uint8_t address_1 = 0, address_2 = 0;  // 0 for frames without address bytes
    std::vector<uint8_t> data;
    std::vector<uint8_t> values;
    int stored() const { return static_cast<int>(data.size()); }
    uint8_t output() const { return static_cast<uint8_t>(((address_1 & 0x0F) << 4) | (address_2 & 0x0F)); }
};

// What a byte did to the reader.
enum class ReadResult {
    more,      // taken into a frame, or nothing to report yet
    single,    // a single-byte message (see FrameReader), complete
    frame,     // a frame passed its check: frame() holds it
    rejected,  // a byte or frame was dropped: stray data or end byte, bad check, too long
};

// Receives frames. `singles` lists the control bytes that are whole messages by themselves: such
// a byte ends any frame in progress (that frame is lost). Every other control byte opens a new
// frame, dropping one in progress.
class FrameReader {
public:
    explicit FrameReader(std::vector<uint8_t> singles);
    // Takes one byte. Result: see ReadResult; after `single`, last_single() names the message.
    ReadResult take(uint8_t byte);
    const Frame& frame() const { return frame_; }
    uint8_t last_single() const { return last_single_; }

private:
    void reset();
    std::vector<uint8_t> singles_;
    Frame frame_;
    bool open_ = false;
    int address_needed_ = 0;
    std::optional<uint8_t> held_;  // first half of a pair, or the previous alpha byte
    uint8_t sum_ = 0;
    uint8_t last_single_ = 0;
};

}  // namespace sim
