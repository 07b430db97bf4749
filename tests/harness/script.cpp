/*
 * Feeds a test's queued steps to the program from inside its own input polls. A poll first asks
 * settled() whether the last input was taken, and only then lets run_steps() go on from next_.
 * Steps that give the program something end the poll, while checks and conditions that hold let
 * the next step follow at once. Code of the test runs with busy_ set, so polls it causes do not
 * move the script. Ended is thrown when no steps are left or a step fails; start_run() comes
 * before a run, and unreached() must be read before finish_run() drops the steps.
 */
#include "harness/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/console_input.h"
#include "platform/console_internal.h"
#include "platform/screen_cells.h"

namespace harness {
namespace {

std::string location(const std::source_location& where)
{
    std::string file = where.file_name();
    size_t slash = file.find_last_of('/');
    if (slash != std::string::npos)
        file.erase(0, slash + 1);
    return file + ":" + std::to_string(where.line());
}

// Runs a test's own code from inside the program: a poll it causes must not run steps.
struct BusyFlag {
    // The destructor clears the flag even when the test's code throws. It sets false rather than
    // the earlier value, so two guards on one flag must not be nested.
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    bool& flag_;
};

// Failures recorded so far in the running test.
int failure_parts()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return 0;
    int failed = 0;
    const testing::TestResult* result = info->result();
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed())
            ++failed;
    return failed;
}

// Whether one of the failures after the first `from` already printed the screen dump.
bool screen_shown_since(int from)
{
    // This needs a running test; the caller asks only after failure_parts() has risen, which
    // cannot happen without one.
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        const testing::TestPartResult& part = result->GetTestPartResult(i);
        if (!part.failed())
            continue;
        // The counter moves on for every failed part, so with `from` at 2 the first two failures
        // are passed over and the third is the first one searched.
        if (failed++ >= from && std::string(part.message()).find("Screen (cursor at") != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

std::string Step::describe() const
{
    std::ostringstream out;
    switch (kind) {
    // The stream stays in hex after this, but location() makes its line number with
    // std::to_string, so that still comes out decimal.
    case KEY: out << "key 0x" << std::hex << word; break;
    case MOUSE:
        out << "mouse " << (left ? "down" : "up");
        if (!at_pointer)
            out << " at pixel " << x << "," << y;
        break;
    case ADVANCE: out << "advance " << ms << " ms"; break;
    case LINE_IN: out << "line_in of " << bytes.size() << " bytes"; break;
    case CHECK: out << "check"; break;
    case PASSES: out << "passes(" << count << ")"; break;
    case UNTIL: out << "until (max " << count << " passes)"; break;
    case SIGNAL: out << "signal " << signal; break;
    }
    if (where.line() != 0)
        out << " queued at " << location(where);
    return out.str();
}

// The queued steps and next_ are left alone, since a test queues its steps before it starts the
// run.
void Script::start_run()
{
    passes_ = 0;
    wait_ = NONE;
    idle_polls_ = 0;
    passes_left_ = -1;
    until_polls_ = 0;
    failed_ = false;
}

// The pointers lead into steps_, so they hold only until a step is added or finish_run() clears
// it. Inputs not reached are not listed, and after a failed run the list is empty because the
// failure has already been reported.
std::vector<const Step*> Script::unreached() const
{
    std::vector<const Step*> missed;
    if (!failed_)
        for (size_t i = next_; i < steps_.size(); ++i)
            if (steps_[i].kind == Step::CHECK || steps_[i].kind == Step::UNTIL)
                missed.push_back(&steps_[i]);
    return missed;
}

void Script::finish_run()
{
    steps_.clear();
    next_ = 0;
    wait_ = NONE;
}

void Script::fail_and_end(const std::string& why, const std::source_location& where)
{
    // Set before the throw, so that unreached() does not add a second report for the steps behind
    // the failed one.
    failed_ = true;
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << why << "\n" << session_.screen_dump();
    throw Ended{};
}

// Has the program taken what the last action gave it, and polled again?
bool Script::settled()
{
    switch (wait_) {
    case KEY_READ:
        if (pc::keys_waiting() > 0)
            return false;
        break;
    case MOUSE_READ:
        // Taken once a state read has answered with it: a read whose own wait brought it
        // leaves it for the next read.
        if (pc::mouse_state_reads() <= mouse_reads_at_ || pc::mouse_changes_waiting())
            return false;
        break;
    // Time, line bytes and signals count as taken as soon as the program polls again.
    case NEXT_POLL:
    case NONE: break;
    }
    // With the wait cleared, later polls spent in a PASSES or UNTIL step are not held up by an
    // input already taken.
    wait_ = NONE;
    idle_polls_ = 0;
    return true;
}

// Passes and the allowed wait are recorded before the busy test, so polls made by a test's own
// code count too.
void Script::poll(int wait_ms)
{
    ++passes_;
    wait_ms_ = wait_ms;
    if (busy_)
        return;
    if (!settled()) {
        // Only a key or mouse step can stay unsettled, and run_steps() has moved next_ past it, so
        // next_ - 1 is that step.
        if (++idle_polls_ >= RUNAWAY_POLLS)
            fail_and_end("The program polled " + std::to_string(idle_polls_) + " times without taking " +
                             steps_[next_ - 1].describe(),
                         steps_[next_ - 1].where);
        return;
    }
    // The end comes one settled poll after the last step, so the program has taken a final key
    // before the run stops.
    if (next_ == steps_.size())
        throw Ended{};
    run_steps();
}

void Script::run_steps()
{
    while (next_ < steps_.size()) {
        Step& step = steps_[next_];
        switch (step.kind) {
        case Step::KEY:
            // One key a poll: the next step waits until the key buffer is empty again.
            pc::push_key(step.word);
            wait_ = KEY_READ;
            ++next_;
            return;
        case Step::MOUSE:
            // The position is looked up when the step runs, not when it is queued, because earlier
            // steps may still move the pointer.
            if (step.at_pointer) {
                step.x = pc::pointer_x();
                step.y = pc::pointer_y();
            }
            // Noted before the report, so that settled() accepts only a state read that comes
            // after this point.
            mouse_reads_at_ = pc::mouse_state_reads();
            pc::mouse_report(step.x, step.y, step.left);
            wait_ = MOUSE_READ;
            ++next_;
            return;
        case Step::ADVANCE:
            clock_.advance(step.ms);
            wait_ = NEXT_POLL;
            ++next_;
            return;
        case Step::LINE_IN:
            for (uint8_t b : step.bytes)
                line_.to_receive.emplace_back(b, 0);
            wait_ = NEXT_POLL;
            ++next_;
            return;
        case Step::SIGNAL:
            pc::request_shutdown(step.signal);
            wait_ = NEXT_POLL;
            ++next_;
            return;
        case Step::CHECK: {
            // The flag covers the whole case, including the screen dump after the check.
            BusyFlag busy(busy_);
            int parts_before = failure_parts();
            {
                testing::ScopedTrace trace(step.where.file_name(), int(step.where.line()), "script check");
                step.check(session_);
            }
            // The check's own failures come first, each at its line; the screen follows once.
            if (failure_parts() > parts_before && !screen_shown_since(parts_before))
                std::printf("The screen when the check queued at %s failed:\n%s\n",
                            location(step.where).c_str(), session_.screen_dump().c_str());
            ++next_;
            break;
        }
        case Step::PASSES:
            // -1 means the step has not begun. With a count of 2, this poll and the next one
            // return, and the third goes on to the following step.
            if (passes_left_ < 0)
                passes_left_ = step.count;
            if (passes_left_ > 0) {
                --passes_left_;
                return;
            }
            passes_left_ = -1;
            ++next_;
            break;
        case Step::UNTIL: {
            bool held;
            {
                BusyFlag busy(busy_);
                held = step.cond();
            }
            if (held) {
                until_polls_ = 0;
                ++next_;
                break;
            }
            // The condition is tried once more than the count: with a maximum of 2, the third poll
            // that finds it false fails the run.
            if (++until_polls_ > step.count)
                fail_and_end("The condition of " + step.describe() + " did not hold after " +
                                 std::to_string(step.count) + " passes",
                             step.where);
            return;
        }
        }
    }
}

}  // namespace harness
