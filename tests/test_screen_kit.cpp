// The screen kit: key and click tables with their order and groups, the wait for a held button
// that keeps the link running on every screen, and the one writer that draws a label's every
// character as one cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"
#include "sim/wire.h"
#include "xpoint_test.h"

using harness::Session;

namespace {

struct probe {
    int16_t run = 1;
    std::string log;
};

const screen_key<probe> probe_keys[] = {
    {'a', [](probe& p) { p.log += "a"; }},
    {'0', '9', [](probe& p, int key) { p.log += char(key); }},
    {'5', [](probe& p) { p.log += "never"; }},  // the range above comes first
    {KEY_ESC, [](probe& p) { p.run = 0; }},
};

// Group 0: A inside B, A first; group 1: C over the lower right, acting on the release.
const click_region<probe> probe_regions[] = {
    {0, 80, 0, 80, [](probe& p) { p.log += "A"; }},
    {0, 160, 0, 160, [](probe& p) { p.log += "B"; }},
    {40, PIXEL_END, 40, PIXEL_END, nullptr, [](probe& p) { p.log += "C"; }, 1},
};

const screen_def<probe> probe_screen = {probe_keys, probe_regions, PASS_ALL};

}  // namespace

TEST(ScreenKit, KeysTakeTheFirstMatchAndRegionsOneAPerGroup)
{
    Session s;
    probe p;
    auto log_is = [&](const std::string& expected) {
        return [&p, expected](Session& s) { EXPECT_EQ(p.log, expected) << s.screen_dump(); };
    };
    s.keys("a5z").check(log_is("a5"));
    // Cell (7, 7) is pixel (48, 48): A on the press, not B; C once the button is up.
    s.press(7, 7).passes(5).check(log_is("a5A")).release().passes(1).check(log_is("a5AC"));
    s.press(16, 16).release().passes(1).check(log_is("a5ACBC"));
    s.press(30, 3).release().passes(1).check(log_is("a5ACBC"));  // in no region
    s.press(40, 20).release().passes(1).check(log_is("a5ACBCC"));
    s.key(KEY_ESC);
    s.run_function([&] { run_screen(probe_screen, p, p.run); });
    EXPECT_EQ(p.run, 0);
    EXPECT_EQ(p.log, "a5ACBCC");
}

// While a mouse button is held the screens wait for its release; the receive parser and the
// server-file pump go on meanwhile, so take reports and the server's requests are not held up.
TEST(HeldButton, TheLinkAndTheServerRequestsKeepRunning)
{
    struct Case {
        const char* what;
        bool open_map;
        int col, row;  // where the button is held
    } cases[] = {
        {"main menu, title bar", false, 10, 3},
        {"main menu, item 4", false, 30, 12},
        {"crosspoint display, blank button", true, 20, 24},
        {"crosspoint display, grid", true, 40, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.until_text("MAIN SYSTEM CONTROL MENU");
        if (c.open_map)
            s.key('4').until([] { return screen_active == SCREEN_XPOINT_MAP; });
        s.press(c.col, c.row).passes(3);
        s.line_in(sim::take_message(5, 130)).until([] { return outputs[5] == 130; }, 200);
        s.check([](Session& s) { s.write_file("xpt00001.wcf", std::string("\x09\x03", 2)); });
        s.until([&] { return !s.file_exists("xpt00001.wcf"); }, 200).check([](Session& s) {
            EXPECT_EQ(xpoint_test::takes_sent(s).back(), sim::take_message(3, 9));
        });
        s.release().passes(3);
        EXPECT_EQ(s.run({"/R=N", "/N=Y"}), harness::STILL_RUNNING);
    }
}

// A label is 8 cells whatever it holds: CR, LF and BEL show as their glyphs in their own cells,
// and nothing after a terminator shows.
TEST(LabelWriter, EveryCharacterIsOneCell)
{
    Session s;
    xpoint_test::name_channels();
    std::memcpy(input_alphas[0], "A\rB\nC\aDE", 9);
    std::memcpy(output_alphas[0], "XY\0ZZZZZ", 9);
    std::memcpy(input_alphas[1], "\x01\x02\x1B[2J\x7F", 8);
    std::string row6, row7;
    s.check([&](Session& s) {
        EXPECT_EQ(s.text(2, 4, 10), "│A♪B◙C•DE│") << s.screen_dump();
        EXPECT_EQ(s.text(2, 5, 10), "│XY      │");
        EXPECT_EQ(s.text(2, 6, 10), "└────────┘");
        EXPECT_TRUE(s.colours_are(3, 4, 8, YELLOW, BLUE));
        row6 = s.row_text(6);
        row7 = s.row_text(7);
    });
    s.key(KEY_RIGHT).check([&](Session& s) {
        EXPECT_EQ(s.text(2, 4, 10), "│☺☻←[2J⌂ │") << s.screen_dump();
        EXPECT_EQ(s.row_text(6), row6);
        EXPECT_EQ(s.row_text(7), row7);
        EXPECT_EQ(s.cursor_x(), 15);
        EXPECT_EQ(s.cursor_y(), 7);
    });
    xpoint_test::run_map(s);
}

TEST(TextWriter, StopsAtTheScreenEdgeWithoutScrolling)
{
    Session s;
    s.run_function([&] {
        textbackground(BLACK);
        clrscr();
        put_text_at(1, 1, WHITE, BLACK, "top");
        put_text_at(75, 25, YELLOW, BLUE, "0123456789");
        EXPECT_EQ(s.text(1, 1, 3), "top") << "nothing scrolled";
        EXPECT_EQ(s.text(75, 25, 6), "012345");
        EXPECT_TRUE(s.colours_are(75, 25, 6, YELLOW, BLUE));
        put_text_field(10, 10, WHITE, RED, "ab\ncd", 8);
        EXPECT_EQ(s.text(10, 10, 9), "ab◙cd    ");
        EXPECT_EQ(s.cursor_x(), 18);
        EXPECT_EQ(s.cursor_y(), 10);
    });
}
