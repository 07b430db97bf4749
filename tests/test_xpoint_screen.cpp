// The crosspoint display as the operator sees it: the picture of every input page, the column
// rule, paging, the cursor keys, the mouse regions and the labels under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/messages.h"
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

using harness::Picture;

// The text that differs between the input pages. The two lists are drawn by their own length, so a
// page with fewer groups lists fewer entries, but neither may hold more than the seven columns the
// drawing code knows.
struct PageHeader {
    int in_page;
    const char* ruler;
    std::vector<const char*> numbers;      // at columns 14, 24, 35, 46, 57, 68, 76
    std::vector<const char*> last_digits;  // at columns 14, 24, 35, 46, 57, 68
};

// Looked up by in_page / 60, so the entries must stay in page order with no gap. On the last page
// the digits cover 9 + 7 = 16 columns, for inputs 240 to 255. The digits count from one while
// in_page counts from zero: offset 0 on the first page is under the digit 1.
const PageHeader page_headers[] = {
    {0,
     "┌  ───────┐   ───────┐   ───────┐   ───────┐   ───────┐   ────    ┐░",
     {"1", "10", "20", "30", "40", "50", "60"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {60,
     "┌   ──────┐   ───────┐   ───────┐   ───────┐    ──────┐    ───    ┐░",
     {"60", "70", "80", "90", "100", "110", "120"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {120,
     "┌    ─────┐    ──────┐    ──────┐    ──────┐    ──────┐    ───    ┐░",
     {"120", "130", "140", "150", "160", "170", "180"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {180,
     "┌    ─────┐    ──────┐    ──────┐    ──────┐    ──────┐    ───    ┐░",
     {"180", "190", "200", "210", "220", "230", "240"},
     {"123456789", "0123456789", "0123456789", "0123456789", "0123456789", "01234567890"}},
    {240,
     "┌    ─────┐    ──────┬──────────┬──────────┬──────────┬───────────┐░",
     {"240", "250"},
     {"123456789", "0123456"}},
};

// The map used for the pictures: marks at both ends of every group on the first page, at the
// ends of page 60 and of the last page, and outputs whose input lies on no shown page.
const uint8_t picture_map[16] = {0, 8, 9, 18, 19, 28, 29, 38, 39, 48, 49, 59, 60, 119, 240, 255};

// Builds the picture in layers, from the background up, each put covering what lies under it, so
// the order of the puts matters. It holds for the first output page with the selection on the
// page's first crosspoint; the caller must bring the screen to that state.
Picture expected_picture(int in_page)
{
    Picture p;
    const std::string shade80 = harness::repeat("░", 80);
    p.put(1, 1, LIGHTGRAY, BLUE, shade80);
    p.put(1, 2, LIGHTGRAY, BLUE, shade80);
    // The shade stays at column 1 only; the blanks clear the rest of the row for the labels box
    // and the grid's head.
    for (int row = 3; row <= 6; row++)
        p.put(1, row, LIGHTGRAY, BLUE, "░" + std::string(79, ' '));
    p.put(30, 1, WHITE, BLUE, " DYNAMIC CROSSPOINT DISPLAY SCREEN ");

    // From column 13 this puts the separators at columns 13, 23, 34, 45, 56, 67 and 79, the same
    // columns the ruler and the dashes below leave for them.
    p.put(13, 4, LIGHTGRAY, BLUE, "│         │          │          │          │          │           │░");
    p.put(13, 5, LIGHTGRAY, BLUE, "│         │          │          │          │          │           │░");
    p.put(13, 6, LIGHTGRAY, BLUE, "├─────────┴──────────┴──────────┴──────────┴──────────┴───────────┤░");
    // Rows 7 to 22 are the sixteen outputs of a page. The dashes, 9 + 10 + 10 + 10 + 10 + 11, make
    // the 60 inputs; on the last page they are still drawn past input 255.
    for (int row = 7; row <= 22; row++)
        p.put(1, row, LIGHTGRAY, BLUE,
              "░           │--------- ---------- ---------- ---------- ---------- -----------│░");
    p.put(1, 23, LIGHTGRAY, BLUE,
          "░           └─────────────────────────────────────────────────────────────────┘░");

    const PageHeader& header = page_headers[in_page / 60];
    p.put(13, 3, LIGHTGRAY, BLUE, header.ruler);
    const int number_columns[] = {14, 24, 35, 46, 57, 68, 76};
    // Goes by the list's length: the last page has two numbers, so columns 35 and beyond keep the
    // plain ruler.
    for (size_t k = 0; k < header.numbers.size(); k++)
        p.put(number_columns[k], 3, LIGHTGRAY, BLUE, header.numbers[k]);
    for (size_t k = 0; k < header.last_digits.size(); k++)
        p.put(number_columns[k], 5, LIGHTCYAN, BLUE, header.last_digits[k]);

    // Names are counted from one, so output 0 is "Out 01" on row 7 and output 15 is "Out 16" on
    // row 22.
    for (int k = 0; k < 16; k++) {
        char out[16];
        std::snprintf(out, sizeof out, "Out %02d", k + 1);
        p.put(5, 7 + k, WHITE, BLUE, out);
    }
    p.put(2, 2, LIGHTGRAY, BLUE, "User Alphas");
    p.put(2, 3, LIGHTGRAY, BLUE, "┌────────┐");
    p.put(2, 4, LIGHTGRAY, BLUE, "│        │");
    p.put(2, 5, LIGHTGRAY, BLUE, "│        │");
    p.put(2, 6, LIGHTGRAY, BLUE, "└────────┘");

    // Row k shows output k's input if that input lies on this page. On page 60 the map's 60 gives
    // offset 0 and 119 gives 59, both marked, while 59 gives -1 and 240 gives 180, both left as
    // dashes. The subtraction is done in int, so an input below the page comes out negative and
    // does not wrap.
    for (int k = 0; k < 16; k++) {
        int d = picture_map[k] - in_page;
        if (d >= 0 && d <= 59)
            p.put(column_of(d), 7 + k, LIGHTGREEN, BLUE, "X");
    }
    // The selection begins at the page's first input and output 0, and the box shows those labels.
    p.put(3, 4, YELLOW, BLUE, input_label(in_page));
    p.put(3, 5, YELLOW, BLUE, output_label(0));

    p.put(1, 24, DARKGRAY, LIGHTGRAY,
          "             │            │           │         │     │             │     │     ");
    // One character shorter than the row above: it ends at column 79 and leaves the bottom right
    // corner out.
    p.put(1, 25, DARKGRAY, LIGHTGRAY,
          "             │            │           │         │     │             │     │    ");
    // Each entry puts its key on row 24 and its caption on row 25. The blank entries count too:
    // their spaces carry the red of a key on row 24.
    const struct {
        int col;
        const char* caption;
        const char* key;
    } bar[] = {
        {2, "Take Xpoint", "(T)ake"}, {15, "           ", "         "},
        {28, "Input Page", "TAB"},    {40, "Outs -/+", "Pg Up/Dn"},
        {50, "Help", "F1"},           {56, "            ", "  "},
        {70, "Move", "→←↑↓"},         {76, "Menu", "ESC"},
    };
    for (const auto& b : bar) {
        p.put(b.col, 25, DARKGRAY, LIGHTGRAY, b.caption);
        p.put(b.col, 24, RED, LIGHTGRAY, b.key);
    }
    return p;
}

// The parameter is the page's first input, a multiple of 60.
class PictureOfInputPage : public testing::TestWithParam<int> {};

TEST_P(PictureOfInputPage, EveryCellInPlaceAndColour)
{
    // The Session's steps are queued here and played when run_map runs, so the channel names and
    // the map are in place before the screen is first drawn.
    const int in_page = GetParam();
    Session s;
    name_channels();
    std::memcpy(outputs, picture_map, sizeof picture_map);
    // One TAB turns one page: page 240 takes four.
    for (int k = 0; k < in_page / 60; k++)
        s.key(KEY_TAB);
    s.check([&](Session& s) {
        EXPECT_EQ(s.text(1, 1, 1), "░");  // anything before the screen is gone
        // An empty string means no cell differs; otherwise the text names the differences and the
        // dump shows the whole screen.
        std::string diff = expected_picture(in_page).differences(s);
        EXPECT_EQ(diff, "") << s.screen_dump();
        EXPECT_EQ(screen_active, SCREEN_XPOINT_MAP);
        EXPECT_EQ(s.cursor_x(), 14);
        EXPECT_EQ(s.cursor_y(), 7);
        EXPECT_TRUE(s.pointer_visible());
    });
    EXPECT_EQ(run_map(s), harness::STILL_RUNNING);
}

INSTANTIATE_TEST_SUITE_P(InputPages, PictureOfInputPage, testing::Values(0, 60, 120, 180, 240));

TEST(ColumnRule, ColumnsOfEveryGroupEdgeAndSeparator)
{
    // A separator column has no offset and gives -1. Elsewhere the column is 14 plus the offset
    // plus the separators passed: offset 19 has two before it, at 23 and 34, so it is at 14 + 19 +
    // 2 = 35.
    const struct {
        int column, offset;
    } cases[] = {
        {13, -1}, {14, 0},  {22, 8},  {23, -1}, {24, 9},  {25, 10}, {33, 18}, {34, -1}, {35, 19}, {44, 28},
        {45, -1}, {46, 29}, {55, 38}, {56, -1}, {57, 39}, {66, 48}, {67, -1}, {68, 49}, {78, 59}, {79, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xpoint_offset(c.column), c.offset) << "column " << c.column;
        // A separator has no offset to turn back into a column, so the way back is tried for real
        // cells only.
        if (c.offset >= 0) {
            EXPECT_EQ(xpoint_column(c.offset), c.column) << "offset " << c.offset;
        }
    }
    // There and back over the whole page, so no two offsets may share a column and none may land
    // on a separator.
    for (int d = 0; d < 60; d++)
        EXPECT_EQ(xpoint_offset(xpoint_column(d)), d);
    // The offsets just outside 0 to 59 have no column.
    EXPECT_EQ(xpoint_column(-1), -1);
    EXPECT_EQ(xpoint_column(60), -1);
}

// The cursor as the operator sees it, with the labels of the selection.
void expect_selection(Session& s, int col, int row, int input, int output)
{
    EXPECT_EQ(s.cursor_x(), col) << s.screen_dump();
    EXPECT_EQ(s.cursor_y(), row);
    // The input and output are channel numbers counted from zero, not offsets in the page: the
    // first cell of the last page expects input 240. All eight cells of the label are compared, so
    // leftovers of a longer label would show.
    EXPECT_EQ(s.text(3, 4, 8), input_label(input));
    EXPECT_EQ(s.text(3, 5, 8), output_label(output));
    EXPECT_TRUE(s.colours_are(3, 4, 8, YELLOW, BLUE));
}

TEST(CursorKeys, MoveWithinThePageSkippingSeparators)
{
    Session s;
    name_channels();
    // The check runs later, inside run_map, when these arguments are gone; the inner lambda
    // therefore copies them.
    auto at = [&](int col, int row, int input, int output) {
        s.check([=](Session& s) { expect_selection(s, col, row, input, output); });
    };
    // Already in the top left cell, so neither key may move the cursor or wrap it.
    s.key(KEY_LEFT).key(KEY_UP);
    at(14, 7, 0, 0);
    for (int k = 0; k < 8; k++)
        s.key(KEY_RIGHT);
    at(22, 7, 8, 0);
    // From column 22 the step goes over the separator at 23 to column 24, and the input rises by
    // one only.
    s.key(KEY_RIGHT);
    at(24, 7, 9, 0);
    s.key(KEY_LEFT);
    at(22, 7, 8, 0);
    s.key(KEY_END);
    at(78, 7, 59, 0);
    s.key(KEY_RIGHT);
    at(78, 7, 59, 0);
    s.key(KEY_LEFT);
    at(77, 7, 58, 0);
    // Row 7 to row 22 is fifteen steps; the sixteenth must stop at the edge and not turn the page.
    for (int k = 0; k < 16; k++)
        s.key(KEY_DOWN);
    at(77, 22, 58, 15);
    s.key(KEY_HOME);
    at(14, 22, 0, 15);
    s.key(KEY_UP);
    at(14, 21, 0, 14);
    s.key('T');  // the take goes to the selection
    // Turning the page also takes the row back to the top: output 14 was selected, and output 0 is
    // afterwards.
    s.key(KEY_TAB).key(KEY_TAB).key(KEY_TAB).key(KEY_TAB);
    at(14, 7, 240, 0);
    // The last page ends at input 255, offset 15, which is column 30. END and RIGHT stop there and
    // not at column 78, though dashes are drawn beyond it.
    s.key(KEY_END);
    at(30, 7, 255, 0);
    s.key(KEY_RIGHT);
    at(30, 7, 255, 0);
    s.key(KEY_LEFT);
    at(29, 7, 254, 0);
    s.key(KEY_END).key('t');
    s.check([](Session& s) {
        // take_message has the output first and the input second: output 14 from input 0 for 'T',
        // then output 0 from input 255 for 't'.
        EXPECT_EQ(takes_sent(s),
                  (std::vector<std::vector<uint8_t>>{sim::take_message(14, 0), sim::take_message(0, 255)}));
    });
    run_map(s);
}

TEST(Paging, WrapsAroundAndPutsTheSelectionOnThePagesFirstCrosspoint)
{
    Session s;
    name_channels();
    // The cursor is moved off the first cell beforehand, so the check can tell a reset selection
    // from one that was kept. Paging up from output page 0 wraps to 240, named "Out 241" to "Out
    // 256".
    s.key(KEY_RIGHT).key(KEY_DOWN).key(KEY_PGUP);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(5, 7, 7), "Out 241");
        EXPECT_EQ(s.text(5, 22, 7), "Out 256");
        expect_selection(s, 14, 7, 0, 240);
    });
    // 240 + 16 goes past the last output, so the page wraps to 0.
    s.key(KEY_PGDN);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(5, 7, 6), "Out 01");
        expect_selection(s, 14, 7, 0, 0);
    });
    // The two kinds of page are independent: TAB turns the inputs to 60 and leaves the outputs at
    // 16.
    s.key(KEY_PGDN).key(KEY_TAB);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(5, 7, 6), "Out 17");
        EXPECT_EQ(s.text(14, 3, 2), "60");
        expect_selection(s, 14, 7, 60, 16);
    });
    // From 60 the pages go 120, 180, 240 and back to 0, with the output page kept.
    s.key(KEY_TAB).key(KEY_TAB).key(KEY_TAB).key(KEY_TAB);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(14, 3, 1), "1");
        expect_selection(s, 14, 7, 0, 16);
    });
    run_map(s);
}

TEST(FakeTallyKeys, MarkTheCornerAndKeepTheCursor)
{
    Session s;
    // The step to column 15 shows that drawing the mark in the corner puts the cursor back where
    // it was, not at the home cell.
    s.key(KEY_RIGHT).key(KEY_F9);
    s.check([](Session& s) {
        EXPECT_EQ(fake_tally, 1);
        EXPECT_EQ(s.text(79, 1, 1), "*");
        EXPECT_TRUE(s.colours_are(79, 1, 1, RED, BLUE));
        EXPECT_EQ(s.cursor_x(), 15);
    });
    s.key(KEY_F10);
    s.check([](Session& s) {
        EXPECT_EQ(fake_tally, 0);
        EXPECT_EQ(s.text(79, 1, 1), " ");
        EXPECT_EQ(s.cursor_x(), 15);
    });
    // F10 has cleared the flag by now, so F9 sets it again before the screen is left.
    s.key(KEY_F9).key(KEY_ESC);
    run_map(s);
    EXPECT_EQ(fake_tally, 1);  // kept after the screen is left
}

TEST(LeavingTheScreen, EscAndTheMenuButtonHandBackToTheMainMenu)
{
    for (bool by_mouse : {false, true}) {
        Session s;
        // Pixel (600, 190) is column 600 / 8 + 1 = 76 and row 190 / 8 + 1 = 24, the start of the
        // Menu button.
        if (by_mouse)
            s.mouse_pixels(600, 190, true).release().passes(1);  // the pass ends with a key test
        else
            s.key(KEY_ESC);
        EXPECT_EQ(run_map(s), harness::STILL_RUNNING);
        EXPECT_NE(screen_active, SCREEN_XPOINT_MAP);
        EXPECT_TRUE(s.screen_contains("MAIN SYSTEM CONTROL MENU")) << s.screen_dump();
    }
}

// The display's own polling loop keeps the heartbeat and the server's requests going; row 25 keeps
// the function bar. Coming back from the menu starts on the first pages again.
TEST(PollingLoop, PollsTakesServerRequestsAndReopensOnTheFirstPages)
{
    Session s;
    std::vector<uint8_t> map;
    {
        sim::FrameWriter frame(sim::MAP_MESSAGE);
        for (int o = 0; o < 256; o++)
            frame.pair(0);
        map = frame.finish();
    }
    // Counts over all that was sent since the start, so the test compares two counts and not one
    // with a fixed number.
    auto polls = [](const Session& s) {
        std::vector<uint8_t> out = s.line_out();
        return std::count(out.begin(), out.end(), uint8_t(0xF5));
    };
    long polls_before = 0;
    std::string bar;
    // This test starts the whole program, so the display has to be opened from the main menu with
    // '4'.
    s.passes(1).key('4').until([] { return screen_active == SCREEN_XPOINT_MAP; });
    // Waits for the map to be taken in before the baseline is counted, so that start-up traffic
    // stays out of the three seconds measured.
    s.line_in(map).until([] { return got_mcu_xmap == 1; }).passes(1);
    s.check([&](Session& s) {
        polls_before = polls(s);
        bar = s.row_text(25);
        // The request holds the input first and the output second: bytes 5 and 2 are expected as a
        // take of output 2 from input 5.
        s.write_file("xpt00001.wcf", std::string("\x05\x02", 2));
    });
    // One second at a time with a pass after each, so that each second can cause its own poll.
    for (int k = 0; k < 3; k++)
        s.advance(1000).passes(1);
    // The clock stands still in these passes, so they may add no poll.
    s.passes(2).check([&](Session& s) {
        EXPECT_EQ(polls(s) - polls_before, 3) << "a poll every second";
        EXPECT_EQ(s.row_text(25), bar) << s.screen_dump();
        EXPECT_FALSE(s.file_exists("xpt00001.wcf"));
        EXPECT_EQ(takes_sent(s), std::vector<std::vector<uint8_t>>{sim::take_message(2, 5)});
    });
    // Leaves with both pages turned and the cursor moved, so that opening on the first pages again
    // cannot pass by chance.
    s.key(KEY_TAB).key(KEY_PGDN).key(KEY_RIGHT).key(KEY_ESC);
    s.until([] { return screen_active == SCREEN_MAIN_MENU; }).key('4');
    s.until([] { return screen_active == SCREEN_XPOINT_MAP; }).passes(1).check([](Session& s) {
        EXPECT_EQ(in_page, 0);
        EXPECT_EQ(out_page, 0);
        EXPECT_EQ(s.text(14, 3, 1), "1");
        EXPECT_EQ(s.text(5, 7, 6), "Out 01");
        EXPECT_EQ(s.cursor_x(), 14);
        EXPECT_EQ(s.cursor_y(), 7);
        EXPECT_EQ(s.cursor_shape(), 2) << "the menu hides the cursor, the display shows it";
    });
    // The server's take is in the list as well, so the last one is looked at.
    s.key('T').check([](Session& s) { EXPECT_EQ(takes_sent(s).back(), sim::take_message(0, 0)); });
    EXPECT_EQ(s.run({"/R=N", "/N=Y"}), harness::STILL_RUNNING);
}

// The grid follows the switcher: a map that lands while the display is up shows at once, and
// the operator's cursor stays where it was. A map of the wrong length changes nothing.
TEST(MapMessage, ShowsAtOnceAndTheCursorStays)
{
    Session s;
    // Set before the screen opens, to give the first row a mark at offset 40, column 58, that a
    // refused map must leave alone.
    outputs[0] = 40;
    s.key(KEY_DOWN).key(KEY_RIGHT).key(KEY_RIGHT);
    s.line_in(sim::FrameWriter(sim::MAP_MESSAGE).pair(3).finish());  // one pair only: wrong length
    // Nothing is expected to change, so there is no condition to wait for; a few passes give the
    // message time to be handled.
    s.passes(3).check([](Session& s) { EXPECT_EQ(s.text(14, 7, 65), grid_row(column_of(40))); });
    std::vector<uint8_t> map;
    {
        sim::FrameWriter frame(sim::MAP_MESSAGE);
        for (int o = 0; o < 256; o++)
            frame.pair(3);
        map = frame.finish();
    }
    // Output 200 is not on the shown page, so this waits for the stored map and not for the
    // picture.
    s.line_in(map).until([] { return outputs[200] == 3; });
    s.check([](Session& s) {
        // Input 3 is column 17. The whole row is compared, so the old mark at column 58 must be
        // gone from row 7.
        for (int row = 7; row <= 22; row++)
            EXPECT_EQ(s.text(14, row, 65), grid_row(17)) << row;
        EXPECT_EQ(s.cursor_x(), 16);
        EXPECT_EQ(s.cursor_y(), 8);
    });
    run_map(s);
}

// The labels box shows the selected crosspoint's labels as the frame sends new ones.
TEST(MapMessage, LabelsBoxFollowsLabelMessages)
{
    Session s;
    // Selects input 1 and output 1, whose labels below are a letter followed by seven times the
    // digit 1. The output labels are sent once the input labels have been stored.
    s.key(KEY_DOWN).key(KEY_RIGHT);
    s.line_in(harness::alpha_message(sim::INPUT_ALPHAS, [](int n, int k) { return k == 0 ? 'I' : char('0' + n % 10); }))
        .until([] { return input_alphas[0][0] == 'I'; })
        .line_in(harness::alpha_message(sim::OUTPUT_ALPHAS, [](int n, int k) { return k == 0 ? 'O' : char('0' + n % 10); }))
        .until([] { return output_alphas[0][0] == 'O'; })
        .passes(2)
        .check([](Session& s) {
            EXPECT_EQ(s.text(3, 4, 8), "I1111111");
            EXPECT_EQ(s.text(3, 5, 8), "O1111111");
            EXPECT_EQ(s.cursor_x(), 15);
            EXPECT_EQ(s.cursor_y(), 8);
        });
    run_map(s);
}

// A left-button press and release at a pixel, and what the screen shows after it.
struct PressCase {
    const char* what;
    int tabs_first;  // input pages turned before the press
    // Pixels, eight to a cell: column x / 8 + 1 and row y / 8 + 1.
    int x, y;
    int in_page, out_page;
    int col, row;       // the cursor afterwards
    int input, output;  // the labels shown afterwards
    // Whether the press itself sends a take, apart from the T key pressed afterwards.
    bool takes;
};

// For example (184, 80) is column 24, row 11: offset 9 and output 4. A press that hits no region
// keeps the first cell selected, and one that turns a page selects the new page's first cell. Over
// the output names, rows 7 to 14 page back and rows 15 to 22 page forward, so y 104 and y 112 fall
// on either side of the border.
const PressCase press_cases[] = {
    {"separator column 23", 0, 176, 80, 0, 0, 14, 7, 0, 0, false},
    {"grid, input offset 9", 0, 184, 80, 0, 0, 24, 11, 9, 4, false},
    {"grid, last cell", 0, 616, 168, 0, 0, 78, 22, 59, 15, false},
    {"grid, last page input 255", 4, 232, 48, 240, 0, 30, 7, 255, 0, false},
    {"grid, last page right of column 30", 4, 240, 48, 240, 0, 14, 7, 240, 0, false},
    {"Take", 0, 8, 190, 0, 0, 14, 7, 0, 0, true},
    {"Take, right edge", 0, 96, 184, 0, 0, 14, 7, 0, 0, true},
    {"blank button", 0, 150, 190, 0, 0, 14, 7, 0, 0, false},
    {"Input Page", 0, 250, 190, 60, 0, 14, 7, 60, 0, false},
    {"Outs -", 0, 344, 190, 0, 240, 14, 7, 0, 240, false},
    {"Outs +", 0, 352, 190, 0, 16, 14, 7, 0, 16, false},
    {"blank button right", 0, 500, 190, 0, 0, 14, 7, 0, 0, false},
    {"Move", 0, 560, 190, 0, 0, 14, 7, 0, 0, false},
    {"input header", 0, 300, 24, 60, 0, 14, 7, 60, 0, false},
    {"input header, last page", 4, 616, 32, 0, 0, 14, 7, 0, 0, false},
    {"output names, upper half", 0, 40, 48, 0, 240, 14, 7, 0, 240, false},
    {"output names, lower half", 0, 80, 168, 0, 16, 14, 7, 0, 16, false},
    {"title bar", 0, 300, 0, 0, 0, 14, 7, 0, 0, false},
    // The edge cells of the regions, as the driver reports them in text mode (multiples of 8).
    {"Input Page, first cell", 0, 216, 184, 60, 0, 14, 7, 60, 0, false},
    {"Input Page, last cell", 0, 296, 192, 60, 0, 14, 7, 60, 0, false},
    {"separator before Outs", 0, 304, 190, 0, 0, 14, 7, 0, 0, false},
    {"Outs -, first cell", 0, 312, 190, 0, 240, 14, 7, 0, 240, false},
    {"Outs +, last cell", 0, 376, 190, 0, 16, 14, 7, 0, 16, false},
    {"separator after Outs", 0, 384, 190, 0, 0, 14, 7, 0, 0, false},
    {"Move, last cell", 0, 592, 190, 0, 0, 14, 7, 0, 0, false},
    {"row above the function bar", 0, 216, 176, 0, 0, 14, 7, 0, 0, false},
    {"row below the input header", 0, 300, 40, 0, 0, 14, 7, 0, 0, false},
    {"output names, upper half last row", 0, 80, 104, 0, 240, 14, 7, 0, 240, false},
    {"output names, lower half first row", 0, 16, 112, 0, 16, 14, 7, 0, 16, false},
};

TEST(MouseRegions, APressActsOnTheFirstRegionHoldingThePointer)
{
    // Each case has a Session and a run of its own, so pages turned by one press do not carry over
    // to the next.
    for (const PressCase& c : press_cases) {
        SCOPED_TRACE(c.what);
        Session s;
        name_channels();
        for (int k = 0; k < c.tabs_first; k++)
            s.key(KEY_TAB);
        s.mouse_pixels(c.x, c.y, true).release();
        s.check([&](Session& s) {
            EXPECT_EQ(in_page, c.in_page);
            EXPECT_EQ(out_page, c.out_page);
            expect_selection(s, c.col, c.row, c.input, c.output);
            EXPECT_EQ(takes_sent(s).size(), c.takes ? 1u : 0u);
            char out[16];
            std::snprintf(out, sizeof out, "Out %02d", c.out_page + 1);
            // The name is six characters up to "Out 99" and seven from "Out 100", so the length
            // read follows the text expected.
            EXPECT_EQ(s.text(5, 7, int(std::strlen(out))), out);
        });
        // The selection made by the press is what T takes.
        s.key('T').check([&](Session& s) {
            // After a Take case this is the second take in the list; the last one is the key's.
            EXPECT_EQ(takes_sent(s).back(), sim::take_message(uint8_t(c.output), uint8_t(c.input)));
        });
        EXPECT_EQ(run_map(s), harness::STILL_RUNNING);
    }
}

TEST(MouseRegions, APressActsOnceHoweverLongTheButtonIsHeld)
{
    Session s;
    // Columns 45 and 46 are both on the "Outs +" side, so moving within it with the button down is
    // no new press. A repeat would bring the page to 32 or further.
    s.mouse_pixels(352, 190, true).passes(20).mouse_pixels(360, 190, true).passes(20).release();
    s.check([](Session&) { EXPECT_EQ(out_page, 16); });
    run_map(s);
}

TEST(HoverDisplay, ShowsTheLabelsUnderThePointerAndLeavesTheSelection)
{
    Session s;
    name_channels();
    std::memcpy(input_alphas[9], "50%d %s", 8);  // a format in a label is only text
    // Copies nine bytes, the eight of the label and the closing zero, so nothing of the name given
    // before is left behind the short one.
    std::memcpy(input_alphas[10], "VTR\0\0\0\0\0", 9);
    s.key(KEY_RIGHT);
    // No button is down. Column 24, row 11 is input 9 and output 4, while the selection stays at
    // column 15, row 7.
    s.mouse_pixels(184, 80, false);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(3, 4, 8), "50%d %s ");
        EXPECT_EQ(s.text(3, 5, 8), output_label(4));
        EXPECT_TRUE(s.colours_are(3, 4, 8, YELLOW, BLUE));
        EXPECT_EQ(s.cursor_x(), 15);
        EXPECT_EQ(s.cursor_y(), 7);
    });
    s.mouse_pixels(192, 80, false);  // a short label leaves nothing of the one before
    s.check([](Session& s) { EXPECT_EQ(s.text(3, 4, 8), "VTR     "); });
    // Row 12 would be output 5, so the label of output 4 still being there shows that the
    // separator was passed over.
    s.mouse_pixels(176, 88, false);  // the separator: nothing
    s.check([](Session& s) { EXPECT_EQ(s.text(3, 5, 8), output_label(4)); });
    s.mouse_pixels(616, 168, false);
    s.check([](Session& s) {
        EXPECT_EQ(s.text(3, 4, 8), input_label(59));
        EXPECT_EQ(s.text(3, 5, 8), output_label(15));
    });
    // Row 23 is the grid's bottom edge, one row below output 15.
    s.mouse_pixels(616, 176, false);  // below the grid: nothing
    s.check([](Session& s) { EXPECT_EQ(s.text(3, 5, 8), output_label(15)); });
    s.mouse_pixels(104, 48, false);  // the grid's first cell
    s.check([](Session& s) {
        EXPECT_EQ(s.text(3, 4, 8), input_label(0));
        EXPECT_EQ(s.text(3, 5, 8), output_label(0));
    });
    // The pointer is over input 0, but the take goes to the selected input 1.
    s.key('T').check([](Session& s) { EXPECT_EQ(takes_sent(s).back(), sim::take_message(0, 1)); });
    s.key(KEY_TAB).key(KEY_TAB).key(KEY_TAB).key(KEY_TAB);
    // Column 31 is just past input 255, so the box keeps the label of the selection that the page
    // turn left there.
    s.mouse_pixels(240, 48, false);  // column 31 on the last page: nothing
    s.check([](Session& s) { EXPECT_EQ(s.text(3, 4, 8), input_label(240)); });
    s.mouse_pixels(232, 48, false);
    s.check([](Session& s) { EXPECT_EQ(s.text(3, 4, 8), input_label(255)); });
    run_map(s);
}

}  // namespace
