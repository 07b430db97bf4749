#include "sim/controller.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sim {

namespace {

// A caller that has been away a long time gets this many panel takes at most, then the rest of
// the backlog is skipped.
constexpr int MAX_TAKES_PER_ADVANCE = 1000;

std::string hex(uint8_t byte) {
    const char* digits = "0123456789ABCDEF";
    return std::string{digits[byte >> 4], digits[byte & 0x0F]};
}

std::string label_text(const Label& label) {
    return std::string(label.begin(), label.end());
}

}  // namespace

Controller::Controller(ControllerOptions options)
    : options_(options),
      config_(starting_config()),
      reader_({MAP_REQUEST, CONFIG_REQUEST, POLL, POLL_REPLY}),
      random_(options.seed) {}

void Controller::start_clock(int64_t now_ms) {
    if (started_) return;
    started_ = true;
    start_ms_ = now_ms;
    if (options_.takes_per_second > 0) next_panel_take_ms_ = now_ms + 1000.0 / options_.takes_per_second;
}

void Controller::check_quiet(int64_t now_ms) {
    if (quiet_ || options_.quiet_after_ms < 0) return;
    if (now_ms - start_ms_ >= options_.quiet_after_ms) {
        quiet_ = true;
        log("card goes quiet");
    }
}

void Controller::advance(int64_t now_ms) {
    start_clock(now_ms);
    check_quiet(now_ms);
    if (quiet_ || options_.takes_per_second <= 0) return;
    double interval = 1000.0 / options_.takes_per_second;
    int made = 0;
    while (now_ms >= next_panel_take_ms_ && made < MAX_TAKES_PER_ADVANCE) {
        uint8_t output = static_cast<uint8_t>(random_() & 0xFF);
        uint8_t input = static_cast<uint8_t>(random_() & 0xFF);
        make_take(output, input, true);
        next_panel_take_ms_ += interval;
        ++made;
    }
    if (now_ms >= next_panel_take_ms_) next_panel_take_ms_ = now_ms + interval;
}

int Controller::ms_until_event(int64_t now_ms) const {
    if (quiet_) return -1;
    bool timed = options_.takes_per_second > 0 || options_.quiet_after_ms >= 0;
    if (!timed) return -1;
    if (!started_) return 0;
    double next = INFINITY;
    if (options_.takes_per_second > 0) next = next_panel_take_ms_;
    if (options_.quiet_after_ms >= 0) next = std::min(next, double(start_ms_ + options_.quiet_after_ms));
    double wait = std::ceil(next - double(now_ms));
    if (wait <= 0) return 0;
    return wait >= INT_MAX ? INT_MAX : static_cast<int>(wait);
}

void Controller::receive(uint8_t byte, int64_t now_ms) {
    advance(now_ms);
    if (quiet_) return;
    switch (reader_.take(byte)) {
    case ReadResult::more:
        break;
    case ReadResult::rejected:
        ++counts_.rejected;
        log("rejected byte " + hex(byte));
        break;
    case ReadResult::frame:
        handle_frame(reader_.frame());
        break;
    case ReadResult::single:
        switch (reader_.last_single()) {
        case POLL:
            ++counts_.polls;
            log("poll");
            send({POLL_REPLY});
            break;
        case MAP_REQUEST:
            ++counts_.map_requests;
            log("map request");
            send_map();
            break;
        case CONFIG_REQUEST:
            ++counts_.config_requests;
            log("configuration request");
            send_map();
            send_button_tables();
            send_alphas(INPUT_ALPHAS);
            send_alphas(OUTPUT_ALPHAS);
            break;
        default:
            ++counts_.ignored;
            log("ignored byte " + hex(byte));
            break;
        }
        break;
    }
}

void Controller::handle_frame(const Frame& frame) {
    if (frame.control == TAKE && frame.stored() == TAKE_STORED) {
        ++counts_.takes_received;
        make_take(frame.output(), frame.values[0], false);
        return;
    }
    bool alpha = frame.control == INPUT_ALPHAS || frame.control == OUTPUT_ALPHAS;
    if (alpha && frame.stored() == ALPHA_STORED) {
        auto& labels = frame.control == INPUT_ALPHAS ? config_.input_labels : config_.output_labels;
        for (int i = 0; i < 256; ++i)
            std::copy_n(frame.values.begin() + i * 8, 8, labels[i].begin());
        ++counts_.alpha_downloads;
        log(frame.control == INPUT_ALPHAS ? "input labels downloaded" : "output labels downloaded");
        return;
    }
    if (frame.control == BUTTONS && frame.stored() == BUTTON_DOWNLOAD_STORED) {
        std::array<uint8_t, 256 * 32> panels;
        std::copy_n(frame.values.begin(), panels.size(), panels.begin());
        apply_button_download(config_, panels);
        ++counts_.button_downloads;
        log("buttons downloaded");
        return;
    }
    ++counts_.ignored;
    log("ignored frame " + hex(frame.control) + " of " + std::to_string(frame.stored()) + " bytes");
}

void Controller::make_take(uint8_t output, uint8_t input, bool from_panel) {
    config_.routes[output] = input;
    if (from_panel) ++counts_.takes_from_panels;
    log(std::string(from_panel ? "panel take" : "take") + ": input " + std::to_string(input + 1) +
        " to output " + std::to_string(output + 1));
    send(take_message(output, input));
}

void Controller::send_map() {
    FrameWriter frame(MAP_MESSAGE);
    for (uint8_t input : config_.routes) frame.pair(input);
    send(frame.finish());
}

void Controller::send_button_tables() {
    FrameWriter frame(BUTTONS);
    for (uint8_t t : config_.output_templates) frame.pair(t);
    for (uint8_t input : config_.button_tables) frame.pair(input);
    send(frame.finish());
}

void Controller::send_alphas(uint8_t control) {
    const auto& labels = control == INPUT_ALPHAS ? config_.input_labels : config_.output_labels;
    FrameWriter frame(control);
    for (const Label& label : labels)
        for (uint8_t ch : label) frame.character(ch);
    send(frame.finish());
}

bool Controller::chance(double rate) {
    if (rate <= 0) return false;
    return random_() / 4294967296.0 < rate;
}

void Controller::send(std::vector<uint8_t> message) {
    if (chance(options_.drop_rate)) {
        ++counts_.dropped;
        log("dropped message " + hex(message[0]));
        return;
    }
    if (message.size() > 1 && chance(options_.corrupt_rate)) {
        // Damage a byte that the check byte covers (the first byte of a pair, a character, or the
        // check byte itself), so the terminal is sure to see it.
        size_t check = message.size() - 2;
        bool alpha = message[0] == INPUT_ALPHAS || message[0] == OUTPUT_ALPHAS;
        size_t first = message[0] == TAKE || message[0] == ADDRESSED_FRAME ? 3 : 1;
        size_t step = alpha ? 1 : 2;
        size_t candidates = (check - first) / step + 1;
        size_t at = first + (random_() % candidates) * step;
        message[at] ^= static_cast<uint8_t>(1 + random_() % 127);
        ++counts_.corrupted;
        log("corrupted message " + hex(message[0]) + " at byte " + std::to_string(at));
    }
    ++counts_.sent;
    out_.insert(out_.end(), message.begin(), message.end());
}

uint8_t Controller::next_byte() {
    uint8_t byte = out_.front();
    out_.pop_front();
    return byte;
}

size_t Controller::discard_pending() {
    size_t n = out_.size();
    out_.clear();
    return n;
}

std::string Controller::input_label(int input) const { return label_text(config_.input_labels[input & 0xFF]); }
std::string Controller::output_label(int output) const { return label_text(config_.output_labels[output & 0xFF]); }

void Controller::log(const std::string& text) const {
    if (log_) log_(text);
}

}  // namespace sim
