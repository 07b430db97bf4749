// The script engine: the console backend that, at every input poll of the program, runs the
// queued steps of a session in order (the rules are in harness.h). It ends a run by throwing
// Script::Ended out of the poll, which Session::run catches.
#pragma once
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "harness/fake_clock.h"
#include "harness/harness.h"
#include "harness/scripted_line.h"
#include "platform/console_backend.h"

namespace harness {

struct Step {
    enum Kind { KEY, MOUSE, ADVANCE, LINE_IN, CHECK, PASSES, UNTIL, SIGNAL } kind = CHECK;
    uint16_t word = 0;                    // KEY
    int x = 0, y = 0;                     // MOUSE, pixels
    bool left = false;                    // MOUSE
    bool at_pointer = false;              // MOUSE: x, y from where the pointer is
    unsigned ms = 0;                      // ADVANCE
    int signal = 0;                       // SIGNAL
    std::vector<uint8_t> bytes;           // LINE_IN
    std::function<void(Session&)> check;  // CHECK
    std::function<bool()> cond;           // UNTIL
    int count = 0;                        // PASSES n, UNTIL max passes
    std::source_location where;           // where the test queued it
    std::string describe() const;
};

class Script : public pc::ConsoleBackend {
public:
    // A program that polls this often without taking the key or mouse state it was given is
    // taken as stuck.
    static constexpr long RUNAWAY_POLLS = 200000;

    struct Ended {};

    Script(Session& session, FakeClock& clock, LineState& line)
        : session_(session), clock_(clock), line_(line)
    {
    }

    void add(Step step) { steps_.push_back(std::move(step)); }
    void poll(int wait_ms) override;
    // The program shows the screen between polls (while it waits for a transmitter): the
    // session's present watch, if any, runs.
    void present() override
    {
        if (on_present_)
            on_present_(session_);
    }
    void watch_present(std::function<void(Session&)> fn) { on_present_ = std::move(fn); }

    // Starts a run: counts passes from 0.
    void start_run();
    // The expectations (checks, waits) the run has not reached, which the test should hear about.
    std::vector<const Step*> unreached() const;
    // Ends a run: the steps not reached are dropped.
    void finish_run();
    long passes() const { return passes_; }
    // How long the program's latest input poll let the terminal wait: 0 for a look, -1 without
    // limit, else milliseconds (the program sleeps).
    int wait_allowed_ms() const { return wait_ms_; }

private:
    enum Wait { NONE, KEY_READ, MOUSE_READ, NEXT_POLL };

    bool settled();
    void run_steps();
    [[noreturn]] void fail_and_end(const std::string& why, const std::source_location& where);

    Session& session_;
    FakeClock& clock_;
    LineState& line_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    Wait wait_ = NONE;
    long mouse_reads_at_ = 0;
    long idle_polls_ = 0;
    int passes_left_ = -1;
    int until_polls_ = 0;
    long passes_ = 0;
    int wait_ms_ = 0;
    bool busy_ = false;
    bool failed_ = false;
    std::function<void(Session&)> on_present_;
};

}  // namespace harness
