// The mouse in the pushbutton editor: presses on the grid move the cursor, the legend's fields
// do what their keys do, and the header's output and template numbers take a typed number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buttons/edbutens.h"
#include "buttons_test.h"
#include "harness/harness.h"
#include "link/wire.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace {

using harness::Session;
using namespace buttons_test;

// A press on a cell puts the cursor on its label and selects its button on the page in view;
// the rules between cells and the frame do nothing.
TEST(GridClicks, SelectTheCellUnderThePointerOnly)
{
    struct {
        int col, row;
        int c, r;  // the cell selected, or -1 for none (the cursor stays on PB02)
    } cases[] = {
        {5, 4, 0, 0},   {12, 5, 0, 0},  {14, 4, 1, 0},   {75, 14, 7, 3},  {70, 10, 7, 2}, {23, 7, 2, 1},
        {13, 5, -1, 0}, {22, 8, -1, 0}, {67, 13, -1, 0}, {30, 6, -1, 0},  {30, 9, -1, 0}, {30, 12, -1, 0},
        {4, 5, -1, 0},  {76, 5, -1, 0}, {30, 3, -1, 0},  {30, 15, -1, 0},
    };
    for (bool page_two : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row) + (page_two ? " page 2" : ""));
            Session s;
            start_up_image();
            if (page_two)
                s.key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN);
            s.key(KEY_RIGHT).click(c.col, c.row).keys("9").key(KEY_ENTER);
            s.check([&](Session& s) {
                int first = page_two ? 32 : 0;
                int button = c.c < 0 ? first + 1 : first + 8 * c.r + c.c;
                EXPECT_EQ(button_of(0, button), 8);
                if (c.c >= 0)
                    expect_cursor_on(s, c.c, c.r);
                EXPECT_EQ(s.text(5, 4, 4), page_two ? "PB33" : "PB01") << "the page stays";
            });
            run_editor(s);
        }
    }
}

TEST(GridClicks, AreIgnoredWhileDigitsAreTyped)
{
    Session s;
    start_up_image();
    s.keys("4").click(30, 10).click(3, 24).click(18, 24).keys("2").key(KEY_ENTER);
    s.check([](Session& s) {
        EXPECT_EQ(button_of(0, 0), 41);
        EXPECT_EQ(header_template(s), "01");
        EXPECT_EQ(header_output(s), "001");
    });
    run_editor(s);
}

// Each half of a legend field steps one way; the gaps between them and the "Move" field do
// nothing.
TEST(LegendClicks, StepTemplatesAndOutputsAndLeave)
{
    struct {
        int col, row;
        const char* output;
        const char* templ;
    } cases[] = {
        {1, 24, "002", "02"},  {7, 25, "002", "02"},  {8, 24, "002", "03"},  {9, 24, "002", "04"},
        {15, 25, "002", "04"}, {16, 24, "002", "03"}, {17, 25, "001", "01"}, {21, 24, "001", "01"},
        {22, 24, "002", "03"}, {23, 24, "003", "01"}, {27, 25, "003", "01"}, {70, 24, "002", "03"},
        {72, 25, "002", "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        Session s;
        start_up_image();
        output_button_templates[1] = 2;
        s.key(KEY_PGDN).click(c.col, c.row);
        s.check([&](Session& s) {
            EXPECT_EQ(header_output(s), c.output);
            EXPECT_EQ(header_template(s), c.templ);
            expect_cursor_on(s, 0, 0);
        });
        run_editor(s);
    }
    for (int col : {73, 80}) {
        Session s;
        start_up_image();
        s.click(col, 25).passes(1);
        EXPECT_EQ(run_editor(s), harness::STILL_RUNNING);
        EXPECT_TRUE(s.screen_contains("MAIN SYSTEM CONTROL MENU")) << col;
    }
}

TEST(LegendClicks, AlphaSelOpensThePickerAndSendSendsTheDownload)
{
    Session s;
    start_up_image();
    s.click(33, 25).check([](Session& s) { EXPECT_TRUE(s.screen_contains("to Select Input")); });
    s.key(KEY_ESC).passes(2).click(63, 24).passes(2);
    s.check([](Session& s) {
        EXPECT_FALSE(s.screen_contains("to Select Input"));
        std::vector<uint8_t> d = download_sent(s);
        ASSERT_EQ(d.size(), size_t(DOWNLOAD_SIZE));
        EXPECT_EQ(d.back(), wire::END_BYTE);
    });
    run_editor(s);
}

// After a legend field whose box saw the button come up (the help box, the picker) the next press
// on the grid is a click of its own, not the end of the one that opened the box.
TEST(LegendClicks, TheClickAfterABoxClosedByKeyActs)
{
    for (int col : {41, 33}) {  // "Help", "Alpha Sel"
        SCOPED_TRACE(col);
        Session s;
        start_up_image();
        s.click(col, 25).key(KEY_ESC).click(14, 5);
        s.check([](Session& s) { expect_cursor_on(s, 1, 0); });
        s.keys("7").key(KEY_ENTER);
        s.check([](Session&) { EXPECT_EQ(button_of(0, 1), 6); });
        run_editor(s);
    }
}

// The header's number fields: light red while open, digits light red, the value clamped; ESC
// puts the number back in yellow and the cursor where it was.
TEST(TypedNumbers, OutputAndTemplateFieldsClampAndEscapeKeepsThem)
{
    struct {
        int col;             // the field clicked on row 16
        const char* typed;   // digits, then Enter (or X for ESC)
        const char* output;  // the header afterwards
        const char* templ;
    } cases[] = {
        {25, "300", "256", "01"},  {20, "0", "001", "01"},   {38, "17", "017", "01"},
        {30, "1234", "124", "01"}, {22, "5X", "002", "02"},  {53, "99", "002", "64"},
        {50, "0", "002", "01"},    {55, "123", "002", "13"}, {52, "7X", "002", "02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.col));
        Session s;
        start_up_image();
        output_button_templates[1] = 1;
        s.key(KEY_PGDN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_RIGHT);
        s.press(c.col, 16);  // the button comes up while the digits are typed
        bool output_field = c.col < 40;
        s.check([&](Session& s) {
            int x = output_field ? 22 : 52;
            EXPECT_TRUE(s.colours_are(x, 16, output_field ? 3 : 2, LIGHTRED, BLUE));
            EXPECT_EQ(s.cursor_x(), x);
            EXPECT_EQ(s.cursor_y(), 16);
        });
        bool escape = false;
        for (const char* k = c.typed; *k; k++) {
            if (*k == 'X')
                escape = true;
            s.key(*k == 'X' ? int(KEY_ESC) : *k);
        }
        if (!escape)
            s.key(KEY_ENTER);
        s.release().passes(1);
        s.check([&](Session& s) {
            EXPECT_EQ(header_output(s), c.output);
            EXPECT_EQ(header_template(s), c.templ);
            EXPECT_TRUE(s.colours_are(22, 16, 3, YELLOW, BLUE));
            EXPECT_TRUE(s.colours_are(52, 16, 2, YELLOW, BLUE));
            if (escape) {
                expect_cursor_on(s, 1, 0);
                EXPECT_EQ(s.text(5, 4, 4), "PB33") << "the page stays";
            } else {
                expect_cursor_on(s, 0, 0);
                EXPECT_EQ(s.text(5, 4, 4), "PB01") << "page 1 of the choice";
                EXPECT_EQ(header_label(s), output_label(std::stoi(c.output) - 1));
            }
        });
        s.keys("8").key(KEY_ENTER);
        s.check([&](Session&) {
            int out = std::stoi(c.output) - 1;
            EXPECT_EQ(output_button_templates[out], std::stoi(c.templ) - 1);
            int button = escape ? 33 : 0;
            EXPECT_EQ(button_of(std::stoi(c.templ) - 1, button), 7) << "typed into the template shown";
        });
        run_editor(s);
    }
}

}  // namespace
