// The file boxes' typed name: what may be typed, Backspace, Enter and ESC by key or by a click on
// the box's labels (on the press or after the release, as the box is set), and the echo colours.
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/boxes.h"
#include "shell/kit/file_name_box.h"
#include "shell/kit/screen_kit.h"
#include "shell/menu.h"

using harness::Session;

namespace {

const file_name_box system_box = {43, 20, "  SAVE SYSTEM", PASS_ALL, 0, 1, BLACK, LIGHTGRAY, 0};
const file_name_box button_box = {23, 6, "SAVE BUTTN TBLE", PASS_SERVER_FILES, 1, 0, BLACK, LIGHTGRAY, 1};

struct outcome {
    int result = 0;
    std::string name;
};

// Opens the box over the main menu, reads a name and closes the box.
int run_box(Session& s, const file_name_box& box, outcome& out)
{
    return s.run_function([&] {
        setmouse_TEXT();
        menu_screen();
        open_box saved = open_file_name_box(box);
        char name[FILE_NAME_LENGTH + 1];
        out.result = read_file_name(box, name);
        out.name = name;
        close_box(saved);
        for (;;) {  // nothing more is acted on: the run ends with the script
            left_button_down();
            read_key();
        }
    });
}

}  // namespace

TEST(FileNameBox, TakesFullStopToTildeUpToTwelveAndBackspace)
{
    Session s;
    outcome out;
    std::string menu_picture;
    s.check([&](Session& s) {
        EXPECT_SCREEN_TEXT(s, 43, 20, "╔════════[   SAVE SYSTEM   ]════════╗");
        EXPECT_EQ(s.cursor_x(), 55);
        EXPECT_EQ(s.cursor_y(), 21);
    });
    s.key(KEY_BACKSPACE).keys("A:\\ -CFG.SYS!~xyz").check([](Session& s) {
        EXPECT_SCREEN_TEXT(s, 54, 21, " A:\\CFG.SYS~x ");
        EXPECT_EQ(s.cursor_x(), 67);
    });
    s.key(KEY_BACKSPACE).key(KEY_BACKSPACE).check([](Session& s) {
        EXPECT_SCREEN_TEXT(s, 54, 21, " A:\\CFG.SYS   ");
        EXPECT_EQ(s.cursor_x(), 65);
        EXPECT_EQ(s.cursor_y(), 21);
    });
    s.key(KEY_F1).key(KEY_ENTER);
    run_box(s, system_box, out);
    EXPECT_EQ(out.result, KEY_ENTER);
    EXPECT_EQ(out.name, "A:\\CFG.SYS");
    EXPECT_SCREEN_TEXT(s, 43, 20, "░░░░░░");  // the menu's ground is back
}

TEST(FileNameBox, ClicksOnEnterAndEscActOnThePressOrAfterTheRelease)
{
    struct Case {
        const file_name_box* box;
        int col, row;  // the label clicked
        int result;
    } cases[] = {
        {&system_box, 45, 22, KEY_ENTER},
        {&system_box, 69, 22, KEY_ESC},
        {&button_box, 31, 8, KEY_ENTER},
        {&button_box, 45, 8, KEY_ESC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box->title) + " at " + std::to_string(c.col));
        Session s;
        outcome out;
        bool on_press = c.box->buttons_on_release == 0;
        s.keys("AB").press(c.col, c.row).passes(5).check([&](Session&) {
            EXPECT_EQ(out.result, on_press ? c.result : 0);
        });
        s.release().passes(2);
        run_box(s, *c.box, out);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.name, "AB");
    }
}

TEST(FileNameBox, PressesElsewhereDoNothing)
{
    for (const file_name_box* box : {&system_box, &button_box}) {
        SCOPED_TRACE(box->title);
        Session s;
        outcome out;
        s.press(10, 10).passes(5).release().press(60, 22).passes(5).release().passes(2);
        s.key('Q').key(KEY_ESC);
        run_box(s, *box, out);
        EXPECT_EQ(out.result, KEY_ESC);
        EXPECT_EQ(out.name, "Q");
    }
}

// Set once, the echo colours give way to those the tick leaves after drawing the clock (the
// first pass draws it).
TEST(FileNameBox, EchoColoursSetOnceOrBeforeEveryCharacter)
{
    for (int each_time : {0, 1}) {
        SCOPED_TRACE(each_time);
        Session s;
        outcome out;
        file_name_box box = system_box;
        box.echo_colours_each_time = each_time;
        s.keys("AB").check([&](Session& s) {
            EXPECT_TRUE(s.colours_are(55, 21, 2, each_time ? BLACK : BLUE, LIGHTGRAY)) << s.screen_dump();
        });
        s.key(KEY_ESC);
        run_box(s, box, out);
    }
}
