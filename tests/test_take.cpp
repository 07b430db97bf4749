// The road of a take: T sends the take message and changes nothing; the controller's report sets
// the map and redraws that output's row when it is on the page shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/picture.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "sim/wire.h"
#include "xpoint/xpoint.h"
#include "xpoint_test.h"

namespace {

using harness::Session;
using namespace xpoint_test;

using harness::changed_rows;

TEST(SendTake, WritesTheSevenBytesAndNothingElse)
{
    const struct {
        int output, input;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, 255, {0xFE, 0x00, 0x00, 0x7F, 0x01, 0x7F, 0xFF}},
        {255, 0, {0xFE, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0xFF}},
        {37, 200, {0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF}},
    };
    for (const auto& c : cases) {
        Session s;
        outputs[c.output] = 7;
        s.run_function([&] {
            setup_ports();
            send_take(c.output, c.input);
        });
        EXPECT_EQ(s.line_out(), c.bytes) << "send_take(" << c.output << ", " << c.input << ")";
        EXPECT_EQ(outputs[c.output], 7);  // only the controller's report changes the map
    }
}

TEST(TakeKey, OnlyAsksTheController)
{
    Session s;
    outputs[1] = 50;
    std::string before;
    s.key(KEY_DOWN).key(KEY_RIGHT).check([&](Session& s) { before = s.screen_snapshot(); });
    s.key('T').passes(3).check([&](Session& s) {
        EXPECT_EQ(takes_sent(s), std::vector<std::vector<uint8_t>>{sim::take_message(1, 1)});
        EXPECT_EQ(outputs[1], 50);
        EXPECT_EQ(s.screen_snapshot(), before) << s.screen_dump();
    });
    run_map(s);
}

// A take report arriving while the display shows the given pages.
struct ReportCase {
    const char* what;
    int tabs, pgdns;  // input pages and output pages turned first
    uint8_t output, input;
    int row;       // the row redrawn, 0 for none
    int x_column;  // where the new mark stands on it, 0 for none
};

const ReportCase report_cases[] = {
    {"both on the first page", 0, 0, 3, 40, 10, 58},
    {"group edge", 0, 0, 0, 9, 7, 24},
    {"output 37 to input 200 on pages 180 and 32", 3, 2, 37, 200, 12, 36},
    {"input 130 on page 120", 2, 0, 5, 130, 12, 25},
    {"last input page, input 255", 4, 0, 15, 255, 22, 30},
    {"input left of the page", 1, 0, 2, 59, 9, 0},
    {"input right of the page", 0, 0, 2, 60, 9, 0},
    {"output above the page", 0, 1, 15, 20, 0, 0},
    {"output below the page", 0, 0, 16, 20, 0, 0},
    {"output 255 on page 0", 0, 0, 255, 0, 0, 0},
};

TEST(TakeReport, RedrawsItsRowOnlyWhenTheOutputIsOnThePage)
{
    for (const ReportCase& c : report_cases) {
        SCOPED_TRACE(c.what);
        Session s;
        // Every output of the page starts with a mark somewhere, so that erasing shows.
        for (int o = 0; o < 256; o++)
            outputs[o] = uint8_t(o);
        int shown = c.tabs * 60 + 5;
        outputs[c.output] = uint8_t(shown == c.input ? shown + 1 : shown);
        for (int k = 0; k < c.tabs; k++)
            s.key(KEY_TAB);
        for (int k = 0; k < c.pgdns; k++)
            s.key(KEY_PGDN);
        std::string before;
        s.key(KEY_RIGHT).key(KEY_DOWN).check([&](Session& s) { before = s.screen_snapshot(); });
        s.line_in(sim::take_message(c.output, c.input));
        s.until([&] { return outputs[c.output] == c.input; }).passes(2);
        s.check([&](Session& s) {
            std::string after = s.screen_snapshot();
            EXPECT_EQ(changed_rows(before, after), c.row ? std::vector<int>{c.row} : std::vector<int>{})
                << s.screen_dump();
            if (c.row) {
                EXPECT_EQ(s.text(14, c.row, 65), grid_row(c.x_column));
                for (int col = 14; col <= 78; col++) {
                    int fg = col == c.x_column ? LIGHTGREEN : LIGHTGRAY;
                    EXPECT_TRUE(s.colours_are(col, c.row, 1, fg, BLUE)) << "column " << col;
                }
            }
            EXPECT_EQ(s.cursor_x(), 15);  // the cursor stays where the operator left it
            EXPECT_EQ(s.cursor_y(), 8);
        });
        run_map(s);
    }
}

TEST(TakeReport, FromAnotherPanelOffTheMapChangesNoScreen)
{
    Session s;
    std::string before;
    s.passes(3).check([&](Session& s) { before = s.screen_snapshot(); });
    s.line_in(sim::take_message(0, 77)).until([] { return outputs[0] == 77; }).passes(2);
    s.check([&](Session& s) {
        // The status line's clock may tick; the rest stays as it was.
        std::vector<int> rows = changed_rows(before, s.screen_snapshot());
        EXPECT_TRUE(rows.empty() || rows == std::vector<int>{25}) << s.screen_dump();
    });
    EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
}

TEST(TakeRoad, FromTheMenuThroughTheControllersReportToTheMark)
{
    Session s;
    s.key('4').until_text("DYNAMIC CROSSPOINT DISPLAY SCREEN");
    s.key(KEY_RIGHT).key(KEY_RIGHT).key(KEY_DOWN).key('T');
    s.check([](Session& s) {
        EXPECT_EQ(takes_sent(s), std::vector<std::vector<uint8_t>>{sim::take_message(1, 2)});
        EXPECT_EQ(s.text(14, 8, 65), grid_row(14));  // still routed to input 0
    });
    s.line_in(sim::take_message(1, 2)).until([] { return outputs[1] == 2; }).passes(1);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(14, 8, 65), grid_row(16));
        EXPECT_EQ(s.text(14, 7, 65), grid_row(14));
    });
    EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
}

}  // namespace
