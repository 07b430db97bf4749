// The label files from the editor: F5 and F6 with the file box, the name field on the notes
// panel, loads into either side, and the file error box for names that cannot be opened and
// files that cannot be written whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "alphas/editor.h"
#include "alphas/label_file.h"
#include "harness/file_size_limit.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace {

using harness::FileSizeLimit;
using harness::Session;

void name_channels()
{
    for (int k = 0; k < CHANNELS; ++k) {
        memset(input_alphas[k], 0, ALPHA_SLOT);
        snprintf(input_alphas[k], ALPHA_SLOT, "In %03d  ", k + 1);
        memset(output_alphas[k], 0, ALPHA_SLOT);
        snprintf(output_alphas[k], ALPHA_SLOT, "Out %03d ", k + 1);
        memset(input_chan_notes[k], 0, NOTE_SLOT);
        snprintf(input_chan_notes[k], NOTE_SLOT, "input note %d", k + 1);
        memset(output_chan_notes[k], 0, NOTE_SLOT);
    }
}

int run_editor(Session& s, int inout)
{
    return s.run_function([inout] {
        setup_ports();
        setmouse_TEXT();
        edit_alphas(inout == 1 ? output_alphas : input_alphas, inout);
    });
}

std::set<std::string> files_in(const Session& s)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(s.dir()))
        names.insert(entry.path().filename().string());
    return names;
}

const char* const field_empty = "[            ]";

}  // namespace

TEST(AlphaFileBoxes, SaveBoxWritesTheSideAndNamesIt)
{
    Session s;
    name_channels();
    std::set<std::string> before = files_in(s);
    s.key(KEY_DOWN)
        .key(KEY_F5)
        .check([](Session& s) {
            EXPECT_EQ(s.text(43, 17, 37), "╔════════[ SAVE ALPHA FILE ]════════╗");
            EXPECT_EQ(s.text(45, 18, 9), "FILENAME:");
            EXPECT_EQ(s.cursor_x(), 55);
            EXPECT_EQ(s.cursor_y(), 18);
        })
        .keys("STUDIO-A 1.ALF")  // the hyphen and the space are not taken, nor a 13th character
        .check([](Session& s) {
            EXPECT_EQ(s.text(55, 18, 12), "STUDIOA1.ALF");
            EXPECT_TRUE(s.colours_are(55, 18, 12, BLACK, LIGHTGRAY));
        })
        .key(KEY_ENTER)
        .check([](Session& s) {
            EXPECT_EQ(s.text(59, 13, 14), "[STUDIOA1.ALF]");
            EXPECT_TRUE(s.colours_are(60, 13, 12, YELLOW, BLUE));
            EXPECT_EQ(s.text(44, 17, 5), "░░░░░");
            EXPECT_EQ(s.cursor_x(), 10);
            EXPECT_EQ(s.cursor_y(), 6);
        })
        .key(KEY_F5)
        .keys("ab")
        .key(KEY_ENTER)
        .check([](Session& s) {
            EXPECT_EQ(s.text(59, 13, 14), "[ab          ]");
            EXPECT_TRUE(s.colours_are(60, 13, 12, YELLOW, BLUE));
        });
    run_editor(s, 0);
    std::string bytes = s.read_file("STUDIOA1.ALF");
    ASSERT_EQ(bytes.size(), 35072u);
    EXPECT_EQ(bytes.substr(0, 8), "In 001  ");
    EXPECT_EQ(std::string(bytes.c_str() + 2048 + 129), "input note 2");
    EXPECT_EQ(s.read_file("ab"), bytes);
    std::set<std::string> after = files_in(s);
    for (const std::string& name : before)
        after.erase(name);
    EXPECT_EQ(after, (std::set<std::string>{"STUDIOA1.ALF", "ab"}));
}

// An input file loads into the output editor: its labels and notes replace the outputs', the page
// starts again at channel 1 and the name shows.
TEST(AlphaFileBoxes, LoadBoxReadsAFileOfEitherSide)
{
    Session s;
    name_channels();
    s.key(KEY_F5).keys("inputs").key(KEY_ENTER);
    run_editor(s, 0);

    strcpy(output_chan_notes[0], "to be replaced");
    s.key(KEY_PGDN)
        .key(KEY_DOWN)
        .key(KEY_F6)
        .check([](Session& s) { EXPECT_EQ(s.text(53, 17, 17), " LOAD ALPHA FILE "); })
        .keys("INPUTS")
        .key(KEY_ENTER)
        .check([](Session& s) {
            EXPECT_EQ(s.text(2, 5, 40), "║ 01  │ In 001   │    │ 02  │ In 002   ║");
            EXPECT_TRUE(s.colours_are(3, 5, 16, BLUE, LIGHTGRAY));
            EXPECT_EQ(s.text(4, 6, 2), "03");
            EXPECT_EQ(s.cursor_x(), 10);
            EXPECT_EQ(s.cursor_y(), 5);
            EXPECT_EQ(s.text(49, 7, 12), "input note 1");
            EXPECT_EQ(s.text(60, 13, 12), "INPUTS      ");
        })
        .key('Q')
        .check([](Session& s) { EXPECT_EQ(s.text(10, 5, 8), "Qn 001  "); });
    run_editor(s, 1);
    EXPECT_STREQ(output_alphas[255], "In 256  ");
    EXPECT_STREQ(output_chan_notes[1], "input note 2");
    EXPECT_STREQ(input_alphas[0], "In 001  ");
}

// Esc, or a click on "<ESC>", leaves everything as it was: no file, the bar where it stood.
TEST(AlphaFileBoxes, CancelledBoxesChangeNothing)
{
    Session s;
    name_channels();
    std::set<std::string> before = files_in(s);
    std::string screen;
    s.key(KEY_DOWN)
        .key(KEY_RIGHT)
        .key(KEY_RIGHT)
        .check([&](Session& s) { screen = s.screen_snapshot(); })
        .key(KEY_F6)
        .keys("x")
        .key(KEY_ESC)
        .check([&](Session& s) {
            EXPECT_EQ(s.screen_snapshot(), screen);
            EXPECT_EQ(s.cursor_x(), 12);
            EXPECT_EQ(s.cursor_y(), 6);
        })
        .key(KEY_F5)
        .keys("never")
        .press(66, 19)
        .release()
        .check([&](Session& s) { EXPECT_EQ(s.screen_snapshot(), screen); })
        .key('Z')
        .check([](Session& s) { EXPECT_EQ(s.text(10, 6, 8), "InZ003  "); });
    run_editor(s, 0);
    EXPECT_EQ(files_in(s), before);
}

// An empty name, a file that is not there, a folder: the file error box over the file box, and
// the labels and notes as they were.
TEST(AlphaFileBoxes, NamesThatCannotBeOpenedShowTheFileErrorBox)
{
    struct Case {
        const char* name;
        int key;     // KEY_F5 or KEY_F6
        bool click;  // Enter by a click on "<Enter>"
    };
    const Case cases[] = {
        {"", KEY_F5, true},        {"", KEY_F6, false},       {"missing.alf", KEY_F6, false},
        {"folder", KEY_F5, false}, {"folder", KEY_F6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.key == KEY_F5 ? " save" : " load"));
        Session s;
        name_channels();
        std::filesystem::create_directory(std::filesystem::path(s.dir()) / "folder");
        std::set<std::string> before = files_in(s);
        std::string screen;
        s.key(KEY_DOWN).check([&](Session& s) { screen = s.screen_snapshot(); }).key(c.key).keys(c.name);
        // A click acts on the press; the message box does not look at the mouse.
        if (c.click)
            s.press(45, 19);
        else
            s.key(KEY_ENTER);
        s.check([](Session& s) {
             EXPECT_EQ(s.text(43, 17, 37), "╔════════[    FILE ERROR   ]════════╗");
             EXPECT_EQ(s.text(45, 18, 32), " Unable To Open Specified File  ");
             EXPECT_EQ(s.text(45, 19, 26), "Hit ESC Key To Continue..,");
         }).key(KEY_ESC);
        if (c.click)
            s.release();
        s.check([&](Session& s) {
            EXPECT_EQ(s.screen_snapshot(), screen);
            EXPECT_EQ(s.cursor_x(), 10);
            EXPECT_EQ(s.cursor_y(), 6);
        });
        run_editor(s, 0);
        EXPECT_EQ(files_in(s), before);
        EXPECT_STREQ(input_alphas[0], "In 001  ");
        EXPECT_STREQ(input_chan_notes[0], "input note 1");
    }
}

// A file that cannot be written whole (the disk fills up) is not passed off as saved: the error
// box says so, the old file is kept and no half-written file is left behind.
TEST(AlphaFileBoxes, SaveThatCannotBeWrittenShowsTheErrorAndKeepsTheOldFile)
{
    Session s;
    name_channels();
    s.write_file("old.alf", "the old file");
    std::set<std::string> before = files_in(s);
    std::unique_ptr<FileSizeLimit> limit;
    s.key(KEY_F5)
        .keys("old.alf")
        .check([&](Session&) { limit = std::make_unique<FileSizeLimit>(10000); })
        .key(KEY_ENTER)
        .check([&](Session& s) {
            limit.reset();
            EXPECT_EQ(s.text(45, 18, 32), " Unable To Write Specified File ");
        })
        .key(KEY_ESC)
        .check([](Session& s) { EXPECT_EQ(s.text(59, 13, 14), field_empty); });
    run_editor(s, 0);
    limit.reset();
    EXPECT_EQ(s.read_file("old.alf"), "the old file");
    EXPECT_EQ(files_in(s), before);
}

// A short file loads what it holds: the labels it reaches, its note bytes, 255 for the note bytes
// it lacks, and every note stopping within 128 characters on the panel.
TEST(AlphaFileBoxes, ShortFileLoadsWhatItHolds)
{
    Session s;
    name_channels();
    std::string bytes;
    for (int k = 0; k < 256; ++k)
        bytes += "Short   ";
    bytes += "partial";
    s.write_file("short.alf", bytes);
    s.key(KEY_F6)
        .keys("short.alf")
        .key(KEY_ENTER)
        .check([](Session& s) {
            EXPECT_EQ(s.text(10, 5, 8), "Short   ");
            EXPECT_EQ(s.text(49, 7, 7), "partial");
        })
        .key(KEY_TAB)
        .check([](Session& s) {
            // 128 characters of 255 (shown as blanks); the panel's last two cells stay empty.
            EXPECT_EQ(s.cell(49 + 23, 11).ch, 0xFF);
            EXPECT_EQ(s.cell(49 + 24, 11).ch, ' ');
        });
    run_editor(s, 0);
    EXPECT_EQ(output_alphas[0][0], 'O');
    EXPECT_EQ(std::string(input_chan_notes[0]).substr(0, 7), "partial");
    EXPECT_EQ(uint8_t(input_chan_notes[0][7]), 0xFF);
    EXPECT_EQ(input_chan_notes[0][128], 0);
}
