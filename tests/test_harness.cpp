// The harness itself: a script step that the program never reaches or never takes must fail the
// test (else every screen test could pass without looking), and the screen reads back as drawn.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/kit/input.h"

using harness::Session;

TEST(Harness, ACheckTheRunNeverReachedFails)
{
    // The Session is built inside the statement, so whatever it reports up to its destruction is
    // caught here; the test passes only if one non-fatal failure holding this text comes out.
    EXPECT_NONFATAL_FAILURE(
        {
            Session s;
            s.check([](Session&) {});
            s.run_function([] {});
        },
        "before the script reached");
}

TEST(Harness, AKeyTheProgramNeverTakesFails)
{
    EXPECT_NONFATAL_FAILURE(
        {
            Session s;
            s.key('a').check([](Session&) {});
            s.run_function([] {
                // Polls the mouse without ever reading a key, so 'a' stays untaken and the check
                // queued behind it cannot run.
                for (;;)
                    left_button_down();
            });
        },
        "without taking key");
}

TEST(Harness, AWaitThatNeverHoldsFails)
{
    EXPECT_NONFATAL_FAILURE(
        {
            Session s;
            s.until([] { return false; }, 20);
            s.run_function([] {
                // The loop has no end of its own: only the limit of 20 passes can stop the wait.
                for (;;)
                    kbhit();
            });
        },
        "did not hold after 20 passes");
}

TEST(Harness, ChecksRunInOrderBetweenTheProgramsPolls)
{
    Session s;
    std::string seen;
    s.check([&](Session& s) { seen += s.text(1, 1, 3) + ","; })
        .key('x')
        .check([&](Session& s) { seen += s.text(1, 1, 3) + ","; })
        .passes(2)
        .check([&](Session& s) { seen += s.text(1, 1, 3); });
    int code = s.run_function([] {
        cputs("one");
        int key;
        // read_key gives 0 while no key is there, so these polls let the first check see "one"
        // before 'x' arrives.
        while ((key = read_key()) == 0) {
        }
        gotoxy(1, 1);
        cputs(key == 'x' ? "two" : "bad");
        // Polls while "two" is still on the screen, so the second check can run before "end"
        // overwrites it.
        for (int i = 0; i < 2; ++i)
            kbhit();
        gotoxy(1, 1);
        cputs("end");
        // Without this last poll the function would return before the third check had seen "end".
        kbhit();
    });
    EXPECT_EQ(code, harness::STILL_RUNNING);
    EXPECT_EQ(seen, "one,two,end");
}

TEST(Harness, ScreenDumpShowsTextCursorAndColourRuns)
{
    Session s;
    s.run_function([] {
        textbackground(BLACK);
        textcolor(LIGHTGRAY);
        clrscr();
        gotoxy(3, 2);
        textbackground(BLUE);
        textcolor(YELLOW);
        cputs("HELLO \xB0");
    });
    std::string dump = s.screen_dump();
    EXPECT_NE(dump.find(" 2 |  HELLO ░ "), std::string::npos) << dump;
    // Runs read first-last:text/background. Seven characters from column 3 end at 9, which leaves
    // the cursor at 10.
    EXPECT_NE(dump.find(" 2 1-2:7/0 3-9:14/1 10-80:7/0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("cursor at 10,2"), std::string::npos) << dump;
    // Columns count screen cells: H is at 3, so the second L is at 6.
    EXPECT_EQ(s.find_text("LO ░"), std::make_pair(6, 2));
}

TEST(Harness, CodePageGlyphsAreDistinctAndRoundTrip)
{
    for (int b = 1; b < 256; ++b) {
        if (b == ' ')
            continue;
        std::string glyph = harness::cp437_to_utf8(uint8_t(b));
        EXPECT_EQ(harness::utf8_length(glyph), 1) << b;
        // Coming back to the same byte also proves the glyphs distinct, since two bytes sharing
        // one could not both return.
        EXPECT_EQ(harness::utf8_to_cp437(glyph), std::string(1, char(b))) << "byte " << b;
    }
    EXPECT_EQ(harness::utf8_to_cp437("╔═░▒█«»é"), "\xC9\xCD\xB0\xB1\xDB\xAE\xAF\x82");
}
