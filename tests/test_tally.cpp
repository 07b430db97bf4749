// The tally log: one CR LF line per take the controller reports, when logging is on; a log that
// cannot be opened costs the operator one key and loses no take.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "harness/harness.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "sim/wire.h"
#include "xpoint/xpoint.h"
#include "xpoint_test.h"

namespace {

using harness::Session;
using namespace xpoint_test;

const char stamp[] = "Tue Dec 22 10:00:00 2026";

// The label as the log writes it: up to its terminator.
std::string label_text(const char* slot)
{
    return std::string(slot, strnlen(slot, ALPHA_SLOT - 1));
}

TEST(TallyLine, NumbersLabelsAndSpacing)
{
    Session s;
    name_channels();
    std::memcpy(input_alphas[4], "VTR\0\0\0\0\0", 9);
    std::memcpy(output_alphas[255], "ABCDEFGH", 9);
    std::memcpy(input_alphas[255], "50% %s  ", 9);
    tally_active = 1;
    std::strcpy(prt_str, stamp);
    s.run_function([] {
        write_take_tally(0, 9);
        write_take_tally(4, 99);
        write_take_tally(255, 255);
    });
    EXPECT_EQ(s.read_file("tally.dat"),
              "Tue Dec 22 10:00:00 2026  TAKE - Cam 001  [In 001] To Mon 010  [Out 010]\r\n"
              "Tue Dec 22 10:00:00 2026  TAKE - VTR [In 005] To Mon 100  [Out 100]\r\n"
              "Tue Dec 22 10:00:00 2026  TAKE - 50% %s   [In 256] To ABCDEFGH [Out 256]\r\n");
}

TEST(TallyLine, ControlCharactersOfALabelAreBlanksInTheirColumns)
{
    // Labels from the controller may hold anything; the log is read with cat and tail -f.
    Session s;
    name_channels();
    std::memcpy(input_alphas[0], "A\rB\nC\x1b[m", 9);
    std::memcpy(output_alphas[1], "\x7f\x07\x01X\x80\xff  ", 9);
    tally_active = 1;
    std::strcpy(prt_str, stamp);
    s.run_function([] { write_take_tally(0, 1); });
    EXPECT_EQ(s.read_file("tally.dat"),
              "Tue Dec 22 10:00:00 2026  TAKE - A B C [m [In 001] To    X\x80\xff   [Out 002]\r\n");
}

TEST(TallyLine, AppendsToAnExistingLog)
{
    Session s;
    name_channels();
    s.write_file("tally.dat", "earlier line\r\n");
    tally_active = 1;
    std::strcpy(prt_str, stamp);
    s.run_function([] { write_take_tally(1, 2); });
    EXPECT_EQ(s.read_file("tally.dat"),
              "earlier line\r\n"
              "Tue Dec 22 10:00:00 2026  TAKE - Cam 002  [In 002] To Mon 003  [Out 003]\r\n");
}

TEST(TallyLog, EveryReportedTakeWithTheClocksStamp)
{
    Session s;
    s.passes(2);
    s.line_in(sim::take_message(9, 5)).until([] { return outputs[9] == 5; });
    s.advance(400);  // still the same second
    s.line_in(sim::take_message(10, 6)).until([] { return outputs[10] == 6; });
    s.advance(700);
    s.line_in(sim::take_message(11, 7)).until([] { return outputs[11] == 7; });
    EXPECT_EQ(s.run({"/R=N", "/T=Y"}), harness::STILL_RUNNING);

    auto line = [](const char* time, int input, int output) {
        return std::string(time) + "  TAKE - " + label_text(input_alphas[input]) + " [In " +
               (input < 9 ? "00" : "0") + std::to_string(input + 1) + "] To " +
               label_text(output_alphas[output]) + " [Out " + (output < 9 ? "00" : "0") +
               std::to_string(output + 1) + "]\r\n";
    };
    EXPECT_EQ(s.read_file("tally.dat"), line("Tue Dec 22 10:00:00 2026", 5, 9) +
                                            line("Tue Dec 22 10:00:00 2026", 6, 10) +
                                            line("Tue Dec 22 10:00:01 2026", 7, 11));
}

TEST(TallyLog, NothingWrittenWhenLoggingIsOff)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/R=N"}, std::vector<std::string>{"/R=N", "/T=N"}}) {
        Session s;
        s.passes(2).line_in(sim::take_message(3, 4)).until([] { return outputs[3] == 4; }).passes(2);
        EXPECT_EQ(s.run(args), harness::STILL_RUNNING);
        EXPECT_FALSE(s.file_exists("tally.dat"));
        EXPECT_FALSE(s.file_exists("TALLY.DAT"));
    }
}

TEST(TallyLog, ALogThatWillNotOpenCostsOneKeyPerTakeAndLosesNone)
{
    const std::string message = "Error Opening TALLY.DAT file. Hit Any Key To Continue";
    Session s;
    std::filesystem::create_directory(std::filesystem::path(s.dir()) / "tally.dat");
    tally_active = 1;
    s.line_in(sim::take_message(5, 7)).until([] { return outputs[5] == 7; });
    s.check([&](Session& s) {
        // Waiting for the key: the take is applied, its row not yet redrawn.
        EXPECT_EQ(s.text(14, 7, int(message.size())), message) << s.screen_dump();
        EXPECT_EQ(s.text(14, 12, 65), grid_row(14));
    });
    s.key('T');  // taken by the message, not by the screen
    s.passes(2).check([&](Session& s) {
        EXPECT_EQ(s.text(14, 12, 65), grid_row(column_of(7)));
        EXPECT_EQ(s.text(14, 7, int(message.size())), message);  // stays until redrawn
        EXPECT_TRUE(takes_sent(s).empty());
        EXPECT_EQ(s.cursor_x(), 14);  // back on the selection
        EXPECT_EQ(s.cursor_y(), 7);
    });
    s.line_in(sim::take_message(6, 8)).until([] { return outputs[6] == 8; });
    s.key(KEY_ESC);
    s.passes(2).check([](Session& s) {
        EXPECT_EQ(screen_active, SCREEN_XPOINT_MAP);  // the Esc went to the message
        EXPECT_EQ(s.text(14, 13, 65), grid_row(column_of(8)));
    });
    run_map(s);
}

}  // namespace
