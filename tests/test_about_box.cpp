// The About box over the main menu: its frame, texts, shadow and the free-memory figure; the
// status line running under it; ESC or a released click anywhere closing it; the main menu's
// F1 and title bar opening it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness/harness.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/about_box.h"
#include "shell/dravik7.h"
#include "shell/kit/screen_kit.h"
#include "shell/menu.h"

namespace {

using harness::repeat;
using harness::Session;

// Filled in by the function the session runs and read by the test body afterwards, so the fields
// mean something only once run_function has come back. Until display_about returns, returned stays
// false.
struct AboutRun {
    std::string before;  // every cell, rows 1 to 24
    int cursor_x = 0, cursor_y = 0;
    bool returned = false;
};

// The returned function holds the session by reference and run as a pointer, so both must outlive
// the run_function call that uses it.
std::function<void()> about_over_menu(Session& s, AboutRun* run)
{
    return [&s, run] {
        setup_ports();
        menu_screen();
        // Taken between drawing the menu and opening the box. Row 25 is left out because the clock
        // there changes by itself and would spoil the comparison after closing.
        run->before = s.screen_snapshot(1, 24);
        run->cursor_x = s.cursor_x();
        run->cursor_y = s.cursor_y();
        display_about(10, 5);
        run->returned = true;
    };
}

// Call it after run_function. The returned flag tells a box that closed from a script that ended
// with the box still up, and the snapshot shows that the cells under box and shadow came back.
void expect_closed(const Session& s, const AboutRun& run)
{
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(s.screen_snapshot(1, 24), run.before) << s.screen_dump();
    EXPECT_EQ(s.cursor_x(), run.cursor_x);
    EXPECT_EQ(s.cursor_y(), run.cursor_y);
}

// The frame covers columns 10 to 47 and rows 5 to 13; its shadow is two cells wide at columns 48
// and 49 from row 6, and lies along row 14 from column 12.
void expect_about_box(Session& s)
{
    const std::string side = "│" + std::string(36, ' ') + "│";
    EXPECT_SCREEN_TEXT(s, 10, 5, "┌" + repeat("─", 36) + "┐");
    EXPECT_SCREEN_TEXT(s, 10, 6, "│  QRX71000 SYSTEM CONTROL SOFTWARE  │██");
    // This text fills columns 10 to 32, so the figure starts at column 33. It varies from run to
    // run and is checked separately below.
    EXPECT_SCREEN_TEXT(s, 10, 7, "│  ver 1.00  Free Mem: ");
    EXPECT_SCREEN_TEXT(s, 10, 8, "├" + repeat("─", 36) + "┤██");
    EXPECT_SCREEN_TEXT(s, 10, 9, "│      VORDAL AUTOMATED SYSTEMS      │██");
    for (int row = 10; row <= 12; row++) {
        EXPECT_EQ(s.text(10, row, 1), "│") << row;
        EXPECT_EQ(s.text(47, row, 3), "│██") << row;
        // Centred: the blanks either side differ by at most one.
        std::string inside = s.text(11, row, 36);
        // The inside is 36 cells with a last index of 35: text on indexes 4 to 30 gives left 4 and
        // right 5, which passes.
        size_t left = inside.find_first_not_of(' '), right = 35 - inside.find_last_not_of(' ');
        EXPECT_NE(left, std::string::npos) << "a maker line on row " << row;
        // Both counts are unsigned, so the smaller is taken from the larger; a plain difference
        // could wrap to a huge value.
        EXPECT_LE(left > right ? left - right : right - left, 1u) << inside;
    }
    EXPECT_SCREEN_TEXT(s, 10, 13, "└" + repeat("─", 36) + "┘██");
    EXPECT_SCREEN_TEXT(s, 12, 14, repeat("█", 38));
    EXPECT_TRUE(s.colours_are(10, 5, 38, LIGHTGRAY, BLUE));
    EXPECT_TRUE(s.colours_are(13, 6, 32, WHITE, BLUE));
    EXPECT_TRUE(s.colours_are(11, 7, 10, LIGHTGRAY, BLUE));
    EXPECT_TRUE(s.colours_are(23, 7, 10, YELLOW, BLUE));
    EXPECT_TRUE(s.colours_are(17, 9, 24, WHITE, BLUE));
    EXPECT_TRUE(s.colours_are(11, 10, 36, LIGHTGRAY, BLUE));
    EXPECT_EQ(s.cell(48, 6).fg, BLACK);
    EXPECT_EQ(s.cell(30, 14).fg, BLACK);

    // The figure: the full decimal number of free bytes, whatever its size, inside the frame.
    std::string figure = s.text(33, 7, 14);
    // The index of the first non-digit is also the count of digits: six digits leave eight blanks
    // to find in the 14 cells before the border.
    size_t digits = figure.find_first_not_of("0123456789");
    ASSERT_GT(digits, 0u) << figure;
    // A figure held in 16 bits could not pass this.
    EXPECT_GT(std::strtoull(figure.c_str(), nullptr, 10), 65535ull);
    EXPECT_EQ(figure.substr(digits), std::string(14 - digits, ' '));
}

TEST(AboutBox, ShowsItsBoxOverTheMenuWhileTheStatusLineRunsAndClosesOnEscape)
{
    Session s;
    AboutRun run;
    std::string clock;
    s.passes(2)
        .check([&](Session& s) {
            // The same check runs again after Enter and a space, which must leave the box open.
            expect_about_box(s);
            clock = s.text(3, 25, 24);
        })
        .advance(1000)
        .passes(2)
        .check([&](Session& s) { EXPECT_NE(s.text(3, 25, 24), clock) << "the tick draws the clock"; })
        .key(13)
        .key(' ')
        .passes(2)
        .check(expect_about_box)
        .key(27);
    EXPECT_EQ(s.run_function(about_over_menu(s, &run)), harness::STILL_RUNNING);
    expect_closed(s, run);
}

TEST(AboutBox, AClickAnywhereClosesItOnceTheButtonIsUp)
{
    Session s;
    AboutRun run;
    // The press lands outside the box and is held for five passes with the box still whole; only
    // the release may close it.
    s.passes(2).press(70, 22).passes(5).check(expect_about_box).release().passes(1);
    EXPECT_EQ(s.run_function(about_over_menu(s, &run)), harness::STILL_RUNNING);
    expect_closed(s, run);
}

TEST(AboutBox, OpensFromTheMainMenuByF1AndByTheTitleBar)
{
    for (bool by_click : {false, true}) {
        SCOPED_TRACE(by_click ? "title bar" : "F1");
        Session s;
        std::string rows;
        s.passes(2).check([&](Session& s) { rows = s.screen_snapshot(1, 24); });
        if (by_click)
            s.press(30, 3)
                .passes(3)
                .check([](Session& s) {
                    // The blanks and the frame's right edge are part of the text sought, so the
                    // name standing elsewhere on the screen would not count as an open box.
                    EXPECT_FALSE(s.screen_contains("VORDAL AUTOMATED SYSTEMS      │"))
                        << "not before the release";
                })
                .release();
        else
            s.key(187);
        s.until([&] { return s.screen_contains("QRX71000 SYSTEM CONTROL SOFTWARE"); })
            .check(expect_about_box)
            .key(27)
            .passes(2)
            .check([&](Session& s) { EXPECT_EQ(s.screen_snapshot(1, 24), rows); });
        // This goes through the program's own start, so the menu itself has to open the box,
        // unlike the tests above that call display_about directly.
        EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
    }
}

}  // namespace
