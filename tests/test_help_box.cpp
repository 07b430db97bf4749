// The help viewer: its cyan box with the file's text, how the text is laid out (CR and LF obeyed,
// every other byte one cell, the last 16 rows of a long text, never more than 1023 characters),
// closing by ESC or the "ESC" field, the missing-file box, and the link serviced meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/help_box.h"
#include "shell/kit/screen_kit.h"
#include "shell/menu.h"
#include "sim/wire.h"
#include "xpoint_test.h"

namespace {

using harness::repeat;
using harness::Session;

// The main menu, then the help box over it; what the screen and cursor were before is kept.
struct HelpRun {
    std::string before;  // every cell, rows 1 to 24
    int cursor_x = 0, cursor_y = 0;
    int result = -1;
    int16_t screen_after = -1;
};

std::function<void()> help_over_menu(Session& s, HelpRun* run, const char* file = "xpoint.hlp")
{
    return [&s, run, file] {
        setup_ports();
        menu_screen();
        screen_active = SCREEN_XPOINT_MAP;  // a caller's own screen, to come back
        run->before = s.screen_snapshot(1, 24);
        run->cursor_x = s.cursor_x();
        run->cursor_y = s.cursor_y();
        run->result = display_help(10, 3, file);
        run->screen_after = screen_active;
        wait_for_release();  // a press that closed the box comes up here
    };
}

void expect_closed(const Session& s, const HelpRun& run)
{
    EXPECT_EQ(s.screen_snapshot(1, 24), run.before) << s.screen_dump();
    EXPECT_EQ(s.cursor_x(), run.cursor_x);
    EXPECT_EQ(s.cursor_y(), run.cursor_y);
    EXPECT_EQ(s.cursor_shape(), 2);
    EXPECT_EQ(run.screen_after, SCREEN_XPOINT_MAP);
}

// The text area: columns 12 to 69, rows 4 to 19.
std::string area_row(const Session& s, int k)
{
    return s.text(12, 4 + k, 58);
}

std::string padded(const std::string& text)
{
    return text + std::string(size_t(58 - harness::utf8_length(text)), ' ');
}

TEST(HelpBox, ShowsTheFileInItsFrameWithShadowAndClosesOnEscape)
{
    Session s;
    HelpRun run;
    s.passes(2)
        .check([](Session& s) {
            EXPECT_SCREEN_TEXT(s, 10, 3, "╔═════[ QRX System Control Help Screen ]════════════[ ESC ]═╗");
            for (int row = 4; row <= 19; row++)
                EXPECT_EQ(s.text(10, row, 2), "║ ") << row;
            EXPECT_SCREEN_TEXT(s, 70, 4, "║██");
            EXPECT_SCREEN_TEXT(s, 10, 20, "╚" + repeat("═", 59) + "╝██");
            EXPECT_SCREEN_TEXT(s, 12, 21, repeat("█", 61));
            EXPECT_EQ(s.text(73, 4, 1), "░") << "nothing beyond the shadow";
            EXPECT_TRUE(s.colours_are(10, 3, 8, WHITE, CYAN));
            EXPECT_TRUE(s.colours_are(18, 3, 30, RED, CYAN));
            EXPECT_TRUE(s.colours_are(64, 3, 3, RED, CYAN));
            EXPECT_TRUE(s.colours_are(10, 20, 61, WHITE, CYAN));
            EXPECT_EQ(s.cell(71, 10).fg, BLACK);
            EXPECT_EQ(s.cell(40, 21).fg, BLACK);
            EXPECT_EQ(area_row(s, 0), padded("DYNAMIC CROSSPOINT DISPLAY"));
            EXPECT_TRUE(s.colours_are(12, 4, 26, YELLOW, CYAN));
            EXPECT_EQ(s.cursor_shape(), 0);
            EXPECT_EQ(screen_active, SCREEN_HELP);
        })
        .key(13)
        .key('x')
        .passes(2)
        .check([](Session& s) { EXPECT_TRUE(s.screen_contains("QRX System Control Help Screen")); })
        .key(27);
    EXPECT_EQ(s.run_function(help_over_menu(s, &run)), harness::STILL_RUNNING);
    expect_closed(s, run);
    EXPECT_EQ(run.result, 0);
}

TEST(HelpBox, OnlyAPressOnTheEscFieldClosesIt)
{
    // Columns 63 to 67 of row 3 close it; the cells beside them do nothing.
    for (int column : {63, 67}) {
        SCOPED_TRACE(column);
        Session s;
        HelpRun run;
        s.passes(2).click(62, 3).click(68, 3).click(65, 4).passes(2).check(
            [](Session& s) { EXPECT_TRUE(s.screen_contains("QRX System Control Help Screen")); });
        s.press(column, 3).release();
        EXPECT_EQ(s.run_function(help_over_menu(s, &run)), harness::STILL_RUNNING);
        expect_closed(s, run);
    }
}

TEST(HelpBox, AMissingFileShowsTheFileErrorBoxAndReturns99)
{
    Session s;
    s.remove_file("xpoint.hlp");
    HelpRun run;
    s.passes(2)
        .check([](Session& s) {
            EXPECT_SCREEN_TEXT(s, 43, 14, "╔════════[    FILE ERROR   ]════════╗");
            EXPECT_SCREEN_TEXT(s, 45, 15, " Unable To Open QRX Help File   ");
            EXPECT_FALSE(s.screen_contains("QRX System Control Help Screen"));
        })
        .key(27);
    EXPECT_EQ(s.run_function(help_over_menu(s, &run)), harness::STILL_RUNNING);
    EXPECT_EQ(run.result, HELP_FILE_MISSING);
    EXPECT_EQ(s.screen_snapshot(1, 24), run.before);
    EXPECT_EQ(s.cursor_x(), run.cursor_x);
    EXPECT_EQ(s.cursor_y(), run.cursor_y);
    EXPECT_EQ(s.cursor_shape(), 2);
    EXPECT_EQ(run.screen_after, SCREEN_XPOINT_MAP);
}

std::string lines(int from, int to)
{
    std::string text;
    for (int k = from; k <= to; k++)
        text += "line " + std::to_string(k) + "\r\n";
    return text;
}

// What the text area shows for a help file, row by row (a row not listed is blank).
TEST(HelpBox, TheTextIsShownLiterallyWithOnlyCarriageReturnAndLineFeedObeyed)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> rows;
    } cases[] = {
        {"percent signs and backslashes are text", "100% %s %d \\n\r\n", {"100% %s %d \\n"}},
        {"a line feed goes down without returning", "ab\ncd\r\nef", {"ab", "  cd", "ef"}},
        {"a carriage return alone writes over the line", "abcdef\rXY", {"XYcdef"}},
        {"a line of 58 wraps at once, so its CR LF leaves a blank row",
         std::string(58, 'w') + "\r\nnext",
         {std::string(58, 'w'), "", "next"}},
        {"control characters are one cell each",
         std::string("a\x07"
                     "b\x08"
                     "c\tde\x1b[2Jf\x00g\x1a",
                     16),
         {"a•b◘c○de←[2Jf g→"}},
        {"a byte 0xFF ends the text", "shown\xFFhidden", {"shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.write_file("test.hlp", c.file);
        HelpRun run;
        s.passes(2)
            .check([&](Session& s) {
                for (int k = 0; k < 16; k++)
                    EXPECT_EQ(area_row(s, k), padded(size_t(k) < c.rows.size() ? c.rows[size_t(k)] : ""))
                        << "row " << k;
                EXPECT_SCREEN_TEXT(s, 70, 4, "║██");
            })
            .key(27);
        EXPECT_EQ(s.run_function(help_over_menu(s, &run, "test.hlp")), harness::STILL_RUNNING);
        expect_closed(s, run);
    }
}

TEST(HelpBox, ALongTextLeavesItsLast16RowsAndNothingPastTheFirst1023Characters)
{
    struct Case {
        const char* what;
        std::string file;
        int first_line;  // shown on row 0; rows hold "line N" in turn
        int rows;
    } cases[] = {
        {"20 lines", lines(1, 20), 6, 15},  // the last CR LF scrolls a blank row in
        {"20 lines, the last without CR LF", lines(1, 19) + "line 20", 5, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.write_file("long.hlp", c.file);
        HelpRun run;
        s.passes(2)
            .check([&](Session& s) {
                for (int k = 0; k < c.rows; k++)
                    EXPECT_EQ(area_row(s, k), padded("line " + std::to_string(c.first_line + k)));
                for (int k = c.rows; k < 16; k++)
                    EXPECT_EQ(area_row(s, k), padded(""));
                // A row scrolled in blank takes the text's colour, as the console gives it.
                EXPECT_TRUE(s.colours_are(12, 19, 58, YELLOW, CYAN));
            })
            .key(27);
        EXPECT_EQ(s.run_function(help_over_menu(s, &run, "long.hlp")), harness::STILL_RUNNING);
        expect_closed(s, run);
    }

    // 1023 characters fill 17 rows and 37 columns of the 18th: the area keeps the last 16 rows,
    // and the 1024th character and after never show.
    Session s;
    std::string file;
    for (int k = 0; k < 1023; k++)
        file += char('a' + (k / 58) % 26);
    file += std::string(500, 'Z');
    s.write_file("big.hlp", file);
    HelpRun run;
    s.passes(2)
        .check([&](Session& s) {
            EXPECT_FALSE(s.screen_contains("Z"));
            EXPECT_EQ(area_row(s, 0), std::string(58, 'c'));  // rows a and b scrolled away
            EXPECT_EQ(area_row(s, 14), std::string(58, 'q'));
            EXPECT_EQ(area_row(s, 15), padded(std::string(1023 - 17 * 58, 'r')));
        })
        .key(27);
    EXPECT_EQ(s.run_function(help_over_menu(s, &run, "big.hlp")), harness::STILL_RUNNING);
    expect_closed(s, run);
}

// While the box is up the controller's messages are applied at once and the heartbeat goes on
// (row 25 left alone); the viewer returns the last pump result above 1.
TEST(HelpBox, TheLinkIsServicedAndTheLastNotableReceiveResultReturned)
{
    Session s;
    HelpRun run;
    std::string row25;
    std::vector<uint8_t> buttons;
    {
        sim::FrameWriter w(sim::BUTTONS);
        for (int output = 0; output < 256; output++)
            w.pair(uint8_t(output % 64));
        for (int entry = 0; entry < 64 * 64; entry++)
            w.pair(uint8_t(7));
        buttons = w.finish();
    }
    s.passes(2)
        .check([&](Session& s) {
            row25 = s.row_text(25);
            s.clear_line_out();
        })
        .line_in(sim::take_message(3, 44))
        .until([] { return outputs[3] == 44; })
        .advance(1000)
        .passes(2)
        .advance(1000)
        .passes(2)
        .check([&](Session& s) {
            EXPECT_EQ(s.row_text(25), row25) << "the status line stays as it was";
            EXPECT_GE(harness::count_of(s.line_out(), sim::MAP_REQUEST), 2) << "the heartbeat runs";
        });
    for (size_t at = 0; at < buttons.size(); at += 1000)
        s.line_in(std::vector<uint8_t>(buttons.begin() + long(at),
                                       buttons.begin() + long(std::min(buttons.size(), at + 1000))));
    s.until([] { return button_tables[4095] == 7; })
        .line_in(sim::take_message(4, 45))
        .until([] { return outputs[4] == 45; })
        .key(27);
    EXPECT_EQ(s.run_function(help_over_menu(s, &run)), harness::STILL_RUNNING);
    EXPECT_EQ(run.result, RX_BUTTONS);
    expect_closed(s, run);
}

// Over the crosspoint display: F1 and the Help button open xpoint.hlp; a take reported while the
// box was up shows once it has closed, and the cursor is back on the selection. New button tables
// while F1's box was up redraw the grid.
TEST(HelpBox, OverTheCrosspointDisplayTheGridShowsTheCurrentMapAfterwards)
{
    struct Case {
        const char* what;
        bool by_button;
        bool new_buttons;
    } cases[] = {
        {"F1", false, false},
        {"the Help button", true, false},
        {"F1, button tables while it was up", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        xpoint_test::name_channels();
        s.key(KEY_RIGHT).key(KEY_RIGHT).key(KEY_DOWN);
        if (c.by_button)
            s.press(51, 25).release();
        else
            s.key(KEY_F1);
        s.until([&] { return s.screen_contains("QRX System Control Help Screen"); })
            .check([](Session& s) { EXPECT_SCREEN_TEXT(s, 12, 4, "DYNAMIC CROSSPOINT DISPLAY"); })
            .line_in(sim::take_message(3, 5))
            .until([] { return outputs[3] == 5; });
        if (c.new_buttons) {
            sim::FrameWriter w(sim::BUTTONS);
            for (int entry = 0; entry < 256 + 64 * 64; entry++)
                w.pair(0);
            std::vector<uint8_t> frame = w.finish();
            for (size_t at = 0; at < frame.size(); at += 1000)
                s.line_in(std::vector<uint8_t>(frame.begin() + long(at),
                                               frame.begin() + long(std::min(frame.size(), at + 1000))));
            s.until([] { return button_tables[1] == 0; });
        }
        s.key(KEY_ESC).passes(2).check([](Session& s) {
            EXPECT_FALSE(s.screen_contains("QRX System Control Help Screen"));
            EXPECT_EQ(s.text(14, 10, 65), xpoint_test::grid_row(xpoint_test::column_of(5)));
            EXPECT_EQ(s.text(14, 7, 65), xpoint_test::grid_row(14));
            EXPECT_EQ(s.cursor_x(), 16);
            EXPECT_EQ(s.cursor_y(), 8);
            EXPECT_EQ(s.text(3, 4, 8), "Cam 003 ");
            EXPECT_EQ(s.text(3, 5, 8), "Mon 002 ");
            EXPECT_EQ(screen_active, SCREEN_XPOINT_MAP);
        });
        // T takes the selection the cursor still shows.
        s.key('T').check(
            [](Session& s) { EXPECT_EQ(xpoint_test::takes_sent(s).back(), sim::take_message(1, 2)); });
        EXPECT_EQ(xpoint_test::run_map(s), harness::STILL_RUNNING);
    }
}

}  // namespace
