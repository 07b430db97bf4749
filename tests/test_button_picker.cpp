// The input picker over the pushbutton editor: its frame and rows, the highlight's moves and
// pages at both ends of the list, Enter and ESC by key and by click, and what it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buttons/edbutens.h"
#include "buttons_test.h"
#include "harness/harness.h"
#include "harness/messages.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace {

using harness::repeat;
using harness::Session;
using namespace buttons_test;

// The picker's row y (7-14) as "NN LABEL NN LABEL": its two numbers and labels.
std::string row_entries(const Session& s, int y)
{
    // The number fields are three columns wide (22-24 and 44-46) so that 100 to 256 fit; the
    // labels take eight columns (28-35 and 50-57).
    return s.text(22, y, 3) + s.text(28, y, 8) + s.text(44, y, 3) + s.text(50, y, 8);
}
std::string expected_entries(int even)
{
    // Entries count from 0 and show from 1. A number below 100 gets a trailing space to fill the
    // three columns: entry 8 gives "09 ", entry 99 gives "100".
    auto num = [](int k) { return number("%02d", k + 1) + (k + 1 < 100 ? " " : ""); };
    return num(even) + input_label(even) + num(even + 1) + input_label(even + 1);
}

// Rows 7 to 14 from the pair of top, the highlight on alpha (its half in cyan, the cursor on its
// label).
void expect_list(const Session& s, int top, int alpha)
{
    // top has to be even, since a row holds an even entry on the left and the next one on the
    // right: with top 14, row 7 shows entries 14 and 15 as 15 and 16.
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(row_entries(s, 7 + k), expected_entries(top + 2 * k)) << "row " << 7 + k << "\n"
                                                                        << s.screen_dump();
    // alpha / 2 * 2 drops an odd entry to the left one of its pair, so both halves give the same
    // row: top 240 and alpha 255 make 7 + (254 - 240) / 2 = 14.
    int row = 7 + (alpha / 2 * 2 - top) / 2;
    int half = alpha % 2 ? 43 : 21;
    EXPECT_TRUE(s.colours_are(half, row, 1, DARKGRAY, CYAN));
    // The count of white digits follows the number shown: two cells up to 99, three from 100 on.
    EXPECT_TRUE(s.colours_are(half + 1, row, alpha + 1 < 100 ? 2 : 3, WHITE, CYAN));
    EXPECT_TRUE(s.colours_are(half + 7, row, 8, WHITE, CYAN));
    // The half beside the highlight must keep its plain colours, so a bar left behind by a move
    // between the halves fails here.
    int other = alpha % 2 ? 21 : 43;
    EXPECT_TRUE(s.colours_are(other + 1, row, 2, YELLOW, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(other + 7, row, 8, WHITE, LIGHTGRAY));
    EXPECT_EQ(s.cursor_x(), half + 7);
    EXPECT_EQ(s.cursor_y(), row);
}

TEST(PickerPicture, FrameShadowAndFirstPageWithInput01Highlighted)
{
    Session s;
    start_up_image();
    button_tables[5] = 200;  // PB06 holds input 201: the picker still opens on 01
    for (int k = 0; k < 5; k++)
        s.key(KEY_RIGHT);
    s.key(KEY_SPACE);
    s.check([](Session& s) {
        const std::string row = "║     │          │    │     │          ║";
        EXPECT_EQ(s.text(20, 4, 40), "╔═════╤══════════╤════╤═════╤══════════╗");
        EXPECT_EQ(s.text(20, 5, 40), "║ NUM │  ALPHA   │    │ NUM │  ALPHA   ║");
        EXPECT_EQ(s.text(20, 6, 40), "╟─────┼──────────┼────┼─────┼──────────╢");
        EXPECT_EQ(s.text(20, 15, 40), "╠═════╧══════════╧════╧═════╧══════════╣");
        EXPECT_EQ(s.text(20, 16, 40), "║ <ENTER> to Select Input <ESC> to Quit║");
        EXPECT_EQ(s.text(20, 17, 40), "╙──────────────────────────────────────╜");
        for (int y : {4, 6, 15, 17})
            EXPECT_TRUE(s.colours_are(20, y, 40, DARKGRAY, LIGHTGRAY)) << y;
        EXPECT_TRUE(s.colours_are(22, 5, 3, BLUE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(29, 5, 5, BLUE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(44, 5, 3, BLUE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(51, 5, 5, BLUE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(26, 5, 1, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(22, 16, 1, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(23, 16, 5, WHITE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(28, 16, 1, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(29, 16, 17, WHITE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(46, 16, 1, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(50, 16, 1, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(51, 16, 8, WHITE, LIGHTGRAY));
        // The shadow is the 40 by 14 frame moved two columns right and one row down, so what shows
        // of it is columns 22-61 of row 18 and columns 60-61 of rows 5 to 18.
        EXPECT_EQ(s.text(22, 18, 40), repeat("█", 40));
        EXPECT_TRUE(s.colours_are(22, 18, 40, BLACK, BLACK));
        for (int y = 5; y <= 18; y++) {
            EXPECT_EQ(s.text(60, y, 2), "██") << y;
            EXPECT_TRUE(s.colours_are(60, y, 2, BLACK, BLACK)) << y;
        }
        EXPECT_EQ(s.text(60, 4, 2), "B0") << "no shadow beside the frame's top";
        for (int y = 7; y <= 14; y++) {
            EXPECT_EQ(s.text(20, y, 1) + s.text(26, y, 1) + s.text(37, y, 1) + s.text(42, y, 1) +
                          s.text(48, y, 1) + s.text(59, y, 1),
                      "║││││║");
            EXPECT_TRUE(s.colours_are(37, y, 6, DARKGRAY, LIGHTGRAY));
        }
        expect_list(s, 0, 0);
        EXPECT_EQ(s.cursor_shape(), CURSOR_HIDDEN);
    });
    // The keys and checks above are queued steps; the editor carries them out in order during this
    // call.
    run_editor(s);
}

TEST(PickerKeys, MoveAndPageWithinTheListsEnds)
{
    // Up and Down move the highlight by 2, which is one row. Eight times Down from 0 gives 16,
    // which does not fit in rows 7 to 14 from top 0, so top becomes 2. A page moves top by 14,
    // seven of the eight rows, so one row stays in view, and puts the highlight on row 7.
    struct {
        const char* name;
        std::vector<int> keys;
        // With 256 entries and 16 in view, 240 is the highest top. PgDn from the first page keeps
        // the right half (1 goes to 15), but the one that reaches the last page lands on its left
        // entry, 240, even from 227.
        int top, alpha;  // the first entry of row 7, the highlighted entry
    } cases[] = {
        {"Left and Up at the start do nothing", {KEY_LEFT, KEY_UP}, 0, 0},
        {"Right", {KEY_RIGHT}, 0, 1},
        {"Right twice stays on the right", {KEY_RIGHT, KEY_RIGHT}, 0, 1},
        {"Down", {KEY_DOWN, KEY_DOWN}, 0, 4},
        {"Down past row 14 scrolls one row", std::vector<int>(8, KEY_DOWN), 2, 16},
        {"Up on row 7 scrolls back one row",
         {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP,
          KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP},
         0,
         0},
        {"PgDn from the first page", {KEY_PGDN}, 14, 14},
        {"PgDn from the right half", {KEY_RIGHT, KEY_PGDN}, 14, 15},
        {"PgDn from row 9", {KEY_DOWN, KEY_DOWN, KEY_PGDN}, 14, 14},
        {"PgDn twice", {KEY_PGDN, KEY_PGDN}, 28, 28},
        {"End", {KEY_END}, 240, 240},
        {"PgDn at the end does nothing", {KEY_END, KEY_PGDN}, 240, 240},
        {"PgDn near the end stops at 241", {KEY_END, KEY_PGUP, KEY_RIGHT, KEY_PGDN}, 240, 240},
        {"Down on the row of 255 and 256 does nothing",
         {KEY_END, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_DOWN},
         240,
         255},
        {"PgUp from the end", {KEY_END, KEY_PGUP}, 226, 226},
        {"PgUp from a low row", {KEY_END, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_PGUP}, 226, 226},
        {"PgUp near the start stops at 01", {KEY_PGDN, KEY_DOWN, KEY_PGUP}, 0, 0},
        {"Home", {KEY_END, KEY_DOWN, KEY_HOME}, 0, 0},
        {"Other keys do nothing", {KEY_DOWN, 'a', KEY_TAB, KEY_F1 + 5, KEY_DEL}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        start_up_image();
        s.key(KEY_SPACE);
        for (int k : c.keys)
            s.key(k);
        s.check([&](Session& s) { expect_list(s, c.top, c.alpha); });
        run_editor(s);
    }
}

// Enter puts the input on the button and redraws its cell; ESC puts back exactly what was
// there; both leave the cursor on the cell, in its normal shape.
TEST(PickerChoice, EnterStoresAndEscapeRestores)
{
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "ESC");
        Session s;
        start_up_image();
        output_button_templates[0] = 3;
        // One down and two right is button 8 * 1 + 2 = 10. The output was given template 3, so a
        // choice stored in template 0 by mistake would show.
        s.key(KEY_DOWN).key(KEY_RIGHT).key(KEY_RIGHT);
        // Filled by the first check while the editor runs and read by the second, so it has to
        // live until run_editor returns.
        std::string before;
        s.check([&](Session& s) { before = s.screen_snapshot(); });
        // End, Right and Down lead from 240 over 241 to 243. That differs from the button's own
        // 10, so an ESC that stored the highlight would be noticed.
        s.key(KEY_SPACE).key(KEY_END).key(KEY_RIGHT).key(KEY_DOWN).key(enter ? KEY_ENTER : KEY_ESC);
        s.check([&](Session& s) {
            expect_cursor_on(s, 2, 1);
            EXPECT_EQ(s.cursor_shape(), CURSOR_UNDERLINE);
            EXPECT_TRUE(s.pointer_visible());
            if (enter) {
                EXPECT_EQ(button_of(3, 10), 243);
                EXPECT_EQ(cell_at(s, cell_col(2), cell_row(1)), expected_cell(10, 243));
                EXPECT_TRUE(s.colours_are(cell_col(2), cell_row(1), 8, WHITE, BLUE));
                EXPECT_TRUE(s.colours_are(cell_col(2) + 5, cell_row(1) - 1, 3, LIGHTCYAN, BLUE));
            } else {
                EXPECT_EQ(button_of(3, 10), 10);
                // The whole screen is compared, so remains of the frame or its shadow outside the
                // cell fail too.
                EXPECT_EQ(s.screen_snapshot(), before);
            }
        });
        run_editor(s);
    }
}

// A click on the prompt's "<ENTER>" or "<ESC>" acts once the button is up, and the editor does
// not see it (under it lies the header's output field); a click on a label chooses nothing.
TEST(PickerChoice, ClicksOnThePromptActAndOnALabelDoNothing)
{
    // These are the first and last columns of "<ENTER>" (22-28) and "<ESC>" (46-50), so the
    // brackets belong to the target.
    for (int col : {22, 28, 46, 50}) {
        SCOPED_TRACE(col);
        Session s;
        start_up_image();
        // Down first moves the highlight to entry 2, so a label click that acted like Enter would
        // change button 0 from its 0. One click falls on a left label, the other on a right one.
        s.key(KEY_SPACE).key(KEY_DOWN).click(30, 10).click(52, 7);
        s.check([](Session& s) {
            EXPECT_TRUE(s.screen_contains("to Select Input"));
            EXPECT_EQ(button_of(0, 0), 0);
        });
        // The typed 5 is the probe: had the editor seen the click, the output number would be open
        // and take it. Stored inputs count from 0, so button 0 must end as 4, whether the prompt
        // stored 2 before or nothing.
        s.click(col, 16).passes(2).keys("5").key(KEY_ENTER);
        s.check([&](Session& s) {
            EXPECT_FALSE(s.screen_contains("to Select Input"));
            EXPECT_EQ(header_output(s), "001") << "no typed output number was opened";
            EXPECT_EQ(button_of(0, 0), 4) << "the digits went to the button";
        });
        run_editor(s);
    }
}

}  // namespace

namespace {

// New input labels from the frame show in the open picker at once, the highlight and the
// cursor where they were.
TEST(PickerReports, InputLabelsThatArriveShowAtOnce)
{
    Session s;
    start_up_image();
    s.key(KEY_SPACE).key(KEY_PGDN).key(KEY_RIGHT).key(KEY_DOWN);
    buttons_test::feed(s, harness::alpha_message(0xFC, [](int n, int k) { return k == 0 ? 'N' : char('0' + n % 10); }));
    s.until([] { return input_alphas[0][0] == 'N'; }).passes(2).check([](Session& s) {
        for (int k = 0; k < 8; k++) {
            int even = 14 + 2 * k;
            EXPECT_EQ(s.text(28, 7 + k, 8), std::string(1, 'N') + std::string(7, char('0' + even % 10)));
            EXPECT_EQ(s.text(50, 7 + k, 8), std::string(1, 'N') + std::string(7, char('0' + (even + 1) % 10)));
        }
        EXPECT_TRUE(s.colours_are(50, 8, 8, WHITE, CYAN)) << "the highlight on input 18";
        EXPECT_EQ(s.cursor_x(), 50);
        EXPECT_EQ(s.cursor_y(), 8);
    });
    s.key(KEY_ENTER).check([](Session&) { EXPECT_EQ(button_of(0, 0), 17); });
    run_editor(s);
}

// Tables that move the output to another template while the picker is up: the pick was made
// against the template the screen showed, so it goes nowhere, and the editor shows the new one.
TEST(PickerReports, APickAfterButtonTablesArrivedIsNotStored)
{
    Session s;
    start_up_image();
    s.key(KEY_SPACE).key(KEY_DOWN);
    buttons_test::feed(s, harness::button_tables_message([](int o) { return uint8_t(o == 0 ? 5 : 0); },
                                                         [](int t, int b) { return uint8_t(t == 5 ? 100 + b : b); }));
    s.until([] { return output_button_templates[0] == 5; }).passes(2);
    s.key(KEY_ENTER).passes(2).check([](Session& s) {
        EXPECT_EQ(button_of(0, 0), 0) << "the template the picker was opened on";
        EXPECT_EQ(button_of(5, 0), 100) << "the template the output uses now";
        EXPECT_EQ(header_template(s), "06");
        EXPECT_EQ(cell_at(s, cell_col(0), cell_row(0)), expected_cell(0, 100));
    });
    run_editor(s);
}

}  // namespace
