// The command line and start-up: options set the line and run flags, anything unknown shows the
// option help and ends with code 1, and start-up asks the controller for its map exactly once
// before it reads the exit file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "shell/dravik7.h"
#include "shell/image/exit_status.h"

using harness::Session;

namespace {

// Runs handle_cmdlarg on the arguments after the program name; result as Session::run_function.
int parse(Session& s, std::vector<std::string> args)
{
    args.insert(args.begin(), "dravik7");
    std::vector<char*> argv = harness::argv_of(args);
    return s.run_function([&] { handle_cmdlarg(int(args.size()), argv.data()); });
}

// The settings the options can change. The initial values are those expected when no option is
// given, so Settings{} in a case means "nothing changed"; the same type also carries the values
// read back from the program's globals.
struct Settings {
    int port = 2, baudrate = 19200, data_bits = 8, stopbit = 1;
    int run_wakeup = 1, exit_save = 1, fetch_system_info = 0, run_server = 0, tally_active = 0;
    std::string dial;
};

// Copies the program's globals into one value, so a test can compare them all after the parser has
// run.
Settings current()
{
    Settings now;
    now.port = port;
    now.baudrate = baudrate;
    now.data_bits = data_bits;
    now.stopbit = stopbit;
    now.run_wakeup = run_wakeup;
    now.exit_save = exit_save;
    now.fetch_system_info = fetch_system_info;
    now.run_server = run_server;
    now.tally_active = tally_active;
    // strnlen stops at the end of the array, so a number that fills dial_string with no
    // terminating zero is still read within bounds.
    now.dial = std::string(dial_string, strnlen(dial_string, sizeof dial_string));
    return now;
}

// Compares field by field with EXPECT rather than as a whole, so a failure names the setting and
// one wrong setting does not hide the next.
void expect_settings(const Settings& want)
{
    Settings got = current();
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.baudrate, want.baudrate);
    EXPECT_EQ(got.data_bits, want.data_bits);
    EXPECT_EQ(got.stopbit, want.stopbit);
    EXPECT_EQ(got.run_wakeup, want.run_wakeup);
    EXPECT_EQ(got.exit_save, want.exit_save);
    EXPECT_EQ(got.fetch_system_info, want.fetch_system_info);
    EXPECT_EQ(got.run_server, want.run_server);
    EXPECT_EQ(got.tally_active, want.tally_active);
    EXPECT_EQ(got.dial, want.dial);
}

// Compared whole with what the program prints, so tabs, blank lines and the spaces before some
// line ends all count. The leading newline is why the title lands on screen row 2.
const char help_text[] = "\n"
                         "VORDAL SYSTEM CONTROL SOFTWARE V1.00 - Command line options\n"
                         "\n"
                         "\t/?        This message\n"
                         "\t/R=X      Y or N to recall or not recall last exit config\n"
                         "\t/Q=X      Y or N to save or not save current config on exit\n"
                         "\t/F=X      Y or N to fetch current system config on startup\n"
                         "\t/N=X      Y or N to Load or not the Network Server module\n"
                         "\t/B=XXXX   Set baud rate to XXXX\n"
                         "\t/P=X      Set port to port number X\n"
                         "\t              port's 1 -> 4 supported\n"
                         "\t/C=X      Phone number to call (No Spaces Allowed)\n"
                         "\t              i.e, 9,15550104477 (comma = 2 sec pause)\n"
                         "\t/T=X      Y or N to log Xpoint activity to a Tally.dat file\n"
                         "\n"
                         "Defaults for the above are:\n"
                         "19200 baud, Port 2 - Do NOT start the Network Server Module\n"
                         "Do NOT write xpoint changes to the Tally.dat file \n"
                         "DO Save the current config at exit \n"
                         "DO load last config at startup\n"
                         "Do NOT fetch current system configuration at startup.\n"
                         "\n"
                         "Vordal System Control Software Exiting...\n";

}  // namespace

// Each case checks all the settings, so an option that also disturbs another one fails. The
// expected values start from the defaults, which relies on each new Session putting the globals
// back.
TEST(CommandLine, EachOptionSetsItsSetting)
{
    // Builds an expected result in place: the defaults with one change applied. For example, the
    // "/P=1" case gives port 1 and leaves 19200 baud, 8 data bits and the rest.
    auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    // Letters match in either case, and a repeated option keeps its last value. A number is read
    // up to its first non-digit: "2400baud" gives 2400, "fast" gives 0. A Y/N option with any
    // other value, or none, changes nothing; "/FY" has no fourth character and so no value. A dial
    // string ends at the first character it does not take ("555(12" gives "555", a leading space
    // gives nothing) and after 20 characters. Arguments without a slash are skipped.
    struct Case {
        std::vector<std::string> args;
        Settings want;
    } cases[] = {
        {{}, Settings{}},
        {{"/P=1"}, with([](Settings& s) { s.port = 1; })},
        {{"/p=3"}, with([](Settings& s) { s.port = 3; })},
        {{"/B=9600"}, with([](Settings& s) { s.baudrate = 9600; })},
        {{"/b=38"}, with([](Settings& s) { s.baudrate = 38; })},
        {{"/B=2400baud"}, with([](Settings& s) { s.baudrate = 2400; })},
        {{"/B=fast"}, with([](Settings& s) { s.baudrate = 0; })},
        {{"/D=7", "/S=2"}, with([](Settings& s) { s.data_bits = 7, s.stopbit = 2; })},
        {{"/F=Y"}, with([](Settings& s) { s.fetch_system_info = 1; })},
        {{"/f=yes"}, with([](Settings& s) { s.fetch_system_info = 1; })},
        {{"/N=Y", "/T=y"}, with([](Settings& s) { s.run_server = 1, s.tally_active = 1; })},
        {{"/Q=N", "/r=n"}, with([](Settings& s) { s.exit_save = 0, s.run_wakeup = 0; })},
        {{"/Q=n", "/Q=Y"}, Settings{}},
        // The value starts at the fourth character, whatever the third is.
        {{"/Q:N"}, with([](Settings& s) { s.exit_save = 0; })},
        {{"/FY"}, Settings{}},
        {{"/T"}, Settings{}},
        {{"/T="}, Settings{}},
        {{"/T=X"}, Settings{}},
        {{"/P=1", "/P=4"}, with([](Settings& s) { s.port = 4; })},
        {{"COM2", "P=1", "-P=1"}, Settings{}},
        {{"/C=9,555-12"}, with([](Settings& s) { s.dial = "9,555-12"; })},
        {{"/C=555(12"}, with([](Settings& s) { s.dial = "555"; })},
        {{"/C=1.2/3"}, with([](Settings& s) { s.dial = "1.2/3"; })},
        {{"/C=1234567890123456789012345"}, with([](Settings& s) { s.dial = "12345678901234567890"; })},
        {{"/C=5551234", "/c=12"}, with([](Settings& s) { s.dial = "12"; })},
        {{"/C= 555"}, Settings{}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE("arguments: " + line);
        Session s;
        // STILL_RUNNING means the parser came back without ending the program; an option taken as
        // unknown would give 1 here.
        EXPECT_EQ(parse(s, c.args), harness::STILL_RUNNING);
        expect_settings(c.want);
    }
}

TEST(CommandLine, UnknownOptionsShowTheHelpAndEndWithOne)
{
    // Only the three-argument case sets a port, which the size test below relies on: "/P=3" is
    // applied before "/?" ends the run, so port is 3, not 4. In the other cases it stays at the
    // default 2.
    const std::vector<std::vector<std::string>> cases = {
        {"/?"}, {"/X=1"}, {"/"}, {"/P=3", "/?", "/P=4"}, {"/z"}, {"/A=Y"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back());
        Session s;
        EXPECT_EQ(parse(s, args), 1);
        EXPECT_EQ(s.stdout_text(), help_text);
        // Arguments after the unknown one are not read.
        EXPECT_EQ(port, args.size() == 3 ? 3 : 2);
    }
}

// Runs the whole program instead of the parser alone, so the order of start-up steps around the
// help is tested too.
TEST(CommandLine, HelpComesOnAClearedScreen)
{
    Session s;
    EXPECT_EQ(s.run({"/?"}), 1);
    EXPECT_EQ(s.stdout_text(), help_text);
    // Saving on exit is on by default, yet leaving through the help must not write the exit file.
    EXPECT_FALSE(s.file_exists("SYSCLOSE.INF"));
    EXPECT_EQ(s.row_text(1), std::string(80, ' '));
    EXPECT_EQ(s.text(1, 2, 59), "VORDAL SYSTEM CONTROL SOFTWARE V1.00 - Command line options");
    // Nothing went to the controller: the port was never opened.
    EXPECT_TRUE(s.line_out().empty());
}

// The default labels are loaded before the options are read, so a missing label file wins over
// "/?": its message is the whole output and no help follows.
TEST(StartUp, WithoutTheDefaultLabelsEvenHelpEndsWithOne)
{
    Session s;
    s.remove_file("dfltalph.inf");
    // The steps are queued here and played once run starts. The check comes before the key because
    // any key ends the wait and the program.
    s.check([](Session& s) {
         EXPECT_EQ(s.text(1, 1, 33), "Error Opening Default Alpha File.");
         EXPECT_EQ(s.text(1, 2, 34), "Hit Any Key To Return To System..,");
     }).key('x');
    EXPECT_EQ(s.run({"/?"}), 1);
    EXPECT_EQ(s.stdout_text(), "Error Opening Default Alpha File.\r\nHit Any Key To Return To System..,");
    EXPECT_TRUE(s.line_out().empty());
}

TEST(StartUp, OneMapRequestGoesOutBeforeTheExitFileIsRead)
{
    Session s;
    // The error box marks the moment the exit file is tried. Comparing the whole output with the
    // single byte 0xF1 proves both that the request went first and that nothing else was sent.
    s.until_text("ERROR READING EXIT FILE")
        .check([](Session& s) { EXPECT_EQ(s.line_out(), std::vector<uint8_t>{0xF1}); })
        .key(' ')
        .until_text("MAIN SYSTEM CONTROL MENU");
    EXPECT_EQ(s.run(), harness::STILL_RUNNING);
}

TEST(StartUp, TheLineIsSetUpAsTheOptionsSay)
{
    Session s;
    s.until_text("MAIN SYSTEM CONTROL MENU").check([](Session& s) {
        harness::LineSettings line = s.line_settings();
        EXPECT_EQ(line.baud, 9600u);
        EXPECT_EQ(line.data_bits, 7);
        EXPECT_EQ(line.parity, 'N');
        EXPECT_EQ(line.stop_bits, 2);
        EXPECT_EQ(s.text(57, 25, 4), "COM2");
    });
    // "/R=N" keeps the exit file from being read, so the menu comes up without the error box that
    // would wait for a key.
    EXPECT_EQ(s.run({"/R=N", "/B=9600", "/D=7", "/S=2"}), harness::STILL_RUNNING);
}

TEST(StartUp, WithoutOptionsTheImageHoldsItsDefaults)
{
    Session s;
    s.until_text("MAIN SYSTEM CONTROL MENU").check([](Session&) {
        for (int k = 0; k < CHANNELS; ++k) {
            EXPECT_EQ(outputs[k], 0);
            EXPECT_EQ(output_button_templates[k], 0);
            EXPECT_EQ(input_chan_notes[k][0], 0);
            EXPECT_EQ(output_chan_notes[k][0], 0);
        }
        // ASSERT leaves the check at the first wrong button, where EXPECT could report thousands.
        // Each template starts with button b on input b, both counted from 0.
        for (int t = 0; t < TEMPLATES; ++t)
            for (int b = 0; b < BUTTONS; ++b)
                ASSERT_EQ(button_tables[t * BUTTONS + b], b) << t << " " << b;
        EXPECT_STREQ(input_alphas[41], "IN 042  ");
        EXPECT_STREQ(output_alphas[0], "OUT 001 ");
        EXPECT_STREQ(sorted_output_alphas[255], "OUT 256 ");
        // The default labels are already in sorted order, so the sort table maps each place to
        // itself and output 256 stays last.
        EXPECT_EQ(oalpha_sort_table[255], 255);
        EXPECT_EQ(menu, 1);
    });
    EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
}

TEST(StartUp, FetchingAtStartUpSkipsTheMapRequestAndTheExitFile)
{
    Session s;
    // A marker at the start of an otherwise zero exit file. Input label 1 still reading "IN 001"
    // at the end shows that the file was not taken in, although "/R=Y" asks for it.
    std::string exit_file = "FROMFILE";
    exit_file.resize(74496, '\0');
    s.write_file("SYSCLOSE.INF", exit_file);
    s.until_text("Retrieving Current Information")
        .check([](Session& s) {
            // The configuration request comes first; map requests after it are the tick's.
            ASSERT_FALSE(s.line_out().empty());
            // Only the first byte is fixed, since the number of later map requests depends on how
            // long the program ran.
            EXPECT_EQ(s.line_out()[0], 0xF2);
        })
        .key(27)
        .until_text("MAIN SYSTEM CONTROL MENU")
        .check([](Session& s) {
            EXPECT_STREQ(input_alphas[0], "IN 001  ");
            EXPECT_FALSE(s.screen_contains("ERROR READING EXIT FILE"));
        });
    EXPECT_EQ(s.run({"/F=Y", "/R=Y"}), harness::STILL_RUNNING);
}

TEST(StartUp, ThePortOptionPicksTheLine)
{
    Session s;
    // The line must be moved before run, because start-up opens the port and ends the program when
    // nothing answers there.
    s.move_line(1);
    s.until_text("MAIN SYSTEM CONTROL MENU").check([](Session& s) {
        EXPECT_EQ(s.text(57, 25, 4), "COM1");
        ASSERT_FALSE(s.line_out().empty());
        EXPECT_EQ(s.line_out()[0], 0xF1);
    });
    EXPECT_EQ(s.run({"/R=N", "/p=1"}), harness::STILL_RUNNING);
}

TEST(StartUp, APortWhereNoUartAnswersEndsWithItsMessage)
{
    // In the first case the line is on port 2 while the option asks for 3. In the second it is on
    // 0, a number no port has, so the default port 2 finds nothing either.
    struct Case {
        int line_on;
        std::vector<std::string> args;
    } cases[] = {{2, {"/P=3"}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line_on);
        Session s;
        s.move_line(c.line_on);
        EXPECT_EQ(s.run(c.args), EXIT_NO_LINE);
        EXPECT_EQ(s.stdout_text(), "Error on intializing the interrupt handlers\n");
        // This early end also skips the save on exit, so an exit file from an earlier run would
        // not be replaced by defaults.
        EXPECT_FALSE(s.file_exists("SYSCLOSE.INF"));
        EXPECT_TRUE(s.line_out().empty());
    }
}
