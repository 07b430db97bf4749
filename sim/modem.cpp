#include "sim/modem.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace sim {

namespace {

// Command lines longer than this are answered ERROR (real modems hold about 40 to 255).
constexpr size_t MAX_LINE = 255;

// Characters a dial string may hold besides digits: pauses, separators, tone keys, modifiers
// that need no action here.
bool dial_character(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ||
           std::string_view(",-./()*#W@!").find(c) != std::string_view::npos;
}

// Letters that take an optional number and change nothing the model shows (B, C, F, L, M, N, X,
// Y ...); H and O are accepted as well, for on hook is where command mode already is.
bool plain_setting(char c) { return std::string_view("BCFHLMNOPTVWXY").find(c) != std::string_view::npos; }

}  // namespace

Modem::Modem(Controller& far_end, ModemOptions options, int port)
    : far_end_(far_end), port_(port), options_(options) {
    reset();
}

void Modem::reset() {
    echo_ = true;
    quiet_ = false;
    registers_.fill(0);
    registers_[2] = 43;   // escape character '+'
    registers_[3] = 13;   // end of a command line
    registers_[4] = 10;   // line feed
    registers_[5] = 8;    // backspace
    registers_[6] = 2;    // wait for dial tone, s
    registers_[7] = 50;   // wait for carrier, s
    registers_[8] = 2;    // comma pause, s
    registers_[10] = 14;  // carrier loss to hang up, 1/10 s
}

void Modem::receive(uint8_t byte, int64_t now_ms) {
    advance(now_ms);
    switch (state_) {
    case State::online: far_end_.receive(byte, now_ms, port_); break;
    case State::dialing:
        log("dial aborted by a byte from the terminal");
        state_ = State::command;
        result("NO CARRIER");
        break;
    case State::command: command_byte(byte, now_ms); break;
    }
}

void Modem::command_byte(uint8_t byte, int64_t now_ms) {
    if (echo_) put(std::string(1, static_cast<char>(byte)));
    char c = static_cast<char>(byte);
    switch (collect_) {
    case Collect::idle:
        if (c == 'A' || c == 'a') collect_ = Collect::got_a;
        break;
    case Collect::got_a:
        if (c == 'T' || c == 't') {
            collect_ = Collect::line;
            line_.clear();
        } else if (c != 'A' && c != 'a') {
            collect_ = Collect::idle;
        }
        break;
    case Collect::line:
        if (byte == registers_[3]) {
            collect_ = Collect::idle;
            execute(line_, now_ms);
        } else if (byte == registers_[5]) {
            if (!line_.empty()) line_.pop_back();
        } else if (line_.size() <= MAX_LINE) {
            line_.push_back(c);
        }
        break;
    }
}

// Runs one command line (the part after "AT"). Commands run left to right; the first one that
// cannot be read makes the whole line ERROR, and a dial command ends the line.
void Modem::execute(const std::string& line, int64_t now_ms) {
    if (line.size() > MAX_LINE) {
        result("ERROR");
        return;
    }
    std::string s;
    for (char c : line)
        if (c != ' ') s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));

    auto number_at = [&](size_t& i, int& value) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        value = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && value < 1000)
            value = value * 10 + (s[i++] - '0');
        return true;
    };

    std::string answer;  // text lines an S<n>? query puts before the result code
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i++];
        int value = 0;
        if (c == 'D') {
            // The rest of the line is the number; T and P (tone, pulse) may stand anywhere in it.
            std::string number;
            for (; i < s.size(); ++i) {
                if (s[i] == 'T' || s[i] == 'P') continue;
                if (!dial_character(s[i])) {
                    result("ERROR");
                    return;
                }
                number.push_back(s[i]);
            }
            if (number.empty()) {
                result("ERROR");
                return;
            }
            if (!quiet_) put(answer);
            number_ = number;
            state_ = State::dialing;
            connect_at_ms_ = now_ms + options_.connect_delay_ms;
            log("dialing " + number_);
            return;
        }
        if (c == 'E' || c == 'Q') {
            if (!number_at(i, value)) value = 0;
            if (value > 1) {
                result("ERROR");
                return;
            }
            (c == 'E' ? echo_ : quiet_) = value == 1;
        } else if (c == 'Z') {
            number_at(i, value);
            reset();
        } else if (c == 'S') {
            int reg = 0;
            if (!number_at(i, reg) || reg > 255 || i >= s.size()) {
                result("ERROR");
                return;
            }
            if (s[i] == '?') {
                ++i;
                char text[16];
                std::snprintf(text, sizeof text, "\r\n%03d\r\n", registers_[reg]);
                answer += text;
            } else if (s[i] == '=') {
                ++i;
                if (!number_at(i, value) || value > 255) {
                    result("ERROR");
                    return;
                }
                registers_[reg] = static_cast<uint8_t>(value);
            } else {
                result("ERROR");
                return;
            }
        } else if (c == '&' || c == '\\') {
            if (i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i]))) {
                result("ERROR");
                return;
            }
            ++i;
            number_at(i, value);
        } else if (c == 'I') {
            number_at(i, value);
            answer += "\r\ndravik7 frame modem\r\n";
        } else if (plain_setting(c)) {
            number_at(i, value);
        } else {
            result("ERROR");
            return;
        }
    }
    if (!quiet_) put(answer);
    result("OK");
}

void Modem::result(const std::string& text) {
    if (quiet_) return;
    put("\r\n" + text + "\r\n");
}

// A terminal that streams bytes at the modem and never reads its echo must not grow the queue
// without end: past the card's bound the oldest text goes.
void Modem::put(const std::string& text) {
    out_.insert(out_.end(), text.begin(), text.end());
    if (out_.size() > OUTBOX_LIMIT) out_.erase(out_.begin(), out_.begin() + (out_.size() - OUTBOX_LIMIT));
}

void Modem::advance(int64_t now_ms) {
    far_end_.advance(now_ms);
    if (state_ == State::dialing && now_ms >= connect_at_ms_) {
        state_ = State::online;
        // Whatever the card said while no one was connected is lost.
        far_end_.discard_pending(port_);
        log("connected to " + number_);
        result("CONNECT " + std::to_string(options_.speed));
    }
    if (state_ != State::online) far_end_.discard_pending(port_);
}

void Modem::set_dtr(bool on, int64_t now_ms) {
    advance(now_ms);
    bool dropped = dtr_ && !on;
    dtr_ = on;
    if (dropped && state_ != State::command) hang_up("DTR dropped");
}

void Modem::hang_up(const char* why) {
    log(std::string("hang up: ") + why);
    state_ = State::command;
    collect_ = Collect::idle;
    far_end_.discard_pending(port_);
    result("NO CARRIER");
}

bool Modem::pending() const { return !out_.empty() || (state_ == State::online && far_end_.pending(port_)); }

uint8_t Modem::next_byte() {
    if (!out_.empty()) {
        uint8_t byte = out_.front();
        out_.pop_front();
        return byte;
    }
    return far_end_.next_byte(port_);
}

int Modem::ms_until_event(int64_t now_ms) const {
    int event = -1;
    if (state_ == State::dialing) {
        int64_t wait = connect_at_ms_ - now_ms;
        event = wait <= 0 ? 0 : static_cast<int>(wait);
    }
    // The card's panel takes only reach the terminal on line; the rest of the time they are
    // thrown away at the next advance(), which need not be soon.
    if (state_ == State::online) {
        int far = far_end_.ms_until_event(now_ms);
        if (far >= 0 && (event < 0 || far < event)) event = far;
    }
    return event;
}

size_t Modem::discard_pending() {
    size_t n = out_.size();
    out_.clear();
    return n + far_end_.discard_pending(port_);
}

void Modem::log(const std::string& text) const {
    if (log_) log_("modem: " + text);
}

}  // namespace sim
