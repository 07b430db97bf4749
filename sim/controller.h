// A model of the switcher's controller card, the terminal's peer on the serial line.
//
// How it works. Bytes from the terminal go in through receive(); the card reads them with the
// same framing rules as the terminal (wire.h) and answers at once by queueing bytes, which the
// caller takes out with pending()/next_byte() at whatever pace its line has. It answers the poll
// 0xF5 with the poll reply 0xF4; the map request 0xF1 with the map message; the configuration
// request 0xF2 with the map, button tables, input alpha and output alpha messages in that order.
// A take is made and reported back in the same 7-byte layout. Label downloads replace the card's
// labels; a button download replaces its panel buttons and regroups its templates (card_config.h).
// Bad frames are dropped without a word, as the terminal does.
//
// The card has serial ports, one per terminal (a real frame's controller has several panel
// ports). Port 0 is open from the start, so a card with one terminal needs nothing more; each
// port has its own reader and its own queue (outbox.h: bounded, the oldest answers go first).
// Answers go to the port that asked; a take, whoever made it, is reported on every open port.
//
// Time is the caller's: every call passes now_ms from one clock (the harness's fake clock, or
// framesim's steady clock). The first time seen is the card's power-up. advance() lets time act:
// activity from other panels (random takes, reported like any other) and going quiet.
//
// Options: takes_per_second > 0 makes a take every 1000 / takes_per_second ms; quiet_after_ms >= 0
// makes the card a dead one from then on (it neither answers nor executes anything); drop_rate and
// corrupt_rate are the chances that an outgoing message is not sent at all, or is sent with one
// damaged byte that its check byte exposes (frames only: the single-byte poll reply has no check
// and is only ever dropped). Random choices come from a generator seeded with `seed`, so a run is
// repeatable.
//
// Linux: nothing; the card is pure state. framesim puts it on a pty or a TCP port, the platform's
// `sim` line puts it straight behind a UART.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sim/card_config.h"
#include "sim/outbox.h"
#include "sim/wire.h"

namespace sim {

struct ControllerOptions {
    double takes_per_second = 0;  // activity from other panels (random takes reported)
    int quiet_after_ms = -1;      // stop answering anything after this long (-1 never)
    double corrupt_rate = 0;      // fraction of frames sent with a damaged byte
    double drop_rate = 0;         // fraction of messages not sent at all
    uint32_t seed = 1;
};

// What the card has done so far, for tests.
struct ControllerCounts {
    int polls = 0, map_requests = 0, config_requests = 0;
    int takes_received = 0, takes_from_panels = 0;
    int alpha_downloads = 0, button_downloads = 0;
    int rejected = 0;  // bytes or frames dropped by the card's reader
    int ignored = 0;   // well-formed frames of a kind or length the card does not take
    int sent = 0, dropped = 0, corrupted = 0;  // outgoing messages
    int crowded_out = 0;                       // queued answers dropped to keep a port's backlog bounded
};

class Controller {
public:
    explicit Controller(ControllerOptions options = {});

    // Opens another port. Result: its number, the lowest one not open.
    int open_port();
    // Closes a port: what was queued for it goes, and it hears nothing more. Port numbers that
    // are not open are ignored.
    void close_port(int port);
    bool port_open(int port) const;

    // A byte from the terminal on `port`, at now_ms. Any answer is queued at once. Bytes on a
    // port that is not open are ignored.
    void receive(uint8_t byte, int64_t now_ms, int port = 0);
    // Time passes: makes the panel takes that are due, notices going quiet.
    void advance(int64_t now_ms);
    // True while bytes wait to go to the terminal on `port`.
    bool pending(int port = 0) const;
    // Takes the next byte for the terminal on `port`. Precondition: pending(port).
    uint8_t next_byte(int port = 0);
    // Milliseconds from now_ms until advance() has something to do: -1 nothing planned, 0 due now.
    int ms_until_event(int64_t now_ms) const;
    // Drops every byte waiting for `port` (a line with no one listening). Result: how many.
    size_t discard_pending(int port = 0);

    // Inspection.
    uint8_t route(int output) const { return config_.routes[output & 0xFF]; }
    std::string input_label(int input) const;    // 8 characters as stored
    std::string output_label(int output) const;  // 8 characters as stored
    const CardConfig& config() const { return config_; }
    const ControllerCounts& counts() const { return counts_; }
    bool quiet() const { return quiet_; }

    // Called with one line of text for each thing the card does that its lines do not show
    // (framesim --verbose).
    void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

private:
    void start_clock(int64_t now_ms);
    void check_quiet(int64_t now_ms);
    void handle_frame(const Frame& frame, int port);
    void make_take(uint8_t output, uint8_t input, int from_port);  // -1: another panel
    void send(int port, std::vector<uint8_t> message);
    void send_map(int port);
    void send_button_tables(int port);
    void send_alphas(int port, uint8_t control);
    void say_crowded_out(int port);
    bool chance(double rate);
    void log(const std::string& text) const;

    ControllerOptions options_;
    CardConfig config_;
    struct Port {
        Port();
        bool open = true;
        FrameReader reader;
        Outbox out;
        int crowded = 0;  // answers dropped for room and not yet told
        int64_t crowded_said_ms = INT64_MIN / 2;
    };
    Port* port_at(int port);
    const Port* port_at(int port) const;
    std::vector<Port> ports_;
    ControllerCounts counts_;
    std::mt19937 random_;
    std::function<void(const std::string&)> log_;
    bool started_ = false;
    bool quiet_ = false;
    int64_t start_ms_ = 0;
    double next_panel_take_ms_ = 0;  // fractional, so that the rate holds
    int64_t now_ms_ = 0;             // the latest time seen
};

}  // namespace sim
