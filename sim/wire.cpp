/*
 * Builds frames and reads them back, with the same running sum on both sides. FrameWriter adds
 * each value as it is appended and leaves address bytes out. FrameReader is a small state machine:
 * a control byte opens a frame, address bytes come next if the type has them, then data is summed
 * until the end byte settles the check.
 */
#include "sim/wire.h"

#include <algorithm>

namespace sim {

FrameWriter::FrameWriter(uint8_t control) { bytes_.push_back(control); }

FrameWriter& FrameWriter::address(uint8_t output) {
    bytes_.push_back(output >> 4);
    bytes_.push_back(output & 0x0F);
    return *this;
}

FrameWriter& FrameWriter::pair(uint8_t value) {
    bytes_.push_back(value & 0x7F);
    bytes_.push_back(value >> 7);
    sum_ = static_cast<uint8_t>(sum_ + value);
    return *this;
}

FrameWriter& FrameWriter::character(uint8_t ch) {
    bytes_.push_back(ch & 0x7F);
    sum_ = static_cast<uint8_t>(sum_ + ch);
    return *this;
}

// Moves the buffer out, so a writer serves for one frame only.
std::vector<uint8_t> FrameWriter::finish() {
    bytes_.push_back(sum_ & 0x7F);
    bytes_.push_back(END_BYTE);
    return std::move(bytes_);
}

// Output 37 and input 200 give FE 02 05 48 01 48 FF in hex; the sum C8 loses its top bit to become
// the check byte 48.
std::vector<uint8_t> take_message(uint8_t output, uint8_t input) {
    return FrameWriter(TAKE).address(output).pair(input).finish();
}

FrameReader::FrameReader(std::vector<uint8_t> singles) : singles_(std::move(singles)) {}

void FrameReader::reset() {
    frame_ = Frame{};
    open_ = false;
    address_needed_ = 0;
    held_.reset();
    sum_ = 0;
}

ReadResult FrameReader::take(uint8_t byte) {
    if (byte & 0x80) {
        if (std::find(singles_.begin(), singles_.end(), byte) != singles_.end()) {
            reset();  // a frame in progress is lost
            last_single_ = byte;
            return ReadResult::single;
        }
        if (byte == END_BYTE) {
            if (!open_) return ReadResult::rejected;
            // The check byte was stored like any data byte but is still in held_, so sum_ does not
            // include it.
            bool good = address_needed_ == 0 && !frame_.data.empty() && (sum_ & 0x7F) == frame_.data.back();
            open_ = false;
            if (!good) {
                reset();
                return ReadResult::rejected;
            }
            // frame_ is kept for the caller to read through frame(); a later data byte or new
            // control byte clears it.
            return ReadResult::frame;
        }
        reset();
        open_ = true;
        frame_.control = byte;
        address_needed_ = (byte == TAKE || byte == ADDRESSED_FRAME) ? 2 : 0;
        return ReadResult::more;
    }

    if (!open_) {
        reset();
        return ReadResult::rejected;
    }
    if (address_needed_ == 2) {
        frame_.address_1 = byte;
        address_needed_ = 1;
        return ReadResult::more;
    }
    if (address_needed_ == 1) {
        frame_.address_2 = byte;
        address_needed_ = 0;
        return ReadResult::more;
    }
    // The reset closes the frame, so the rest of it is rejected byte by byte, its end byte
    // included.
    if (frame_.stored() >= MAX_STORED) {
        reset();
        return ReadResult::rejected;
    }
    frame_.data.push_back(byte);
    bool alpha = frame_.control == INPUT_ALPHAS || frame_.control == OUTPUT_ALPHAS;
    if (alpha) {
        // Summed when the next byte shows it was not the check byte.
        if (held_) {
            frame_.values.push_back(*held_);
            sum_ = static_cast<uint8_t>(sum_ + *held_);
        }
        held_ = byte;
    } else if (!held_) {
        held_ = byte;
    } else {
        uint8_t value = static_cast<uint8_t>(*held_ | ((byte & 0x01) << 7));
        frame_.values.push_back(value);
        sum_ = static_cast<uint8_t>(sum_ + value);
        held_.reset();
    }
    return ReadResult::more;
}

}  // namespace sim
