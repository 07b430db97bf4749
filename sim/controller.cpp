/*
 * Plays the controller card for one or more terminals that share one configuration. Received bytes
 * pass through their port's reader; requests are answered on that port, downloads change the
 * configuration, and takes change a route and go out to every open port. Answers wait in the
 * port's outbox until the caller fetches them byte by byte. Time comes in as the caller's
 * milliseconds: advance makes the panel takes that are due, and ms_until_event tells how long the
 * caller may sleep.
 */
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

std::string port_name(int port) { return "port " + std::to_string(port) + ": "; }

std::string label_text(const Label& label) { return std::string(label.begin(), label.end()); }

}  // namespace

Controller::Port::Port() : reader({MAP_REQUEST, CONFIG_REQUEST, POLL, POLL_REPLY}) {}

// One port slot exists from the start. The seed drives panel takes, drops and damage alike, so an
// extra draw anywhere shifts everything random after it.
Controller::Controller(ControllerOptions options)
    : options_(options), config_(starting_config()), ports_(1), random_(options.seed) {}

// A closed slot is reused before the list grows, and is reset whole so that no half-read frame or
// old backlog reaches the new terminal.
int Controller::open_port() {
    for (size_t i = 0; i < ports_.size(); ++i)
        if (!ports_[i].open) {
            ports_[i] = Port();
            return static_cast<int>(i);
        }
    ports_.emplace_back();
    return static_cast<int>(ports_.size() - 1);
}

// The slot stays in the list, because port numbers are indexes and removing it would renumber the
// ports after it.
void Controller::close_port(int port) {
    if (Port* p = port_at(port)) {
        p->open = false;
        p->out.clear();
    }
}

bool Controller::port_open(int port) const { return port_at(port) != nullptr; }

Controller::Port* Controller::port_at(int port) {
    if (port < 0 || port >= static_cast<int>(ports_.size()) || !ports_[port].open) return nullptr;
    return &ports_[port];
}

const Controller::Port* Controller::port_at(int port) const {
    return const_cast<Controller*>(this)->port_at(port);
}

// The first panel take comes one full interval after the start: at 4 takes per second, 250 ms
// later.
void Controller::start_clock(int64_t now_ms) {
    if (started_) return;
    started_ = true;
    start_ms_ = now_ms;
    if (options_.takes_per_second > 0) next_panel_take_ms_ = now_ms + 1000.0 / options_.takes_per_second;
}

// Once set, quiet stays set. A negative limit turns this off; a limit of 0 silences the card on
// the first advance.
void Controller::check_quiet(int64_t now_ms) {
    if (quiet_ || options_.quiet_after_ms < 0) return;
    if (now_ms - start_ms_ >= options_.quiet_after_ms) {
        quiet_ = true;
        log("card goes quiet");
    }
}

// The time is stored first because the backlog report reads it, and the report comes before the
// quiet check so that a silent card still logs what was dropped. The clock must start before
// check_quiet, which measures from the start time.
void Controller::advance(int64_t now_ms) {
    now_ms_ = now_ms;
    for (size_t port = 0; port < ports_.size(); ++port) say_crowded_out(static_cast<int>(port));
    start_clock(now_ms);
    check_quiet(now_ms);
    if (quiet_ || options_.takes_per_second <= 0) return;
    double interval = 1000.0 / options_.takes_per_second;
    int made = 0;
    while (now_ms >= next_panel_take_ms_ && made < MAX_TAKES_PER_ADVANCE) {
        uint8_t output = static_cast<uint8_t>(random_() & 0xFF);
        uint8_t input = static_cast<uint8_t>(random_() & 0xFF);
        make_take(output, input, -1);
        // Stepping from the due time, not from now, keeps the rate when calls come late: at 10
        // takes per second, a first call at 0 and the next at 350 make the takes due at 100, 200
        // and 300, leaving 400 as the next.
        next_panel_take_ms_ += interval;
        ++made;
    }
    if (now_ms >= next_panel_take_ms_) next_panel_take_ms_ = now_ms + interval;
}

// Result: -1 when nothing timed lies ahead, 0 when advance should be called now, which includes
// the call that starts the clock.
int Controller::ms_until_event(int64_t now_ms) const {
    if (quiet_) return -1;
    bool timed = options_.takes_per_second > 0 || options_.quiet_after_ms >= 0;
    if (!timed) return -1;
    if (!started_) return 0;
    double next = INFINITY;
    if (options_.takes_per_second > 0) next = next_panel_take_ms_;
    if (options_.quiet_after_ms >= 0) next = std::min(next, double(start_ms_ + options_.quiet_after_ms));
    // Rounded up, so that the caller does not wake just before the event: due at 100.5 with now at
    // 100 gives 1.
    double wait = std::ceil(next - double(now_ms));
    if (wait <= 0) return 0;
    return wait >= INT_MAX ? INT_MAX : static_cast<int>(wait);
}

void Controller::receive(uint8_t byte, int64_t now_ms, int port) {
    Port* p = port_at(port);
    if (!p) return;
    // Panel takes already due are queued before the answer to this byte, and a card whose time is
    // up goes quiet before reading it.
    advance(now_ms);
    if (quiet_) return;
    switch (p->reader.take(byte)) {
    case ReadResult::more: break;
    case ReadResult::rejected: ++counts_.rejected; break;
    case ReadResult::frame: handle_frame(p->reader.frame(), port); break;
    case ReadResult::single:
        switch (p->reader.last_single()) {
        case POLL:
            ++counts_.polls;
            send(port, {POLL_REPLY});
            break;
        case MAP_REQUEST:
            ++counts_.map_requests;
            send_map(port);
            break;
        case CONFIG_REQUEST:
            ++counts_.config_requests;
            send_map(port);
            send_button_tables(port);
            send_alphas(port, INPUT_ALPHAS);
            send_alphas(port, OUTPUT_ALPHAS);
            break;
        default:
            ++counts_.ignored;
            log(port_name(port) + "ignored byte " + hex(byte));
            break;
        }
        break;
    }
}

// A frame counts only when both its control byte and its stored length fit; otherwise it is logged
// as ignored and the configuration stays as it was.
void Controller::handle_frame(const Frame& frame, int port) {
    if (frame.control == TAKE && frame.stored() == TAKE_STORED) {
        ++counts_.takes_received;
        make_take(frame.output(), frame.values[0], port);
        return;
    }
    bool alpha = frame.control == INPUT_ALPHAS || frame.control == OUTPUT_ALPHAS;
    if (alpha && frame.stored() == ALPHA_STORED) {
        auto& labels = frame.control == INPUT_ALPHAS ? config_.input_labels : config_.output_labels;
        // Label i is the eight characters from i * 8, so label 2 comes from values 16 to 23.
        for (int i = 0; i < 256; ++i) std::copy_n(frame.values.begin() + i * 8, 8, labels[i].begin());
        ++counts_.alpha_downloads;
        log(port_name(port) +
            (frame.control == INPUT_ALPHAS ? "input labels downloaded" : "output labels downloaded"));
        return;
    }
    if (frame.control == BUTTONS && frame.stored() == BUTTON_DOWNLOAD_STORED) {
        std::array<uint8_t, 256 * 32> panels;
        std::copy_n(frame.values.begin(), panels.size(), panels.begin());
        apply_button_download(config_, panels);
        ++counts_.button_downloads;
        log(port_name(port) + "buttons downloaded");
        return;
    }
    ++counts_.ignored;
    log(port_name(port) + "ignored frame " + hex(frame.control) + " of " + std::to_string(frame.stored()) +
        " bytes");
}

// A negative from_port means another panel. The take goes back to the port that sent it as well,
// so that terminal sees its own take confirmed.
void Controller::make_take(uint8_t output, uint8_t input, int from_port) {
    config_.routes[output] = input;
    if (from_port < 0) ++counts_.takes_from_panels;
    // A take from a port shows on the line; one from another panel only here.
    if (from_port < 0)
        log("panel take: input " + std::to_string(input + 1) + " to output " + std::to_string(output + 1));
    for (size_t port = 0; port < ports_.size(); ++port)
        if (ports_[port].open) send(static_cast<int>(port), take_message(output, input));
}

void Controller::send_map(int port) {
    FrameWriter frame(MAP_MESSAGE);
    for (uint8_t input : config_.routes) frame.pair(input);
    send(port, frame.finish());
}

// This report is laid out differently from a button download under the same control byte: 256
// template numbers and then 64 tables of 64 inputs, where a download brings 32 buttons for each
// output.
void Controller::send_button_tables(int port) {
    FrameWriter frame(BUTTONS);
    for (uint8_t t : config_.output_templates) frame.pair(t);
    for (uint8_t input : config_.button_tables) frame.pair(input);
    send(port, frame.finish());
}

void Controller::send_alphas(int port, uint8_t control) {
    const auto& labels = control == INPUT_ALPHAS ? config_.input_labels : config_.output_labels;
    FrameWriter frame(control);
    for (const Label& label : labels)
        for (uint8_t ch : label) frame.character(ch);
    send(port, frame.finish());
}

bool Controller::chance(double rate) {
    // Returns before drawing, so a rate of zero leaves the random sequence untouched.
    if (rate <= 0) return false;
    return random_() / 4294967296.0 < rate;
}

// The port must be a valid index and the message must not be empty, as neither is checked here. A
// one-byte message can be dropped but is never damaged.
void Controller::send(int port, std::vector<uint8_t> message) {
    if (chance(options_.drop_rate)) {
        ++counts_.dropped;
        log(port_name(port) + "dropped message " + hex(message[0]));
        return;
    }
    if (message.size() > 1 && chance(options_.corrupt_rate)) {
        // Damage a byte that the check byte covers (the first byte of a pair, a character, or the
        // check byte itself), so the terminal is sure to see it.
        size_t check = message.size() - 2;
        bool alpha = message[0] == INPUT_ALPHAS || message[0] == OUTPUT_ALPHAS;
        size_t first = message[0] == TAKE || message[0] == ADDRESSED_FRAME ? 3 : 1;
        size_t step = alpha ? 1 : 2;
        // In a 9-byte message of pairs the check byte is at 7, so there are (7 - 1) / 2 + 1 = 4
        // candidates: bytes 1, 3, 5 and 7.
        size_t candidates = (check - first) / step + 1;
        size_t at = first + (random_() % candidates) * step;
        // The mask is 1 to 127, never 0, so the byte always changes while its top bit stays as it
        // was.
        message[at] ^= static_cast<uint8_t>(1 + random_() % 127);
        ++counts_.corrupted;
        log(port_name(port) + "corrupted message " + hex(message[0]) + " at byte " + std::to_string(at));
    }
    ++counts_.sent;
    Outbox& out = ports_[port].out;
    if (int crowded = out.push(std::move(message))) {
        counts_.crowded_out += crowded;
        ports_[port].crowded += crowded;
        say_crowded_out(port);
    }
}

// A flood of requests would say this hundreds of times a second; once a second is enough.
void Controller::say_crowded_out(int port) {
    Port& p = ports_[port];
    // Drops held back here keep adding up, and advance tries again, so the end of a flood is
    // reported even when nothing more is sent.
    if (p.crowded == 0 || now_ms_ - p.crowded_said_ms < 1000) return;
    log(port_name(port) + "backlog full, " + std::to_string(p.crowded) + " old answers dropped (" +
        std::to_string(p.out.take_dropped()) + " bytes): the terminal asks for more than it takes in");
    p.crowded = 0;
    p.crowded_said_ms = now_ms_;
}

bool Controller::pending(int port) const {
    const Port* p = port_at(port);
    return p && !p->out.empty();
}

// The port number is used unchecked, so call this only after pending has returned true for it.
uint8_t Controller::next_byte(int port) { return ports_[port].out.pop(); }

size_t Controller::discard_pending(int port) {
    Port* p = port_at(port);
    return p ? p->out.clear() : 0;
}

// Inputs count from 0 and wrap at 256; the text keeps its padding blanks.
std::string Controller::input_label(int input) const {
    return label_text(config_.input_labels[input & 0xFF]);
}
std::string Controller::output_label(int output) const {
    return label_text(config_.output_labels[output & 0xFF]);
}

void Controller::log(const std::string& text) const {
    if (log_) log_(text);
}

}  // namespace sim
