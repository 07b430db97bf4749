/*
 * Keeps a byte count beside a queue of messages, so push() can trim to the limit and pop() can
 * walk the front message by an offset.
 */
#include "sim/outbox.h"

namespace sim {

int Outbox::push(std::vector<uint8_t> message) {
    if (message.empty()) return 0;
    int dropped = 0;
    // The front message stays while it is on its way; any other may go, oldest first.
    size_t keep = sent_ > 0 ? 1 : 0;
    // Dropped messages are unstarted, so their full size comes off bytes_. When nothing more may
    // go, the new message is queued even if it exceeds the limit.
    while (bytes_ + message.size() > limit_ && messages_.size() > keep) {
        auto oldest = messages_.begin() + keep;
        bytes_ -= oldest->size();
        dropped_ += oldest->size();
        messages_.erase(oldest);
        ++dropped;
    }
    bytes_ += message.size();
    messages_.push_back(std::move(message));
    return dropped;
}

uint8_t Outbox::pop() {
    std::vector<uint8_t>& front = messages_.front();
    uint8_t byte = front[sent_++];
    --bytes_;
    if (sent_ == front.size()) {
        messages_.pop_front();
        sent_ = 0;
    }
    return byte;
}

size_t Outbox::clear() {
    size_t n = bytes_;
    messages_.clear();
    sent_ = bytes_ = 0;
    return n;
}

size_t Outbox::take_dropped() {
    size_t n = dropped_;
    dropped_ = 0;
    return n;
}

}  // namespace sim
