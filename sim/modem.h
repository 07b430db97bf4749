// A model of a Hayes-compatible modem between the terminal and a Controller at the far end.
//
// How it works. The modem starts on hook in command mode with echo on. It collects a command
// line from "AT" (either case) to the carriage return (S3; backspace, S5, takes back a
// character), echoing every byte while echo is on, and answers "\r\nOK\r\n" (or "\r\nERROR\r\n"
// for a line it cannot read). It understands E0/E1 (echo), Q0/Q1 (quiet: no result codes),
// Z (reset), S<n>=<v> and S<n>? (registers), I (a line of identification), and accepts the
// usual letter, & and \ settings with their digits (the terminal's "ATE0F1M1Q0V1X4&N10S6=8"
// among them); result codes are always in words. "ATD" with a number (T and P are dial
// modifiers) dials: after connect_delay_ms it reports "\r\nCONNECT <speed>\r\n" and goes on
// line, passing bytes both ways to the far end. Any byte from the terminal while dialing aborts
// the call with "\r\nNO CARRIER\r\n", as real modems do (the terminal's dialer sends ESC to
// abort). Dropping DTR while dialing or on line hangs up: "\r\nNO CARRIER\r\n" and back to
// command mode.
// In command mode the far end's bytes go nowhere.
//
// The modem drives its far end: advance() advances the Controller too, so a caller that owns a
// Modem calls only the Modem. Time is the caller's, in ms, as for the Controller.
//
// Linux: nothing; pure state. framesim --modem and the platform's `sim-modem` line use it.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "sim/controller.h"

namespace sim {

struct ModemOptions {
    int connect_delay_ms = 1500;
    int speed = 19200;  // reported in the CONNECT message
};

class Modem {
public:
    enum class State { command, dialing, online };

    // In front of the card's port `port` (the card's first one unless told).
    Modem(Controller& far_end, ModemOptions options = {}, int port = 0);

    // A byte from the terminal at now_ms.
    void receive(uint8_t byte, int64_t now_ms);
    // Time passes: completes a dial that is due; advances the far end.
    void advance(int64_t now_ms);
    // DTR from the terminal; dropping it while dialing or on line hangs up. DTR is on at start.
    void set_dtr(bool on, int64_t now_ms);
    // DCD: true while on line.
    bool carrier() const { return state_ == State::online; }
    // True while bytes wait to go to the terminal (the modem's own text, or on line the far end's).
    bool pending() const;
    // Takes the next byte for the terminal. Precondition: pending().
    uint8_t next_byte();
    // Milliseconds from now_ms until advance() has something to do: -1 nothing planned, 0 due now.
    int ms_until_event(int64_t now_ms) const;
    // Drops every byte waiting for the terminal, the far end's included. Result: how many.
    size_t discard_pending();

    // Inspection.
    State state() const { return state_; }
    const std::string& number() const { return number_; }  // last number dialed

    // Called with one line of text for each change of state (framesim --verbose).
    void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

private:
    void command_byte(uint8_t byte, int64_t now_ms);
    void execute(const std::string& line, int64_t now_ms);
    void result(const std::string& text);
    void put(const std::string& text);
    void hang_up(const char* why);
    void reset();
    void log(const std::string& text) const;

    Controller& far_end_;
    int port_;
    ModemOptions options_;
    State state_ = State::command;
    std::deque<uint8_t> out_;
    std::function<void(const std::string&)> log_;
    bool dtr_ = true;
    bool echo_ = true;
    bool quiet_ = false;
    std::array<uint8_t, 256> registers_{};
    enum class Collect { idle, got_a, line } collect_ = Collect::idle;
    std::string line_;
    std::string number_;
    int64_t connect_at_ms_ = 0;
};

}  // namespace sim
