// What the card has queued for one terminal: whole messages in the order they were sent, taken
// out byte by byte at whatever pace the line has.
//
// How it works. The backlog is bounded. A message that would take it past the limit first
// drops the oldest messages not yet begun (one already on its way is finished, so the line never
// carries half a frame followed by the start of another); the newest answers are the ones a
// terminal that falls behind still wants. What was dropped is counted for the owner to report.
//
// Linux: nothing; pure state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace sim {

// About 17 s of a 19200-baud line: two whole configuration answers, or hundreds of take reports.
constexpr size_t OUTBOX_LIMIT = 32 * 1024;

class Outbox {
public:
    explicit Outbox(size_t limit = OUTBOX_LIMIT) : limit_(limit) {}

    // Queues one message (empty ones are ignored). Result: how many older messages were dropped
    // to make room; their bytes are added to dropped_bytes().
    int push(std::vector<uint8_t> message);
    bool empty() const { return messages_.empty(); }
    // Bytes waiting, the rest of a message on its way included.
    size_t size() const { return bytes_; }
    // Takes the next byte. Precondition: !empty().
    uint8_t pop();
    // Drops everything. Result: how many bytes.
    size_t clear();
    // Bytes of messages dropped for room since the last take_dropped(); resets the count.
    size_t take_dropped();

private:
    size_t limit_;
    std::deque<std::vector<uint8_t>> messages_;
    size_t sent_ = 0;  // bytes of the front message already taken
    size_t bytes_ = 0;
    size_t dropped_ = 0;
};

}  // namespace sim
