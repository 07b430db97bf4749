// The line trace: what an engineer reads in DRAVIK7_TRACE for the bytes that crossed the line,
// and that tracing leaves the screen and the line exactly as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/fake_clock.h"
#include "harness/file_size_limit.h"
#include "harness/harness.h"
#include "harness/work_dir.h"
#include "link/line_trace.h"
#include "shell/image/exit_status.h"
#include "platform/line_watch.h"
#include "sim/line_log.h"
#include "sim/wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 2026-12-22 19:40:02.118 UTC (the tests run with TZ=UTC).
constexpr int64_t T0 = 1797968402118;

// A file that cannot be opened gives an empty list, since the first getline already fails. Callers
// tell a missing trace by that.
std::vector<std::string> lines_of(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Lets one step mix raw control bytes, modem text and whole frames.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Each pair adds two bytes and the framing three, so 256 pairs make 515 bytes and 4352 make 8707,
// the sizes the expected lines show.
Bytes pairs(uint8_t control, int count, uint8_t value)
{
    sim::FrameWriter w(control);
    for (int i = 0; i < count; ++i)
        w.pair(value);
    return w.finish();
}

// A map with all 256 outputs on one input, except at most one. The default of -1 matches no
// output, so map_of(1) and map_of(1, 9, 7) differ in output 9 alone.
Bytes map_of(uint8_t input, int output_changed = -1, uint8_t changed_to = 0)
{
    sim::FrameWriter w(0xF6);
    for (int o = 0; o < 256; ++o)
        w.pair(o == output_changed ? changed_to : input);
    return w.finish();
}

// Characters take one byte each, so 2048 of them and three bytes of framing make the 2051 of the
// expected lines.
Bytes labels(uint8_t control)
{
    sim::FrameWriter w(control);
    for (int i = 0; i < 2048; ++i)
        w.character('A' + i % 8);
    return w.finish();
}

// Bytes crossing one way, each at T0 + ms; a line error comes with every byte of the step.
struct Step {
    int direction;
    Bytes bytes;
    int64_t ms = 0;
    // Handed to trace_line_byte with each byte of the step; 0x08 appears in the trace as
    // "framing".
    uint8_t errors = 0;
};
// TF is what the terminal sent, shown as T>F; FT is what it received, shown as F>T.
const int TF = LINE_SENT, FT = LINE_RECEIVED;

// A table of byte streams and the trace lines they make.
struct Case {
    const char* name;
    std::vector<Step> steps;
    // Compared as a whole and in order, so a surplus line fails a case just as a missing one does.
    std::vector<std::string> lines;
};

// Used both for the trace and for framesim's log, so a change of wording here must be made on both
// sides. Outputs and inputs are numbered from 0 on the line and from 1 in the text:
// take_message(37, 200) reads as output 38 input 201.
std::vector<Case> message_cases()
{
    // In the maps case the second map moves output 9 to input 7 and the take moves it back to 1.
    // The third map then differs only in output 3, so it counts 1 change; if the take were not
    // followed it would count 2.
    return {
        {"requests and their answers",
         {{TF, {0xF5}}, {FT, {0xF4}, 3}, {TF, {0xF1}, 5}, {TF, {0xF2}, 7}},
         {"19:40:02.118 T>F poll (1 byte)", "19:40:02.121 F>T poll reply (1 byte)",
          "19:40:02.123 T>F map request (1 byte)", "19:40:02.125 T>F configuration request (1 byte)"}},
        {"takes both ways, as the screens number them",
         {{TF, sim::take_message(37, 200)}, {FT, sim::take_message(255, 0), 4}},
         {"19:40:02.118 T>F take output 38 input 201 (7 bytes)",
          "19:40:02.122 F>T take output 256 input 1 (7 bytes)"}},
        {"maps count the outputs changed since the last, takes included",
         {{FT, map_of(1)},
          {FT, map_of(1, 9, 7)},
          {FT, sim::take_message(9, 1)},
          {FT, map_of(1, 3, 4)},
          {FT, map_of(1, 3, 4)}},
         {"19:40:02.118 F>T map, the first seen (515 bytes)",
          "19:40:02.118 F>T map, 1 output changed (515 bytes)",
          "19:40:02.118 F>T take output 10 input 2 (7 bytes)",
          "19:40:02.118 F>T map, 1 output changed (515 bytes)",
          "19:40:02.118 F>T map, 0 outputs changed (515 bytes)"}},
        {"button and label tables, and which way they went",
         {{FT, pairs(0xFD, 4352, 3)}, {TF, pairs(0xFD, 8192, 3)}, {FT, labels(0xFC)}, {TF, labels(0xFB)}},
         {"19:40:02.118 F>T button tables (8707 bytes)", "19:40:02.118 T>F button download (16387 bytes)",
          "19:40:02.118 F>T input labels (2051 bytes)", "19:40:02.118 T>F output labels (2051 bytes)"}},
        {"good frames the terminal does not apply",
         {{FT, pairs(0xF6, 255, 1)}, {FT, {0xF8, 0x01, 0x02, 0x05, 0x00, 0x05, 0xFF}}},
         {"19:40:02.118 F>T map, wrong length (511 stored), ignored (513 bytes)",
          "19:40:02.118 F>T addressed frame output 19, not handled (7 bytes)"}},
    };
}

std::vector<Case> fault_cases()
{
    const Bytes bad_take = {0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF};
    Bytes map_start(101, 0x01);
    map_start[0] = 0xF6;
    return {
        {"a check byte off by one",
         {{FT, {0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF}}},
         {"19:40:02.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)"}},
        {"a frame cut by a poll reply: head and tail of a long one",
         {{FT, map_start}, {FT, {0xF4}, 2}},
         {"19:40:02.120 F>T cut frame map by poll reply: F6 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 "
          "01 01 01 "
          "01 01 01 01 ... 01 01 01 01 01 01 01 01 (101 bytes)",
          "19:40:02.120 F>T poll reply (1 byte)"}},
        {"a frame cut by another control byte, and by a poll to the frame",
         {{FT, {0xFE, 0x02}}, {FT, sim::take_message(1, 2), 1}, {TF, {0xFE, 0x00}}, {TF, {0xF5}, 1}},
         {"19:40:02.119 F>T cut frame take by FE: FE 02 (2 bytes)",
          "19:40:02.119 F>T take output 2 input 3 (7 bytes)",
          "19:40:02.119 T>F cut frame take by poll: FE 00 (2 bytes)", "19:40:02.119 T>F poll (1 byte)"}},
        {"a frame cut by a line error",
         {{FT, {0xFE, 0x02, 0x05}}, {FT, {0x48}, 1, 0x08}, {FT, {0x01, 0x48, 0xFF}, 2}},
         {"19:40:02.119 F>T cut frame take by line error: FE 02 05 (3 bytes)",
          "19:40:02.119 F>T line error framing with 48 (1 byte)",
          "19:40:02.120 F>T stray bytes: 01 48 FF (3 bytes)"}},
        {"nothing stored, and too much",
         {{FT, {0xFE, 0x02, 0xFF}}, {FT, cat({{0xF6}, Bytes(20001, 0x00)})}},
         {"19:40:02.118 F>T empty frame take: FE 02 FF (3 bytes)",
          "19:40:02.118 F>T too long map: F6 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
          "00 00 ... "
          "00 00 00 00 00 00 00 00 (20002 bytes)"}},
        {"noise outside a frame gathered into one line, ended by the next message",
         {{FT, {0x41, 0x00, 0x13, 0xFF, 0x7F}}, {FT, {0xF4}, 9}},
         {"19:40:02.118 F>T stray bytes: 41 00 13 FF 7F (5 bytes)", "19:40:02.127 F>T poll reply (1 byte)"}},
        {"the modem's text, a line at a time",
         {{TF, text("ATDT9,555\r")},
          {FT, text("\r\nCONNECT 19200\r\n"), 1500},
          {FT, text("\r\nNO CARRIER\r\n"), 2000}},
         {"19:40:02.118 T>F modem \"ATDT9,555\" (9 bytes)",
          "19:40:03.618 F>T modem \"CONNECT 19200\" (13 bytes)",
          "19:40:04.118 F>T modem \"NO CARRIER\" (10 bytes)"}},
        {"a control byte of no message type, and the text that follows it (a modem echoing a request)",
         {{FT, cat({{0xFE, 0x02}, {0xF1}, text("\r\nOK\r\n"), {0xF3, 0x05, 0x00, 0x05, 0xFF}})}},
         {"19:40:02.118 F>T cut frame take by F1: FE 02 (2 bytes)",
          "19:40:02.118 F>T stray bytes: F1 (1 byte)", "19:40:02.118 F>T modem \"OK\" (2 bytes)",
          "19:40:02.118 F>T stray bytes: F3 (1 byte)",
          "19:40:02.118 F>T stray bytes: 05 00 05 FF (4 bytes)"}},
        {"the dialer's ESC to the modem is its text too",
         {{TF, text("ATDT5550100\r")}, {TF, {0x1B}, 3000}},
         {"19:40:02.118 T>F modem \"ATDT5550100\" (11 bytes)", "19:40:05.118 T>F modem \"<ESC>\" (1 byte)"}},
        {"a noisy line: five faults of a second in full, the rest of it counted in one line",
         {{FT, cat({bad_take, bad_take, bad_take, bad_take, bad_take, bad_take, bad_take})},
          {FT, {0x01, 0x02}, 10},
          {FT, bad_take, 500},
          {FT, bad_take, 1000}},
         {"19:40:02.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)",
          "19:40:02.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)",
          "19:40:02.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)",
          "19:40:02.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)",
          "19:40:02.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)",
          "19:40:02.618 F>T 4 more faults in this second: 1 stray bytes, 3 bad check (23 bytes)",
          "19:40:03.118 F>T bad check take: FE 02 05 48 01 47 FF (7 bytes)"}},
    };
}

class LineTrace : public ::testing::Test {
protected:
    // The trace opens at the platform clock's time, a second before T0, and flushes an hour
    // after (quiet_hour), on its day, so that the bytes at T0 are long quiet and no day line comes
    // between, whatever today's date.
    void SetUp() override
    {
        clock.advance(static_cast<unsigned>(T0 - 1000 - harness::FakeClock::start_ms));
        pc::set_clock_source(&clock);
        setenv("DRAVIK7_TRACE", path.c_str(), 1);
    }
    void TearDown() override
    {
        close_line_trace();
        unsetenv("DRAVIK7_TRACE");
        pc::set_clock_source(nullptr);
    }

    // The trace of the steps, without its opening line.
    std::vector<std::string> trace(const std::vector<Step>& steps)
    {
        harness::FakeClock own;  // each trace opens a second before T0
        own.advance(static_cast<unsigned>(T0 - 1000 - harness::FakeClock::start_ms));
        pc::set_clock_source(&own);
        std::remove(path.c_str());
        open_line_trace();
        for (const Step& s : steps)
            for (uint8_t b : s.bytes)
                trace_line_byte(s.direction, b, s.errors, T0 + s.ms);
        own.advance(3600000);
        close_line_trace();
        pc::set_clock_source(&clock);
        std::vector<std::string> lines = lines_of(path);
        EXPECT_FALSE(lines.empty());
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find("--- trace of COM2 started"), std::string::npos) << lines[0];
            lines.erase(lines.begin());
        }
        return lines;
    }

    void quiet_hour()
    {
        if (clock.now_ms() < T0 + 3600000)
            clock.advance(static_cast<unsigned>(T0 + 3600000 - clock.now_ms()));
    }

    harness::FakeClock clock;
    harness::WorkDir dir;
    // Built from dir, which must therefore stay declared above it.
    std::string path = (dir.path() / "trace.log").string();
};

TEST_F(LineTrace, EveryKindOfMessageIsOneLineWithItsFields)
{
    for (const Case& c : message_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trace(c.steps), c.lines);
    }
}

TEST_F(LineTrace, FaultsShowAsTheReceiverSawThemWithTheirBytes)
{
    for (const Case& c : fault_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trace(c.steps), c.lines);
    }
}

// framesim --verbose keeps its own account of the line beside the card; for the same bytes it
// must read exactly as the trace, or the two ends could not be laid side by side.
TEST(FramesimLineLog, ReadsAsTheTraceForTheSameBytes)
{
    // Both tables are run against the log with their expected lines unchanged, which is what ties
    // the two wordings together.
    std::vector<Case> cases = message_cases(), faults = fault_cases();
    cases.insert(cases.end(), faults.begin(), faults.end());
    for (const Case& c : cases) {
        bool line_error = false;
        for (const Step& step : c.steps)
            line_error |= step.errors != 0;
        if (line_error)
            continue;  // framesim's lines (a pty, a socket) have none
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // LineLog hands over the time and the text separately, so the stamp is made here in the
        // trace's form. UTC is used because the tables are written in it: T0 gives 19:40:02 and a
        // remainder of 118 ms.
        auto writer = [&](int64_t at, const std::string& text) {
            time_t seconds = static_cast<time_t>(at / 1000);
            tm t{};
            gmtime_r(&seconds, &t);
            char stamp[32];
            snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", t.tm_hour, t.tm_min, t.tm_sec,
                     int(at % 1000));
            lines.push_back(stamp + text);
        };
        // One log for each direction, so a frame going one way is not cut by bytes going the
        // other. Both write to the same list, which keeps messages in the order they were
        // completed.
        sim::LineLog to_frame(sim::LineLog::Direction::to_frame, writer);
        sim::LineLog to_terminal(sim::LineLog::Direction::to_terminal, writer);
        for (const Step& step : c.steps)
            for (uint8_t b : step.bytes)
                (step.direction == TF ? to_frame : to_terminal).take(b, T0 + step.ms);
        // Brings out what is still gathering at the end of the case, as closing does for the
        // trace.
        to_frame.finish();
        to_terminal.finish();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(LineTrace, AQuietLineEndsARunOfStrayBytesAtTheNextPassAndADayGetsItsDate)
{
    std::remove(path.c_str());
    open_line_trace();
    // Bytes from long ago: the line has been quiet since, so the pass writes them out.
    trace_line_byte(LINE_RECEIVED, 0x41, 0, T0);
    trace_line_byte(LINE_RECEIVED, 0x00, 0, T0);
    quiet_hour();
    flush_line_trace();
    std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "19:40:02.118 F>T stray bytes: 41 00 (2 bytes)");

    trace_line_byte(LINE_SENT, 0xF5, 0, T0 + 86400000);
    close_line_trace();
    lines = lines_of(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "--- Wed 23 Dec 2026");
    EXPECT_EQ(lines[3], "19:40:02.118 T>F poll (1 byte)");
}

TEST_F(LineTrace, WhatTheLineSaysOfItselfIsATraceLineOfItsOwnInItsPlace)
{
    std::remove(path.c_str());
    open_line_trace();
    trace_line_byte(LINE_SENT, 0xF5, 0, T0);
    trace_line_note("line lost: hang-up", T0 + 1000);
    trace_line_note("line back", T0 + 4000);
    close_line_trace();
    std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "19:40:02.118 T>F poll (1 byte)");
    EXPECT_EQ(lines[2], "19:40:03.118 --- line lost: hang-up");
    EXPECT_EQ(lines[3], "19:40:06.118 --- line back");
}

TEST_F(LineTrace, WithoutTheVariableNothingIsWrittenAndABadFileIsNamedOnce)
{
    unsetenv("DRAVIK7_TRACE");
    EXPECT_EQ(open_line_trace(), 1);
    trace_line_byte(LINE_SENT, 0xF5, 0, T0);
    close_line_trace();
    EXPECT_FALSE(std::ifstream(path).good());

    std::string folder = dir.path().string();
    setenv("DRAVIK7_TRACE", folder.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_line_trace(), 0);
    trace_line_byte(LINE_SENT, 0xF5, 0, T0);
    close_line_trace();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("DRAVIK7_TRACE: cannot open " + folder), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

// Lines go to the file in the order of their times, though a run of stray bytes or text is only
// said when it ends: the dialer's ESC, ended by quiet, before the modem's answer to it.
TEST_F(LineTrace, LinesAreWrittenInTheOrderOfTheirTimes)
{
    std::remove(path.c_str());
    open_line_trace();
    trace_line_byte(LINE_SENT, 0x1B, 0, T0);
    for (uint8_t b : text("\r\nNO CARRIER\r\n"))
        trace_line_byte(LINE_RECEIVED, b, 0, T0 + 6);
    clock.advance(1050);  // T0 + 50: the ESC's run may still go on
    flush_line_trace();
    EXPECT_EQ(lines_of(path).size(), 1u) << "nothing after the trace's first line yet";
    clock.advance(100);
    flush_line_trace();
    std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "19:40:02.118 T>F modem \"<ESC>\" (1 byte)");
    EXPECT_EQ(lines[2], "19:40:02.124 F>T modem \"NO CARRIER\" (10 bytes)");
    // What the line says of itself waits as other lines do for a run that may end earlier.
    trace_line_byte(LINE_SENT, 0x1B, 0, T0 + 200);
    trace_line_note("line lost: hang-up", T0 + 250);
    clock.advance(110);  // T0 + 260
    flush_line_trace();
    EXPECT_EQ(lines_of(path).size(), 3u);
    close_line_trace();
    lines = lines_of(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "19:40:02.318 T>F modem \"<ESC>\" (1 byte)");
    EXPECT_EQ(lines[4], "19:40:02.368 --- line lost: hang-up");
}

// A full disk: the lines that do not fit are dropped whole, the file says how many once it takes
// lines again, and standard error says so once, at the end.
TEST_F(LineTrace, AFullDiskDropsWholeLinesAndSaysSoOnce)
{
    std::remove(path.c_str());
    open_line_trace();
    flush_line_trace();
    const auto size = std::filesystem::file_size(path);
    {
        harness::FileSizeLimit full(size + 40);
        for (int i = 0; i < 20; ++i)
            trace_line_byte(LINE_SENT, 0xF5, 0, T0 + i);
        flush_line_trace();
        EXPECT_EQ(std::filesystem::file_size(path), size) << "no part of a line";
        trace_line_byte(LINE_SENT, 0xF5, 0, T0 + 20);
        flush_line_trace();
        EXPECT_EQ(std::filesystem::file_size(path), size);
    }
    trace_line_byte(LINE_SENT, 0xF5, 0, T0 + 30);
    flush_line_trace();
    testing::internal::CaptureStderr();
    close_line_trace();
    std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "19:40:02.148 --- 21 lines not written (File too large)");
    EXPECT_EQ(lines[2], "19:40:02.148 T>F poll (1 byte)");
    EXPECT_EQ(said, "DRAVIK7_TRACE: 21 lines could not be written to " + path + " (File too large)\n");
}

// A trace asked for and not to be had ends the start-up, as a line that cannot be opened does:
// a shift must not run untraced unnoticed.
TEST(LineTraceSession, AFileThatCannotBeOpenedEndsTheStartUp)
{
    harness::Session s;
    setenv("DRAVIK7_TRACE", s.dir().c_str(), 1);  // a folder
    testing::internal::CaptureStderr();
    int code = s.run({"/R=N", "/Q=N"});
    std::string said = testing::internal::GetCapturedStderr();
    unsetenv("DRAVIK7_TRACE");
    EXPECT_EQ(code, EXIT_NO_LINE);
    EXPECT_EQ(s.stdout_text(), "Error on opening the line trace file\n");
    EXPECT_NE(said.find("DRAVIK7_TRACE: cannot open " + s.dir()), std::string::npos) << said;
    EXPECT_TRUE(s.line_out().empty());
}

// The same session with and without the trace: the same screen and the same bytes on the line,
// and the trace holds both directions at the clock's times.
TEST(LineTraceSession, TracesBothWaysAndChangesNothingElse)
{
    struct Outcome {
        std::string screen;
        Bytes sent;
        std::vector<std::string> trace;
    };
    // Runs the same scripted session either way; the variable is the only difference. It has to be
    // set before s.run starts the program.
    auto run = [](bool traced) {
        harness::Session s;
        std::string path = s.dir() + "/line.log";
        if (traced)
            setenv("DRAVIK7_TRACE", path.c_str(), 1);
        s.until_text("MAIN SYSTEM CONTROL MENU")
            .line_in(map_of(4))
            .advance(300)
            .passes(3)
            .advance(700)
            .passes(3)
            .line_in({0xF4})
            .advance(5)
            .passes(3)
            .key('4')
            .until_text("DYNAMIC CROSSPOINT DISPLAY")
            .key('t')
            .passes(3)
            .line_in(sim::take_message(0, 0))
            .advance(5)
            .passes(3);
        // The script ends while the program is still at work, so the program has not shut down its
        // trace; the lambda closes it below, before the file is read.
        EXPECT_EQ(s.run({"/R=N", "/Q=N"}), harness::STILL_RUNNING);
        unsetenv("DRAVIK7_TRACE");
        close_line_trace();
        // The file lies in the session's own folder, so it is read into the outcome while s still
        // exists.
        return Outcome{s.screen_snapshot(), s.line_out(),
                       traced ? lines_of(path) : std::vector<std::string>{}};
    };
    // The plain run goes first, and each run unsets the variable before returning, so neither
    // affects the other.
    Outcome plain = run(false), traced = run(true);
    EXPECT_EQ(traced.screen, plain.screen);
    EXPECT_EQ(traced.sent, plain.sent);
    // The times follow the script: advance(300) puts the map at 00.300 and 700 more puts the poll
    // at 01.000. take_message(0, 0) reads as output 1 input 1.
    const std::vector<std::string> expected = {
        "10:00:00.000 --- trace of COM2 started Tue 22 Dec 2026",
        "10:00:00.000 T>F map request (1 byte)",  // at start-up
        "10:00:00.000 T>F map request (1 byte)",  // the tick's first
        "10:00:00.300 F>T map, the first seen (515 bytes)",
        "10:00:01.000 T>F poll (1 byte)",
        "10:00:01.000 F>T poll reply (1 byte)",
        "10:00:01.007 T>F take output 1 input 1 (7 bytes)",  // paced out at the line's rate
        "10:00:01.008 F>T take output 1 input 1 (7 bytes)",
    };
    EXPECT_EQ(traced.trace, expected);
}

}  // namespace
