// Session: the working directory, the platform pieces installed for the test, and the runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include "comlib/com.h"
#include "harness/bios_keys.h"
#include "harness/fake_clock.h"
#include "harness/harness.h"
#include "harness/script.h"
#include "harness/scripted_line.h"
#include "harness/work_dir.h"
#include "platform/clock_source.h"
#include "platform/console_backend.h"
#include "platform/console_reset.h"
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/program_exit.h"
#include "platform/standard_output.h"
#include "shell/dravik7.h"

namespace harness {

namespace fs = std::filesystem;

namespace {

const char printer_file[] = "printer.out";

// An environment variable put back as it was when the session ends.
class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name_(name)
    {
        // The text is copied because a later setenv() may change what getenv() pointed to. An
        // unset variable leaves value_ empty, which is kept apart from one set to "".
        if (const char* value = getenv(name))
            value_ = value;
    }
    ~SavedEnv()
    {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> value_;
};

}  // namespace

// The order of the members matters. They are built from the top, so the old environment is saved
// before the session changes it, and clock and line exist before script takes references to them.
// They go in reverse, script first and the saved variables last.
struct Session::State {
    explicit State(Session& session) : script(session, clock, *line) {}

    SavedEnv tz{"TZ"};
    SavedEnv printer{"DRAVIK7_PRN"};
    WorkDir dir;
    FakeClock clock;
    std::shared_ptr<LineState> line = std::make_shared<LineState>();
    int line_com = 2;  // the port the scripted line is behind, 0 for none
    Script script;
};

namespace {

// Leaves no serial port of the terminal open (its vectors and buffers as before the run).
void close_ports()
{
    for (int16_t com = 1; com <= 4; ++com)
        reset_port(com);
}

}  // namespace

// The machine as after power-on, with the far side of the lines (the session's) kept: a fresh
// process for the terminal.
void Session::power_on()
{
    // The constructor and each run() come through here, but run_function() does not, so a function
    // sees the machine as the test left it.
    close_ports();
    reset_system_image();
    pc::reset_console();
    pc::reset_hardware();
    pc::set_console_backend(&state_->script);
    pc::set_clock_source(&state_->clock);
    attach_scripted_line();
}

// Only the scripted line's port answers; no real device is ever opened under test.
void Session::attach_scripted_line()
{
    // Every port is emptied first; otherwise a line moved from port 2 to port 3 would go on
    // answering at 2.
    for (int com = 1; com <= 4; ++com)
        pc::attach_line(com, nullptr);
    // The new line object shares the session's LineState, so recorded bytes, queued input and
    // settings carry over from the one it replaces.
    if (state_->line_com != 0)
        pc::attach_line(state_->line_com, std::make_unique<ScriptedLine>(state_->line));
}

void Session::move_line(int com)
{
    // A number outside 1 to 4 unplugs the line. The choice is kept, so the next power_on()
    // attaches the line to the same port.
    state_->line_com = com >= 1 && com <= 4 ? com : 0;
    attach_scripted_line();
}

Session::Session() : state_(std::make_unique<State>(*this))
{
    // State has already saved the old values of both variables, so they can be overwritten from
    // here on.
    setenv("DRAVIK7_PRN", (state_->dir.path() / printer_file).c_str(), 1);
    // A fixed zone keeps local times in a test the same on every machine; tzset() makes the C
    // library take it up.
    setenv("TZ", "UTC0", 1);
    tzset();
    // As in the real program: a printer command or peer that has gone is a write error, not the
    // end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    // This comes last, as it installs the script and clock held in state_ and the program may read
    // the environment set above.
    power_on();
}

Session::~Session()
{
    // A port left open by the test must not answer in the next one.
    close_ports();
    for (int com = 1; com <= 4; ++com)
        pc::attach_line(com, nullptr);
    // Both pointers lead into state_, so they are withdrawn before it is destroyed.
    pc::set_console_backend(nullptr);
    pc::set_clock_source(nullptr);
    // Destroyed here rather than with the other members, because this puts TZ back and the tzset()
    // below must read the restored value.
    state_.reset();
    tzset();  // back to the zone the test process had
}

std::string Session::dir() const
{
    return state_->dir.path().string();
}

// An existing file is replaced whole, and binary mode keeps the bytes as given. A failed write is
// recorded as a test failure and the test continues.
void Session::write_file(const std::string& name, const std::string& bytes)
{
    std::ofstream out(state_->dir.path() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << name;
}

std::string Session::read_file(const std::string& name) const
{
    // A missing file is a test failure here, with an empty result, so a test that allows for its
    // absence asks file_exists() first.
    std::ifstream in(state_->dir.path() / name, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no file " << name << " in the working directory";
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Session::file_exists(const std::string& name) const
{
    return fs::exists(state_->dir.path() / name);
}

void Session::remove_file(const std::string& name)
{
    fs::remove(state_->dir.path() / name);
}

std::string Session::printer_text() const
{
    // Nothing printed yet is a normal state, so the missing file must not reach read_file(), which
    // would record a failure.
    if (!file_exists(printer_file))
        return {};
    return read_file(printer_file);
}

// Script steps.

namespace {
Step step_of(Step::Kind kind, std::source_location where = {})
{
    Step step;
    step.kind = kind;
    step.where = where;
    return step;
}
}  // namespace

Session& Session::bios_key(uint16_t word, std::source_location where)
{
    Step step = step_of(Step::KEY, where);
    step.word = word;
    state_->script.add(std::move(step));
    return *this;
}

Session& Session::key(int code, std::source_location where)
{
    return bios_key(bios_word_for_key(code), where);
}

// Each CP437 character becomes a key step of its own, all with the same source location. The cast
// matters where char is signed: codes from 128 up would otherwise arrive negative.
Session& Session::keys(const std::string& text, std::source_location where)
{
    for (char ch : utf8_to_cp437(text))
        bios_key(bios_word_for_char(uint8_t(ch)), where);
    return *this;
}

Session& Session::mouse_pixels(int x, int y, bool left_down, std::source_location where)
{
    Step step = step_of(Step::MOUSE, where);
    step.x = x;
    step.y = y;
    step.left = left_down;
    state_->script.add(std::move(step));
    return *this;
}

// The pointer goes to the cell's top left pixel: (10, 5) becomes pixel (72, 32), which
// pointer_column() and pointer_row() turn back into 10 and 5.
Session& Session::mouse_at(int col, int row, std::source_location where)
{
    return mouse_pixels((col - 1) * 8, (row - 1) * 8, false, where);
}

Session& Session::press(int col, int row, std::source_location where)
{
    return mouse_pixels((col - 1) * 8, (row - 1) * 8, true, where);
}

// The button is up because `left` keeps its default of false; the script fills in the position
// when the step runs.
Session& Session::release(std::source_location where)
{
    Step step = step_of(Step::MOUSE, where);
    step.at_pointer = true;
    state_->script.add(std::move(step));
    return *this;
}

// Two separate steps, so the program has to read the press before the release is given to it.
Session& Session::click(int col, int row, std::source_location where)
{
    return press(col, row, where).release(where);
}

Session& Session::advance(unsigned ms, std::source_location where)
{
    Step step = step_of(Step::ADVANCE, where);
    step.ms = ms;
    state_->script.add(std::move(step));
    return *this;
}

Session& Session::line_in(const std::vector<uint8_t>& bytes, std::source_location where)
{
    Step step = step_of(Step::LINE_IN, where);
    step.bytes = bytes;
    state_->script.add(std::move(step));
    return *this;
}

Session& Session::signal(int number, std::source_location where)
{
    Step step = step_of(Step::SIGNAL, where);
    step.signal = number;
    state_->script.add(std::move(step));
    return *this;
}

Session& Session::check(std::function<void(Session&)> fn, std::source_location where)
{
    Step step = step_of(Step::CHECK, where);
    step.check = std::move(fn);
    state_->script.add(std::move(step));
    return *this;
}

Session& Session::passes(int n, std::source_location where)
{
    // A count of zero or less queues nothing, so a computed count needs no test by the caller.
    if (n <= 0)
        return *this;
    Step step = step_of(Step::PASSES, where);
    step.count = n;
    state_->script.add(std::move(step));
    return *this;
}

// The condition is run at input polls later on, so whatever it captures by reference must still
// exist then.
Session& Session::until(std::function<bool()> cond, int max_passes, std::source_location where)
{
    Step step = step_of(Step::UNTIL, where);
    step.cond = std::move(cond);
    step.count = max_passes;
    state_->script.add(std::move(step));
    return *this;
}

// The values are captured by copy because the check runs in a later poll, when the arguments are
// gone. The length is taken in characters, as text() counts cells, and the failure is reported at
// the line that queued the step.
Session& Session::expect_text(int col, int row, const std::string& expected, std::source_location where)
{
    return check(
        [=](Session& s) {
            std::string seen = s.text(col, row, utf8_length(expected));
            if (seen != expected)
                ADD_FAILURE_AT(where.file_name(), int(where.line()))
                    << "text at (" << col << ", " << row << ")\n  seen:     \"" << seen
                    << "\"\n  expected: \"" << expected << "\"";
        },
        where);
}

Session& Session::expect_colours(int col, int row, int len, int fg, int bg, std::source_location where)
{
    return check(
        [=](Session& s) {
            if (!s.colours_are(col, row, len, fg, bg))
                ADD_FAILURE_AT(where.file_name(), int(where.line()))
                    << "expected colours " << fg << "/" << bg << " for " << len << " cells from (" << col
                    << ", " << row << ")";
        },
        where);
}

Session& Session::until_idle(int max_passes, std::source_location where)
{
    // The script stores the wait of the current poll before it runs any step, so this judges the
    // poll in progress. Zero is a mere look; -1 or a positive time means the program is ready to
    // sleep.
    return until([this] { return state_->script.wait_allowed_ms() != 0; }, max_passes, where);
}

Session& Session::until_text(const std::string& text, int max_passes, std::source_location where)
{
    return until([this, text] { return screen_contains(text); }, max_passes, where);
}

// Runs.

int Session::run_guarded(const std::function<int()>& body)
{
    // A run ends in one of three ways handled here: the body returns its result, the program exits
    // through ProgramExit with its code, or the script throws Ended while the program is still
    // going.
    Script& script = state_->script;
    script.start_run();
    int result = STILL_RUNNING;
    try {
        result = body();
    } catch (const pc::ProgramExit& exit) {
        result = exit.code;
    } catch (const Script::Ended&) {
        result = STILL_RUNNING;
    }
    // Read before finish_run(), since these pointers lead into the steps it clears.
    std::vector<const Step*> missed = script.unreached();
    if (!missed.empty()) {
        std::ostringstream why;
        why << "The run ended ("
            << (result == STILL_RUNNING ? std::string("still running")
                                        : "exit code " + std::to_string(result))
            << ") before the script reached:";
        for (const Step* step : missed)
            why << "\n  " << step->describe();
        // The failure carries the line of the first step missed, and the message lists them all in
        // order.
        ADD_FAILURE_AT(missed.front()->where.file_name(), int(missed.front()->where.line()))
            << why.str() << "\n"
            << screen_dump();
    }
    script.finish_run();
    return result;
}

int Session::run(const std::vector<std::string>& args)
{
    // The program's name takes the place of argv[0]. The strings must stay alive and unchanged
    // during the run, because argv points into them.
    std::vector<std::string> words{"dravik7"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = argv_of(words);
    // The machine starts afresh, but steps already queued stay in the script, so a test can queue
    // them before calling run().
    power_on();
    return run_guarded([&] { return dravik7_main(int(words.size()), argv.data()); });
}

// The pointers lead into the caller's strings, so changing or dropping `words` makes them invalid.
// The closing null is not an argument: the count to pass on is words.size(), one less than the
// size of the result.
std::vector<char*> argv_of(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// A function that returns normally gives STILL_RUNNING, the same as a run the script ended; only a
// ProgramExit gives an exit code.
int Session::run_function(const std::function<void()>& fn)
{
    return run_guarded([&] {
        fn();
        return int(STILL_RUNNING);
    });
}

std::string Session::stdout_text() const
{
    return pc::standard_output();
}

long Session::passes_run() const
{
    return state_->script.passes();
}

int Session::wait_allowed_ms() const
{
    return state_->script.wait_allowed_ms();
}

// The scripted line.

std::vector<uint8_t> Session::line_out() const
{
    // This is a copy, so it does not grow with what the program sends later.
    return state_->line->sent;
}

void Session::clear_line_out()
{
    state_->line->sent.clear();
}

void Session::watch_line_out(std::function<void(const std::vector<uint8_t>&)> fn)
{
    state_->line->on_send = std::move(fn);
}

void Session::watch_present(std::function<void(Session&)> fn)
{
    state_->script.watch_present(std::move(fn));
}

LineSettings Session::line_settings() const
{
    return state_->line->settings;
}

void Session::stall_line_after(size_t count)
{
    LineState& line = *state_->line;
    // The limit is a position in the recording: with 10 bytes sent and a count of 5, bytes are
    // refused once 15 are held. Clearing the recording afterwards therefore moves the stall
    // further off. SIZE_MAX means no stall and is kept apart because adding to it would wrap
    // round.
    line.stall_at = count == SIZE_MAX ? SIZE_MAX : line.sent.size() + count;
}

void Session::set_modem_status(uint8_t bits)
{
    state_->line->modem_status = bits;
}

size_t Session::line_in_pending() const
{
    // Bytes in line_in() steps the script has not run yet are not counted.
    return state_->line->to_receive.size();
}

void Session::set_line_bursty(bool bursty)
{
    // The flag is in the shared state, so it takes effect on an attached line at once: a bursty
    // line no longer says that it paces itself.
    state_->line->bursty = bursty;
}

}  // namespace harness
