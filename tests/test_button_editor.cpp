// The pushbutton editor as the operator sees it: the fresh screen cell by cell, the number entry
// with its clamps, output and template stepping at both ends, the cursor moves and page changes,
// the list of outputs that share a template, and a button tables report arriving meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buttons/edbutens.h"
#include "buttons_test.h"
#include "harness/harness.h"
#include "harness/messages.h"
#include "link/wire.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "sim/wire.h"

namespace {

using harness::repeat;
using harness::Session;
using namespace buttons_test;

struct painted {
    int col, row, fg, bg;
    std::string text;  // UTF-8
};

void expect_painted(const Session& s, const painted& p)
{
    EXPECT_EQ(s.text(p.col, p.row, harness::utf8_length(p.text)), p.text)
        << "at (" << p.col << "," << p.row << ")";
    EXPECT_TRUE(s.colours_are(p.col, p.row, harness::utf8_length(p.text), p.fg, p.bg))
        << "colours at (" << p.col << "," << p.row << ") '" << p.text << "'";
}

std::vector<painted> fixed_screen()
{
    const std::string cells8 = "        ";
    std::vector<painted> v = {
        {1, 1, BLUE, LIGHTGRAY, repeat("░", 27)},
        {28, 1, WHITE, BLACK, " EDIT PUSHBUTTON TABLES "},
        {52, 1, BLUE, LIGHTGRAY, repeat("░", 29)},
        {1, 2, BLUE, LIGHTGRAY, repeat("░", 80)},
        {1, 3, BLUE, LIGHTGRAY, "░░░"},
        {4, 3, LIGHTGRAY, BLUE, "╔" + repeat("════════╤", 7) + "════════╗"},
        {77, 3, BLUE, LIGHTGRAY, "░░░░"},
        {4, 15, LIGHTGRAY, BLUE, "╠" + repeat("════════╧", 7) + "════════╣"},
        {4, 16, LIGHTGRAY, BLUE, "║"},
        {76, 16, LIGHTGRAY, BLUE, "║"},
        {4, 17, LIGHTGRAY, BLUE, "╙" + repeat("─", 71) + "╜"},
        {6, 18, DARKGRAY, LIGHTGRAY, repeat("▒", 73)},
        {1, 18, BLUE, LIGHTGRAY, "░░░░░"},
        {5, 16, WHITE, BLUE, "EDITING OUTPUT [ "},
        {25, 16, WHITE, BLUE, " ]( "},
        {37, 16, WHITE, BLUE, " )"},
        {39, 16, LIGHTGRAY, BLUE, "  "},
        {41, 16, WHITE, BLUE, "TEMPLATE [ "},
        {54, 16, YELLOW, BLUE, " "},
        {55, 16, WHITE, BLUE, "]"},
        {56, 16, LIGHTGRAY, BLUE, "  "},
        {58, 16, WHITE, BLUE, "FILE("},
        {63, 16, LIGHTRED, BLUE, " none..,    "},
        {75, 16, WHITE, BLUE, ")"},
        {22, 16, YELLOW, BLUE, "001"},
        {29, 16, YELLOW, BLUE, output_label(0)},
        {52, 16, YELLOW, BLUE, "01"},
        {4, 19, LIGHTGRAY, BROWN, "┌── "},
        {8, 19, WHITE, BROWN, "OUTPUTS USING THIS TEMPLATE"},
        {35, 19, LIGHTGRAY, BROWN, " " + repeat("─", 26) + "["},
        {63, 19, YELLOW, BROWN, "240 More"},
        {71, 19, LIGHTGRAY, BROWN, "]────┐"},
        {4, 20, LIGHTGRAY, BROWN, "│"},
        {76, 21, LIGHTGRAY, BROWN, "│"},
        {4, 22, LIGHTGRAY, BROWN, "└" + repeat("─", 71) + "┘"},
        {6, 23, DARKGRAY, LIGHTGRAY, repeat("▒", 73)},
        {1, 23, BLUE, LIGHTGRAY, "░░░░░"},
        {79, 23, BLUE, LIGHTGRAY, "░░"},
        // The key legend.
        {1, 24, DARKGRAY, LIGHTGRAY, " "},
        {2, 24, RED, LIGHTGRAY, "<CTL>PG UP/DN"},
        {15, 24, DARKGRAY, LIGHTGRAY, " │"},
        {17, 24, RED, LIGHTGRAY, "PG UP/DN"},
        {28, 24, DARKGRAY, LIGHTGRAY, "│"},
        {29, 24, RED, LIGHTGRAY, "SPACE BAR"},
        {39, 24, DARKGRAY, LIGHTGRAY, "│"},
        {40, 24, RED, LIGHTGRAY, "F1"},
        {46, 24, DARKGRAY, LIGHTGRAY, "│"},
        {47, 24, RED, LIGHTGRAY, "F5"},
        {53, 24, DARKGRAY, LIGHTGRAY, "│"},
        {54, 24, RED, LIGHTGRAY, "F6"},
        {60, 24, DARKGRAY, LIGHTGRAY, "│"},
        {61, 24, RED, LIGHTGRAY, "F7"},
        {67, 24, DARKGRAY, LIGHTGRAY, "│"},
        {68, 24, RED, LIGHTGRAY, "→←↑↓"},
        {74, 24, DARKGRAY, LIGHTGRAY, "│"},
        {75, 24, RED, LIGHTGRAY, "ESC"},
        {78, 24, DARKGRAY, LIGHTGRAY, "   "},
        {1, 25, DARKGRAY, LIGHTGRAY,
         "  Template Sel │Output Sel │Alpha Sel │Help  │Save  │Load  │Send  │Move  │Menu"},
    };
    for (int row : {4, 5, 7, 8, 10, 11, 13, 14}) {
        v.push_back({4, row, LIGHTGRAY, BLUE, "║"});
        for (int c = 1; c < 8; c++)
            v.push_back({4 + 9 * c, row, LIGHTGRAY, BLUE, "│"});
        v.push_back({76, row, LIGHTGRAY, BLUE, "║"});
    }
    for (int row : {6, 9, 12})
        v.push_back({4, row, LIGHTGRAY, BLUE, "╟" + repeat("────────┼", 7) + "────────╢"});
    for (int row = 4; row <= 17; row++)
        v.push_back({77, row, DARKGRAY, LIGHTGRAY, "▒▒"});
    for (int row = 20; row <= 22; row++)
        v.push_back({77, row, DARKGRAY, LIGHTGRAY, "▒▒"});
    for (int row = 3; row <= 22; row++) {
        v.push_back({1, row, BLUE, LIGHTGRAY, "░░░"});
        if (row != 3 && row != 19)
            v.push_back({79, row, BLUE, LIGHTGRAY, "░░"});
    }
    v.push_back({79, 19, BLUE, LIGHTGRAY, "░"});  // the shadow starts at column 77 on row 20
    // The outputs list: output 001 first, column by column.
    for (int k = 0; k < 16; k++)
        v.push_back({5 + 9 * (k / 2), 20 + k % 2, LIGHTGRAY, BROWN, output_label(k)});
    return v;
}

TEST(FreshScreen, EveryFixedTextCellAndListInPlaceAndColour)
{
    Session s;
    start_up_image();
    s.check([](Session& s) {
        for (const painted& p : fixed_screen())
            expect_painted(s, p);
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 8; c++) {
                int b = 8 * r + c;
                SCOPED_TRACE(b);
                expect_painted(s, {cell_col(c), cell_row(r) - 1, LIGHTGRAY, BLUE, number("PB%02d", b + 1)});
                expect_painted(s, {cell_col(c) + 4, cell_row(r) - 1, LIGHTGRAY, BLUE, " "});
                expect_painted(s, {cell_col(c) + 5, cell_row(r) - 1, LIGHTCYAN, BLUE, number("%03d", b + 1)});
                expect_painted(s, {cell_col(c), cell_row(r), WHITE, BLUE, input_label(b)});
            }
        EXPECT_TRUE(s.colours_are(80, 25, 1, LIGHTGRAY, LIGHTGRAY)) << "the last cell is never written";
        EXPECT_EQ(s.text(80, 25, 1), " ");
        expect_cursor_on(s, 0, 0);
        EXPECT_EQ(s.cursor_shape(), CURSOR_UNDERLINE);
        EXPECT_TRUE(s.pointer_visible());
        EXPECT_EQ(screen_active, SCREEN_BUTTON_EDITOR);
    });
    EXPECT_EQ(run_editor(s), harness::STILL_RUNNING);
}

// Digits go over the label at the cursor, yellow on blue; Enter puts the number's input on the
// button, clamped to 001-256; ESC puts the label back.
TEST(NumberEntry, AssignsClampedInputsAndEscapeRestoresTheLabel)
{
    struct {
        const char* keys;   // typed on PB01 (E: Enter, X: ESC)
        const char* shown;  // what the label cells show afterwards, or before Enter
        int input;          // what PB01 of template 01 holds then
    } cases[] = {
        {"0E", "Cam 001 ", 0},      {"999E", "Cam 256 ", 255}, {"257E", "Cam 256 ", 255},
        {"42E", "Cam 042 ", 41},    {"1234", "124     ", 0},  // the fourth digit replaced the third
        {"1234E", "Cam 124 ", 123}, {"123X", "Cam 001 ", 0},   {"123X4E", "Cam 004 ", 3},
        {"E", "Cam 001 ", 0},  // Enter with nothing typed: nothing
        {"7X", "Cam 001 ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Session s;
        start_up_image();
        for (const char* k = c.keys; *k; k++)
            s.key(*k == 'E' ? int(KEY_ENTER) : *k == 'X' ? int(KEY_ESC) : *k);
        s.check([&](Session& s) {
            EXPECT_EQ(s.text(5, 5, 8), c.shown) << s.screen_dump();
            EXPECT_EQ(button_of(0, 0), c.input);
            std::string last = c.keys + std::strlen(c.keys) - 1;
            if (last == "E" || last == "X") {
                EXPECT_EQ(s.text(10, 4, 3), number("%03d", c.input + 1));
                EXPECT_TRUE(s.colours_are(5, 5, 8, WHITE, BLUE));
                EXPECT_TRUE(s.colours_are(10, 4, 3, LIGHTCYAN, BLUE));
                expect_cursor_on(s, 0, 0);
                EXPECT_EQ(screen_active, SCREEN_BUTTON_EDITOR) << "ESC with digits typed stays";
            } else {
                EXPECT_TRUE(s.colours_are(5, 5, 8, YELLOW, BLUE));
                EXPECT_EQ(s.cursor_x(), 7) << "on the third digit";
            }
        });
        run_editor(s);
    }
}

// While digits are held every key but the digits, Enter, ESC and F1 is ignored; ESC then a second
// ESC leaves.
TEST(NumberEntry, OtherKeysWaitUntilItIsClosed)
{
    Session s;
    start_up_image();
    s.key('5');
    const int ignored[] = {KEY_SPACE, KEY_PGDN, KEY_END, KEY_CTRL_PGDN, KEY_DOWN, KEY_RIGHT,
                           KEY_LEFT,  KEY_F5,   KEY_F6,  KEY_F7,        KEY_TAB,  'a'};
    std::string before;
    s.check([&](Session& s) { before = s.screen_snapshot(); });
    for (int k : ignored)
        s.key(k);
    s.check([&](Session& s) {
        EXPECT_EQ(s.screen_snapshot(), before) << s.screen_dump();
        EXPECT_EQ(s.cursor_x(), 6);
        EXPECT_TRUE(s.line_out().empty() || harness::count_of(s.line_out(), wire::BUTTONS) == 0);
    });
    s.key(KEY_ENTER).key(KEY_RIGHT).key('9').key(KEY_ENTER);
    s.check([](Session&) {
        EXPECT_EQ(button_of(0, 0), 4);
        EXPECT_EQ(button_of(0, 1), 8);
    });
    s.key('3').key(KEY_ESC);
    s.check([](Session&) { EXPECT_EQ(screen_active, SCREEN_BUTTON_EDITOR); });
    s.key(KEY_ESC);
    EXPECT_EQ(run_editor(s), harness::STILL_RUNNING);
    EXPECT_EQ(screen_active, SCREEN_MAIN_MENU);
    EXPECT_TRUE(s.screen_contains("MAIN SYSTEM CONTROL MENU"));
    EXPECT_EQ(button_of(0, 1), 8) << "leaving keeps the changes";
}

// Stepping stops at output 001 and 256 and at template 01 and 64 without drawing anything.
TEST(Stepping, StopsAtBothEndsWithNoRedraw)
{
    struct {
        const char* name;
        std::vector<int> to_end;  // keys that reach the end
        int key;                  // then does nothing
    } cases[] = {
        {"PgUp at 001", {}, KEY_PGUP},
        {"Home at 001", {}, KEY_HOME},
        {"PgDn at 256", {KEY_END}, KEY_PGDN},
        {"End at 256", {KEY_END}, KEY_END},
        {"Ctrl+PgUp at template 01", {}, KEY_CTRL_PGUP},
        {"Ctrl+PgDn at template 64", std::vector<int>(63, KEY_CTRL_PGDN), KEY_CTRL_PGDN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        start_up_image();
        for (int k : c.to_end)
            s.key(k);
        s.key(KEY_RIGHT);
        uint64_t generation = 0;
        s.check([&](Session& s) { generation = std::hash<std::string>()(s.screen_snapshot()); });
        s.key(c.key);
        s.check([&](Session& s) {
            EXPECT_EQ(std::hash<std::string>()(s.screen_snapshot()), generation);
            expect_cursor_on(s, 1, 0);
        });
        run_editor(s);
    }
}

TEST(Stepping, OutputsShowTheirTemplateOnThePageInView)
{
    Session s;
    start_up_image();
    output_button_templates[1] = 5;
    output_button_templates[255] = 63;
    button_tables[5 * BUTTONS + 32] = 200;
    button_tables[63 * BUTTONS + 0] = 77;
    s.key(KEY_PGDN);
    s.check([](Session& s) {
        EXPECT_EQ(header_output(s), "002");
        EXPECT_EQ(header_label(s), output_label(1));
        EXPECT_EQ(header_template(s), "06");
        EXPECT_EQ(s.text(63, 19, 8), "No More ");
        EXPECT_EQ(s.text(5, 20, 8), output_label(1));
    });
    // On page 2, PgDn keeps page 2 with the cursor on PB33, where a typed number goes.
    s.key(KEY_PGUP).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_RIGHT).key(KEY_RIGHT);
    s.key(KEY_DOWN).key(KEY_PGDN);
    s.check([](Session& s) {
        EXPECT_EQ(header_output(s), "002");
        EXPECT_EQ(cell_at(s, 5, 5), expected_cell(32, 200));
        expect_cursor_on(s, 0, 0);
    });
    s.keys("17").key(KEY_ENTER);
    s.check([](Session&) { EXPECT_EQ(button_of(5, 32), 16); });
    s.key(KEY_END);
    s.check([](Session& s) {
        EXPECT_EQ(header_output(s), "256");
        EXPECT_EQ(header_template(s), "64");
        EXPECT_EQ(cell_at(s, 5, 5), expected_cell(32, 32)) << "still page 2";
    });
    s.key(KEY_UP).key(KEY_HOME);
    s.check([](Session& s) {
        EXPECT_EQ(header_output(s), "001");
        EXPECT_EQ(cell_at(s, 5, 5), expected_cell(0, 0));
    });
    run_editor(s);
}

// A template change is the output's alone: it is stored at once, the template's buttons and the
// outputs list follow it. Ctrl+D is Ctrl+PgUp.
TEST(Stepping, TemplateChangeStoresTheOutputsTemplate)
{
    Session s;
    start_up_image();
    button_tables[2 * BUTTONS + 3] = 99;
    s.key(KEY_PGDN).key(KEY_RIGHT).key(KEY_CTRL_PGDN).key(KEY_CTRL_PGDN).key(KEY_CTRL_PGDN);
    s.check([](Session& s) {
        EXPECT_EQ(output_button_templates[1], 3);
        EXPECT_EQ(output_button_templates[0], 0);
        EXPECT_EQ(header_template(s), "04");
        expect_cursor_on(s, 0, 0);
        EXPECT_EQ(s.text(63, 19, 8), "No More ");
        EXPECT_EQ(s.text(5, 20, 8), output_label(1));
        EXPECT_EQ(s.text(5, 21, 8), "        ");
    });
    s.bios_key(0x2004);  // Ctrl+D
    s.check([](Session& s) {
        EXPECT_EQ(output_button_templates[1], 2);
        EXPECT_EQ(header_template(s), "03");
        EXPECT_EQ(cell_at(s, cell_col(3), cell_row(0)), expected_cell(3, 99));
    });
    run_editor(s);
}

TEST(CursorMoves, PagesTurnAtTheGridsEdgesAndNothingWraps)
{
    Session s;
    start_up_image();
    auto at = [&](int c, int r, int first_button, int its_input) {
        s.check([=](Session& s) {
            expect_cursor_on(s, c, r);
            EXPECT_EQ(cell_at(s, 5, 5), expected_cell(first_button, its_input));
        });
    };
    s.key(KEY_UP).key(KEY_LEFT);
    at(0, 0, 0, 0);
    for (int k = 0; k < 9; k++)
        s.key(KEY_RIGHT);
    at(7, 0, 0, 0);
    s.key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN);
    at(7, 3, 0, 0);
    s.key(KEY_LEFT).key(KEY_LEFT).key(KEY_DOWN);  // page 2, on PB33 whatever the column was
    at(0, 0, 32, 32);
    s.keys("9").key(KEY_ENTER);
    s.check([](Session&) { EXPECT_EQ(button_of(0, 32), 8); });
    s.key(KEY_RIGHT).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN).key(KEY_DOWN);
    at(1, 3, 32, 8);  // page 2's bottom row: no further
    s.key(KEY_UP).key(KEY_UP).key(KEY_UP);
    at(1, 0, 32, 8);
    s.key(KEY_UP);  // page 2's top row: page 1, PB01
    at(0, 0, 0, 0);
    s.key(KEY_UP);
    at(0, 0, 0, 0);
    // The button under the cursor is the one a number goes to.
    s.key(KEY_DOWN).key(KEY_RIGHT).key(KEY_RIGHT).keys("5").key(KEY_ENTER);
    s.check([](Session&) { EXPECT_EQ(button_of(0, 10), 4); });
    run_editor(s);
}

// The list starts at the output shown and wraps from 256 to 001; 16 fit, the rest are counted.
TEST(OutputsList, ShowsSixteenFromTheOutputAndCountsTheRest)
{
    struct {
        int sharing;  // outputs 253, 254, ... (wrapping past 256) use template 03
        const char* count;
    } cases[] = {{1, "No More "}, {16, "No More "}, {17, "01 More "}, {100, "84 More "}, {256, "240 More"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sharing);
        Session s;
        start_up_image();
        for (int k = 0; k < c.sharing; k++)
            output_button_templates[(252 + k) % 256] = 2;
        s.key(KEY_END).key(KEY_PGUP).key(KEY_PGUP).key(KEY_PGUP);
        s.check([&](Session& s) {
            EXPECT_EQ(header_output(s), "253");
            EXPECT_EQ(s.text(63, 19, 8), c.count);
            EXPECT_TRUE(s.colours_are(63, 19, 8, YELLOW, BROWN));
            for (int k = 0; k < 16; k++) {
                std::string expected = k < c.sharing ? output_label((252 + k) % 256) : "        ";
                EXPECT_EQ(s.text(5 + 9 * (k / 2), 20 + k % 2, 8), expected) << k;
                EXPECT_TRUE(
                    s.colours_are(5 + 9 * (k / 2), 20 + k % 2, 8, k < c.sharing ? LIGHTGRAY : WHITE, BROWN));
            }
        });
        run_editor(s);
    }
}

// A button tables report that gives the shown output another template: a number typed next goes
// into the template the output uses now.
TEST(Reports, TheEditorsTemplateFollowsAReportThatArrivesMeanwhile)
{
    Session s;
    start_up_image();
    std::vector<uint8_t> report;
    {
        sim::FrameWriter frame(sim::BUTTONS);
        for (int o = 0; o < 256; o++)
            frame.pair(o == 0 ? 7 : 0);
        for (int k = 0; k < 64 * 64; k++)
            frame.pair(uint8_t(k % 64));
        report = frame.finish();
    }
    s.passes(1);
    feed(s, report);
    s.until([] { return output_button_templates[0] == 7; }).passes(2);
    s.keys("12").key(KEY_ENTER);
    s.check([](Session&) {
        EXPECT_EQ(button_of(7, 0), 11);
        EXPECT_EQ(button_of(0, 0), 0);
    });
    run_editor(s);
}

// Tables that arrive while the editor is up show at once: the header's template and label, the
// cells of the page in view and the outputs list, with the cursor on its cell and an open number
// entry's digits kept; the entry then goes into the template shown.
TEST(Reports, TablesThatArriveShowAtOnceAndTheCursorStays)
{
    Session s;
    start_up_image();
    const std::vector<uint8_t> buttons = harness::button_tables_message(
        [](int o) { return uint8_t(o == 0 || o == 9 ? 5 : 0); },
        [](int t, int b) { return uint8_t(t == 5 ? 100 + b : b); });
    const auto labels = [](uint8_t control, char first) {
        return harness::alpha_message(control, [first](int n, int k) { return k == 0 ? first : char('0' + n % 10); });
    };
    s.passes(1).key(KEY_RIGHT).key(KEY_DOWN).keys("4");
    feed(s, buttons);
    s.until([] { return output_button_templates[0] == 5; }).passes(2).check([](Session& s) {
        EXPECT_EQ(header_template(s), "06");
        EXPECT_EQ(cell_at(s, cell_col(0), cell_row(0)), expected_cell(0, 100));
        EXPECT_EQ(cell_at(s, cell_col(7), cell_row(3)), expected_cell(31, 131));
        EXPECT_EQ(s.text(cell_col(1), cell_row(1), 8), "4       ") << "the digit typed";
        EXPECT_EQ(s.cursor_x(), cell_col(1) + 1);
        EXPECT_EQ(s.cursor_y(), cell_row(1));
        EXPECT_EQ(s.text(5, 20, 8), output_label(0));
        EXPECT_EQ(s.text(5, 21, 8), output_label(9)) << "the outputs that share template 06";
    });
    feed(s, labels(sim::OUTPUT_ALPHAS, 'O'));
    s.until([] { return output_alphas[0][0] == 'O'; }).passes(2).check([](Session& s) {
        EXPECT_EQ(header_label(s), "O0000000");
        EXPECT_EQ(s.text(5, 21, 8), "O9999999");
    });
    feed(s, labels(sim::INPUT_ALPHAS, 'I'));
    s.until([] { return input_alphas[0][0] == 'I'; }).passes(2).check([](Session& s) {
        EXPECT_EQ(s.text(cell_col(0), cell_row(0), 8), "I0000000");
        EXPECT_EQ(s.text(cell_col(1), cell_row(1), 8), "4       ");
    });
    s.keys("2").key(KEY_ENTER).check([](Session& s) {
        EXPECT_EQ(button_of(5, 9), 41);
        EXPECT_EQ(button_of(0, 9), 9);
        EXPECT_EQ(s.text(cell_col(1), cell_row(1) - 1, 8), "PB10 042");
    });
    run_editor(s);
}

// F1 shows the editor's help, even while digits are typed; ESC gives the screen back as it was
// and the entry goes on.
TEST(Help, F1ShowsTheEditorsHelpAndEscapeGivesTheScreenBack)
{
    Session s;
    start_up_image();
    // The installed text fits the box whole: its first line on the box's first text row, its
    // last on row 18, nothing wrapped.
    std::vector<std::string> lines;
    {
        std::string text = s.read_file("edbut.hlp"), line;
        for (size_t k = 0; k <= text.size(); k++) {
            if (k == text.size() || text[k] == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (text[k] != '\r') {
                line += text[k];
            }
        }
    }
    ASSERT_GT(lines.size(), 1u) << "the installed help file";
    ASSERT_LE(lines.size(), 16u);
    std::string before;
    s.key(KEY_RIGHT).keys("4").check([&](Session& s) { before = s.screen_snapshot(); });
    s.key(KEY_F1);
    s.check([&](Session& s) {
        for (size_t k = 0; k < lines.size(); k++)
            EXPECT_EQ(s.text(12, 4 + int(k), 58), lines[k] + std::string(58 - lines[k].size(), ' ')) << k;
        EXPECT_EQ(screen_active, SCREEN_HELP);
    });
    s.key(KEY_ESC);
    s.check([&](Session& s) {
        EXPECT_EQ(s.screen_snapshot(), before);
        EXPECT_EQ(screen_active, SCREEN_BUTTON_EDITOR);
    });
    s.keys("2").key(KEY_ENTER).passes(1).click(41, 25);  // then the legend's "Help"
    s.check([&](Session& s) {
        EXPECT_EQ(button_of(0, 1), 41);
        EXPECT_EQ(s.text(12, 4, int(lines[0].size())), lines[0]);
    });
    s.key(KEY_ESC);
    run_editor(s);
}

// Main-menu item 3 opens the editor by its digit, by Enter on its highlight and by a click; ESC
// comes back to the main menu with its highlight on item 1.
TEST(MainMenu, Item3OpensTheEditor)
{
    struct {
        const char* name;
        std::function<void(Session&)> open;
    } cases[] = {
        {"3", [](Session& s) { s.key('3'); }},
        {"Enter", [](Session& s) { s.key(KEY_DOWN).key(KEY_DOWN).key(KEY_ENTER); }},
        {"click", [](Session& s) { s.click(40, 11); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.until_text("MAIN SYSTEM CONTROL MENU");
        c.open(s);
        s.until_text(" EDIT PUSHBUTTON TABLES ").check([](Session& s) {
            EXPECT_EQ(screen_active, SCREEN_BUTTON_EDITOR);
            EXPECT_EQ(header_output(s), "001");
        });
        s.key(KEY_ESC).until_text("MAIN SYSTEM CONTROL MENU").check([](Session&) {
            EXPECT_EQ(screen_active, SCREEN_MAIN_MENU);
            EXPECT_EQ(menu, 1);
        });
        s.key('8');
        EXPECT_EQ(s.run({"/R=N"}), 0);
    }
}

}  // namespace
