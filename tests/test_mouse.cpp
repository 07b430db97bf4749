// The mouse as every screen meets it from a real terminal: a window larger than the screen, a
// button held while keys are typed, a release that never comes, and a click whose release
// reaches a program that sleeps.
#include <gtest/gtest.h>

#include <string>

#include "harness/bios_keys.h"
#include "harness/harness.h"
#include "platform/console_input.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "xpoint_test.h"

using harness::Session;
using xpoint_test::takes_sent;

namespace {

const std::vector<std::string> no_recall = {"/R=N"};
const char MAP_TITLE[] = "DYNAMIC CROSSPOINT DISPLAY SCREEN";
const char INPUT_EDITOR_TITLE[] = "EDIT INPUT ALPHA LABELS";
const char ABOUT_TEXT[] = "QRX71000 SYSTEM CONTROL SOFTWARE";
const char MENU_TITLE[] = "MAIN SYSTEM CONTROL MENU";

// A click on cell (col, row) of the screen that the main menu's key opens (0: the menu itself),
// which shows the title.
struct ClickCase {
    const char* what;
    int key;
    const char* title;
    int col, row;
};

// Opens a screen from the main menu with its key (0: none) and waits until it is up and the
// program rests.
void open_from_menu(Session& s, int key, const char* title)
{
    s.until_text(MENU_TITLE);
    if (key != 0)
        s.key(key).until_text(title);
    s.until_idle();
}

// A key typed on the keyboard; unlike Session::key the script goes on (from the next poll) before
// the program reads it.
void type_ahead(Session& s, int code)
{
    s.check([code](Session&) { pc::push_key(harness::bios_word_for_key(code)); }).passes(1);
}

}  // namespace

// In a window larger than 80 x 25 the terminal reports the pointer beyond the screen; pinned to
// the edge, a click ten rows below the Take button made a take. A press, a release or a move out
// there does nothing; cells (col, row) beyond the screen.
TEST(MouseBeyondTheScreen, AClickThereActsOnNothing)
{
    const ClickCase cases[] = {
        {"map, below Take", '4', MAP_TITLE, 5, 35},
        {"map, right of Menu", '4', MAP_TITLE, 100, 30},
        {"input labels, below F4 Print", '1', INPUT_EDITOR_TITLE, 35, 40},
        {"input labels, below F7 Send", '1', INPUT_EDITOR_TITLE, 56, 40},
        {"main menu, below item 8", 0, MENU_TITLE, 30, 40},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        open_from_menu(s, c.key, c.title);
        std::string before;
        int pointer_col = 0, pointer_row = 0;
        s.check([&](Session& s) {
            before = s.screen_snapshot(1, 24);
            pointer_col = s.pointer_column();
            pointer_row = s.pointer_row();
        });
        int x = (c.col - 1) * 8, y = (c.row - 1) * 8;
        s.mouse_pixels(x, y, false).mouse_pixels(x, y, true).until_idle().mouse_pixels(x, y, false).until_idle();
        s.check([&](Session& s) {
            EXPECT_EQ(s.screen_snapshot(1, 24), before) << s.screen_dump();
            EXPECT_TRUE(s.screen_contains(c.title));
            EXPECT_EQ(s.pointer_column(), pointer_col) << "the pointer moved";
            EXPECT_EQ(s.pointer_row(), pointer_row) << "the pointer moved";
            EXPECT_TRUE(takes_sent(s).empty());
            EXPECT_EQ(s.printer_text(), "");
        });
        EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
    }
}

// A press on the screen whose release comes beyond it ends there: the button is up (keys act at
// once) and the pointer stays on the cell the press selected.
TEST(MouseBeyondTheScreen, AReleaseThereEndsAPressMadeOnTheScreen)
{
    Session s;
    open_from_menu(s, '4', MAP_TITLE);
    s.press(40, 10).until_idle().mouse_pixels(39 * 8, 29 * 8, false).until_idle();
    s.check([](Session& s) {
        EXPECT_EQ(s.pointer_column(), 40);
        EXPECT_EQ(s.pointer_row(), 10);
    });
    ASSERT_EQ(xpoint_test::column_of(24), 40);
    s.key('T').check([](Session& s) {
        ASSERT_EQ(takes_sent(s).size(), 1u);
        EXPECT_EQ(takes_sent(s).back(), sim::take_message(3, 24));  // row 10 is output 4
    });
    EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
}

// A key typed while the button is held waits for the release; meanwhile the program sleeps (it
// spun a core), waking no later than the lost release's bound. A release that never comes ends
// the press a second after the last report that showed the button down, and the key then acts.
TEST(HeldButton, KeysWaitAsleepAndALostReleaseEndsAfterASecond)
{
    for (bool released : {true, false}) {
        SCOPED_TRACE(released ? "the release comes" : "the release is lost");
        Session s;
        open_from_menu(s, '4', MAP_TITLE);
        s.press(40, 10).until_idle();
        type_ahead(s, 'T');
        s.until_idle(100).check([](Session& s) {
            EXPECT_GT(s.wait_allowed_ms(), 0);
            EXPECT_LE(s.wait_allowed_ms(), 1000);
            EXPECT_TRUE(takes_sent(s).empty()) << "the key acted before the press ended";
        });
        if (released)
            s.release();
        else
            s.advance(999).until_idle().check([](Session& s) { EXPECT_TRUE(takes_sent(s).empty()); }).advance(1);
        s.until([&s] { return takes_sent(s).size() == 1; }, 100);
        s.until_idle().check([](Session& s) { EXPECT_EQ(s.wait_allowed_ms(), -1) << "no press is held"; });
        EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
    }
}

// A click that leaves a screen or closes a box acts when its release comes, not at the next key or
// mouse move: the release reaches a sleeping program, and before the program sleeps again the
// screen is gone.
TEST(ClickThatLeaves, ActsBeforeTheProgramSleepsAgain)
{
    const ClickCase cases[] = {
        {"map, Menu on row 24", '4', MAP_TITLE, 78, 24},
        {"map, Menu on row 25", '4', MAP_TITLE, 78, 25},
        {"input labels, ESC", '1', INPUT_EDITOR_TITLE, 77, 24},
        {"input labels, Menu", '1', INPUT_EDITOR_TITLE, 77, 25},
        {"About box", KEY_F1, ABOUT_TEXT, 40, 20},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        open_from_menu(s, c.key, c.title);
        s.press(c.col, c.row).until_idle().release().until_idle().check([&](Session& s) {
            EXPECT_FALSE(s.screen_contains(c.title)) << s.screen_dump();
            EXPECT_TRUE(s.screen_contains(MENU_TITLE));
        });
        EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
    }
}
