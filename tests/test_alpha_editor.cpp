// The alpha editor as the operator sees it: the picture, the bar's moves at the table's edges,
// overtyping in place, the mouse regions, the notes panel following the bar, the search, and the
// way in from the main menu and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alphas/editor.h"
#include "harness/bios_keys.h"
#include "harness/harness.h"
#include "harness/messages.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

using harness::Session;

// Takes the index from 0 and prints the channel from 1: index 0 gives "Cam 001 " and index 255
// gives "Cam 256 ", both exactly 8 characters with the trailing blank.
std::string input_label(int k)
{
    char text[32];
    snprintf(text, sizeof text, "Cam %03d ", k + 1);
    return text;
}

// Gives each channel a label that names its own number, different on the two sides, so a wrong row
// or a wrong side shows up in the text. It writes the global tables, so it has to come before
// run_editor.
void name_inputs()
{
    for (int k = 0; k < CHANNELS; ++k) {
        // Clearing the whole slot leaves a zero after the 8 characters copied next, which the
        // tests that read a label as a C string rely on.
        memset(input_alphas[k], 0, ALPHA_SLOT);
        memcpy(input_alphas[k], input_label(k).data(), 8);
        memset(output_alphas[k], 0, ALPHA_SLOT);
        snprintf(output_alphas[k], ALPHA_SLOT, "Out%03d  ", k + 1);
    }
}

// The editor on an open port, as the main menu starts it.
int run_editor(Session& s, int inout)
{
    // The script queued on the session beforehand is played while this function runs, so checks
    // that need the editor on the screen belong in the script, not after this call.
    return s.run_function([inout] {
        setup_ports();
        setmouse_TEXT();
        edit_alphas(inout == 1 ? output_alphas : input_alphas, inout);
    });
}

// Where the bar stands: the channel in its cell, the page's top channel, the bar's row, and the
// cursor's character within the label.
struct Bar {
    // The fields depend on each other: channel is top + 2 * (row - 5), plus 1 in the right cell.
    // With top 223, row 21 holds channels 255 and 256. The chars field runs from 0 to 7.
    int channel, top, row, chars;
    bool operator==(const Bar&) const = default;
};
// Lets a failed comparison print the two positions in readable form.
std::ostream& operator<<(std::ostream& out, const Bar& b)
{
    return out << "{channel " << b.channel << ", top " << b.top << ", row " << b.row << ", chars " << b.chars
               << "}";
}

// Reads three cells; stoi stops at the first blank, so "01 " gives 1. Cells with no number make it
// throw, which fails the test.
int number_at(const Session& s, int col, int row)
{
    return std::stoi(s.text(col, row, 3));
}

// Finds the bar by its colours alone, looking at both cells of the 17 rows. Numbers stand at
// columns 4 and 26, a cell begins one column before its number, and its label six columns after
// it: a cursor at column 12 in a left cell gives chars 2.
Bar bar_of(const Session& s)
{
    Bar bar{0, number_at(s, 4, 5), 0, -1};
    int found = 0;
    for (int row = 5; row <= 21; ++row)
        for (int number_col : {4, 26})
            if (s.colours_are(number_col - 1, row, 16, BLUE, LIGHTGRAY)) {
                bar.channel = number_at(s, number_col, row);
                bar.row = row;
                bar.chars = s.cursor_x() - (number_col + 6);
                ++found;
            }
    // With no bar, several bars, or the cursor on another row, channel becomes zero or negative.
    // No expected position has such a channel, so the comparison fails, and the value tells how
    // many bars were found.
    if (found != 1 || s.cursor_y() != bar.row)
        bar.channel = -found;
    return bar;
}

// The keys start from a newly opened editor, with the bar on channel 1; bar is where they must
// leave it.
struct Move {
    const char* name;
    std::vector<int> keys;
    Bar bar;
};

}  // namespace

// Columns and rows count from 1. Texts and colours are checked separately, since a cell can hold
// the right character in the wrong colours.
TEST(AlphaEditor, ScreenCellsAndColours)
{
    Session s;
    name_inputs();
    s.check([](Session& s) {
        const std::string shade = harness::repeat("░", 80);
        EXPECT_EQ(s.text(1, 1, 80), shade);
        EXPECT_TRUE(s.colours_are(1, 1, 80, BLUE, LIGHTGRAY));
        EXPECT_EQ(s.text(1, 2, 1), "░");
        EXPECT_EQ(s.text(2, 2, 40), "╔═════╤══════════╤════╤═════╤══════════╗");
        EXPECT_EQ(s.text(2, 3, 40), "║ NUM │  ALPHA   │    │ NUM │  ALPHA   ║");
        EXPECT_EQ(s.text(2, 4, 40), "╟─────┼──────────┼────┼─────┼──────────╢");
        EXPECT_EQ(s.text(2, 22, 40), "╚═════╧══════════╧════╧═════╧══════════╝");
        for (int row : {2, 3, 4, 22})
            EXPECT_TRUE(s.colours_are(2, row, 40, LIGHTGRAY, BLUE)) << row;
        // The shadow starts one row below the frame's top, so row 2 must still show the background
        // there, as checked after the loop.
        for (int row = 3; row <= 22; ++row) {
            EXPECT_EQ(s.text(42, row, 2), "▒▒") << row;
            EXPECT_TRUE(s.colours_are(42, row, 2, DARKGRAY, LIGHTGRAY)) << row;
        }
        EXPECT_EQ(s.text(42, 2, 2), "░░");
        EXPECT_EQ(s.text(3, 23, 42), "░" + harness::repeat("▒", 40) + "░");
        EXPECT_TRUE(s.colours_are(4, 23, 40, DARKGRAY, LIGHTGRAY));

        // Rows: numbers yellow, labels white, the frame light grey, all on blue; the bar on 01.
        EXPECT_EQ(s.text(2, 5, 40), "║ 01  │ Cam 001  │    │ 02  │ Cam 002  ║");
        EXPECT_EQ(s.text(2, 21, 40), "║ 33  │ Cam 033  │    │ 34  │ Cam 034  ║");
        // The bar covers columns 3 to 18, the blanks round number and label included, and stops
        // before the frame line at column 19.
        EXPECT_TRUE(s.colours_are(3, 5, 16, BLUE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(19, 5, 7, LIGHTGRAY, BLUE));
        EXPECT_TRUE(s.colours_are(26, 5, 2, YELLOW, BLUE));
        EXPECT_TRUE(s.colours_are(32, 5, 8, WHITE, BLUE));
        EXPECT_TRUE(s.colours_are(4, 6, 2, YELLOW, BLUE));
        EXPECT_TRUE(s.colours_are(10, 6, 8, WHITE, BLUE));
        EXPECT_TRUE(s.colours_are(6, 6, 4, LIGHTGRAY, BLUE));
        EXPECT_TRUE(s.colours_are(2, 6, 1, LIGHTGRAY, BLUE));

        // The background character at each end pins the title's width: 25 cells, from column 48 to
        // 72.
        EXPECT_EQ(s.text(47, 3, 27), "░ EDIT INPUT ALPHA LABELS ░");
        EXPECT_TRUE(s.colours_are(48, 3, 25, WHITE, BLACK));

        EXPECT_EQ(s.text(48, 6, 28), "·  SELECTED CHANNEL NOTES  ·");
        EXPECT_EQ(s.text(48, 12, 28), "  ───────────────────────   ");
        EXPECT_EQ(s.text(48, 13, 28), "  FILENAME [            ]   ");
        EXPECT_EQ(s.text(48, 14, 28), "·                          ·");
        EXPECT_TRUE(s.colours_are(51, 6, 22, LIGHTGRAY, BLUE));
        EXPECT_TRUE(s.colours_are(50, 12, 23, LIGHTGRAY, BLUE));
        EXPECT_TRUE(s.colours_are(48, 6, 1, WHITE, BLUE));
        EXPECT_TRUE(s.colours_are(48, 13, 28, WHITE, BLUE));
        EXPECT_TRUE(s.colours_are(48, 14, 28, WHITE, BLUE));
        for (int row = 7; row <= 11; ++row) {
            EXPECT_EQ(s.text(48, row, 28), std::string(28, ' ')) << row;
            EXPECT_TRUE(s.colours_are(49, row, 26, YELLOW, BLUE)) << row;
            EXPECT_EQ(s.text(76, row, 2), "▒▒");
        }
        EXPECT_EQ(s.text(76, 6, 2), "░░");
        EXPECT_EQ(s.text(49, 15, 30), "░" + harness::repeat("▒", 28) + "░");
        EXPECT_TRUE(s.colours_are(50, 15, 28, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(76, 14, 2, DARKGRAY, LIGHTGRAY));

        EXPECT_EQ(s.row_text(24),
                  "         │TAB    │F1    │F2    │F4    │F5    │F6    │F7    │F8    │      │ESC   ");
        EXPECT_EQ(s.row_text(25),
                  "         │L-R Ch │Help  │Notes │Print │Save  │Load  │Send  │Search│      │Menu  ");
        EXPECT_TRUE(s.colours_are(11, 24, 3, RED, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(75, 24, 3, RED, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(10, 24, 1, DARKGRAY, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(1, 25, 79, DARKGRAY, LIGHTGRAY));

        // Column 10 on row 5 is the first character of channel 1's label.
        EXPECT_EQ(s.cursor_x(), 10);
        EXPECT_EQ(s.cursor_y(), 5);
        EXPECT_EQ(s.cursor_shape(), CURSOR_UNDERLINE);
        EXPECT_TRUE(s.pointer_visible());
        EXPECT_EQ(screen_active, SCREEN_ALPHA_EDITOR);
    });
    run_editor(s, 0);
}

// The output title is one cell wider than the input one, 26 against 25. The last row is read as
// well, to show that the whole page comes from the output table.
TEST(AlphaEditor, OutputSideTitleAndLabels)
{
    Session s;
    name_inputs();
    s.check([](Session& s) {
        EXPECT_EQ(s.text(48, 3, 26), " EDIT OUTPUT ALPHA LABELS ");
        EXPECT_EQ(s.text(2, 21, 40), "║ 33  │ Out033   │    │ 34  │ Out034   ║");
    });
    run_editor(s, 1);
}

TEST(AlphaEditor, BarMovesAndStopsAtTheTableEdges)
{
    const int D = KEY_DOWN, U = KEY_UP, PU = KEY_PGUP, PD = KEY_PGDN, T = KEY_TAB, H = KEY_HOME, E = KEY_END;
    // Sixteen steps down take the bar from row 5 to row 21, the last of the page. Fourteen steps
    // up bring it from row 20 to row 6, or from row 19 to row 5.
    std::vector<int> down16(16, D), up14(14, U);
    auto join = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A page shows 34 channels but PgDn moves its top by 32, so one row stays in view: 1, 33, 65.
    // The last top is 223, since 223 + 33 is 256; seven PgDn would reach 225 and are held at 223.
    // PgUp and PgDn count from the page's top, not from the bar, and put the bar in the left cell
    // of row 5: channel 19 on row 14 goes to 33.
    const Move moves[] = {
        {"up on channel 1", {U}, {1, 1, 5, 0}},
        {"up on channel 2", {T, U}, {2, 1, 5, 0}},
        {"down one row", {D}, {3, 1, 6, 0}},
        {"down to row 21", down16, {33, 1, 21, 0}},
        {"down past row 21 scrolls", join({down16, {D}}), {35, 3, 21, 0}},
        {"right cell scrolls too", join({{T}, down16, {D}}), {36, 3, 21, 0}},
        {"up on row 5 scrolls", join({down16, {D, U}, up14, {U, U}}), {1, 1, 5, 0}},
        {"up inside the page", {D, D, U}, {3, 1, 6, 0}},
        {"pgup on channel 1", {PU}, {1, 1, 5, 0}},
        {"pgdn from channel 1", {PD}, {33, 33, 5, 0}},
        {"pgup from channel 35 on row 5", join({{PD, PD, U}, up14}), {35, 35, 5, 0}},
        {"pgup from channel 35", join({{PD, PD, U}, up14, {PU}}), {3, 3, 5, 0}},
        {"pgup from channel 20 clamps", join({{T}, std::vector<int>(9, D), {PU}}), {1, 1, 5, 0}},
        {"pgdn from row 14", join({std::vector<int>(9, D), {PD}}), {33, 33, 5, 0}},
        {"end", {E}, {223, 223, 5, 0}},
        {"pgdn on channel 223", {E, PD}, {223, 223, 5, 0}},
        {"pgdn from channel 224", {E, T, PD}, {223, 223, 5, 0}},
        {"pgdn from channel 255", join({{E}, down16, {PD}}), {223, 223, 5, 0}},
        {"down on channel 255", join({{E}, down16, {D}}), {255, 223, 21, 0}},
        {"down on channel 256", join({{E, T}, down16, {D}}), {256, 223, 21, 0}},
        {"pgdn clamps to channel 223", join({std::vector<int>(7, PD)}), {223, 223, 5, 0}},
        {"home", {PD, D, T, H}, {1, 1, 5, 0}},
        {"tab there and back", {D, T, T}, {3, 1, 6, 0}},
        {"enter, F9, Ins and Shift+Tab do nothing",
         {D, KEY_ENTER, KEY_F9, KEY_INS, KEY_SHIFT_TAB},
         {3, 1, 6, 0}},
    };
    // A new session and fresh labels for each case, so no case starts from where the one before it
    // left the bar.
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        Session s;
        name_inputs();
        for (int key : m.keys)
            s.key(key);
        s.check([&](Session& s) {
            EXPECT_EQ(bar_of(s), m.bar) << s.screen_dump();
            // Every row shows its pair, and the page's rows follow each other.
            for (int row = 5; row <= 21; ++row) {
                // The channel in the left cell of this row: with top 3, row 21 gives 35. As
                // input_label takes an index from 0, the left cell asks for left - 1 and the right
                // cell for left.
                int left = m.bar.top + 2 * (row - 5);
                EXPECT_EQ(number_at(s, 4, row), left) << row;
                EXPECT_EQ(s.text(10, row, 8), input_label(left - 1)) << row;
                EXPECT_EQ(s.text(32, row, 8), input_label(left)) << row;
            }
        });
        run_editor(s, 0);
    }
}

// Overtype, Backspace, Del, Left and Right within the 8 characters; the label keeps 8.
TEST(AlphaEditor, EditsTheLabelInPlace)
{
    // The expected label is always 8 characters, padded with blanks, because the check reads 8
    // from it; chars is the cursor's place in the label after the last key.
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* label;  // of channel 1 afterwards
        int chars;
    };
    const int L = KEY_LEFT, R = KEY_RIGHT, BS = KEY_BACKSPACE, DEL = KEY_DEL, H = KEY_HOME;
    const Case cases[] = {
        {"nine characters", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}, "ABCDEFGI", 7},
        {"backspace and left on the first", {BS, L}, "Cam 001 ", 0},
        {"right stops at the eighth", {R, R, R, R, R, R, R, R, R, 'x'}, "Cam 001x", 7},
        {"del on the eighth", {R, R, R, R, R, R, 'Z', DEL}, "Cam 00Z ", 7},
        {"del in the middle", {R, DEL}, "Cm 001  ", 1},
        {"backspace in the middle", {R, R, BS}, "Cm 001  ", 1},
        {"backspace after typing", {'X', 'Y', BS, 'Q'}, "XQ 001  ", 2},
        {"ctrl+U is a character, 130 is not", {21, 130 - 0, 'k'}, "\x15km 001 ", 2},
        {"home after the fifth character", {R, R, R, R, H, 'J'}, "Jam 001 ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        name_inputs();
        // 130 is sent as the BIOS word of a typed character instead of through key(), so that the
        // editor meets it as a character.
        for (int key : c.keys) {
            if (key == 130)
                s.bios_key(harness::bios_word_for_char(130));
            else
                s.key(key);
        }
        s.check([&](Session& s) {
            // Nine bytes are compared, so an edit that ran over the zero after the label would
            // fail here.
            EXPECT_EQ(std::string(input_alphas[0], 9), std::string(c.label, 8) + std::string(1, '\0'));
            // Byte 0x15 shows as the section sign in code page 437, and the screen text is UTF-8,
            // so the first character cannot be compared byte for byte in that case.
            EXPECT_EQ(s.text(10, 5, 8), harness::cp437_to_utf8(uint8_t(c.label[0])) == "§"
                                            ? "§" + std::string(c.label + 1, 7)
                                            : std::string(c.label, 8));
            EXPECT_TRUE(s.colours_are(10, 5, 8, BLUE, LIGHTGRAY));
            EXPECT_EQ(s.cursor_x(), 10 + c.chars);
            EXPECT_EQ(s.cursor_y(), 5);
        });
        run_editor(s, 0);
    }
}

// The bands over and under the table page; a press on a cell selects it at once, on either side.
TEST(AlphaEditor, MouseSelectsCellsAndPagesOnThePress)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> presses;  // cells pressed (and released) in turn
        Bar bar;
    };
    // The cases press the edges of the regions: a left cell answers from column 4 to 19, a right
    // cell from 26 to 41, and the bands from column 2 to 41. A press on row 12 in the left cell
    // gives 1 + 2 * 7, channel 15. The band over the table is tried after two pages down, so 65
    // goes back to 33.
    const Case cases[] = {
        {"left cell below the bar", {{4, 12}}, {15, 1, 12, 0}},
        {"label of a left cell", {{19, 21}}, {33, 1, 21, 0}},
        {"right cell", {{41, 9}}, {10, 1, 9, 0}},
        {"right then left cell of another row", {{26, 6}, {5, 8}}, {7, 1, 8, 0}},
        {"between the cells: nothing", {{22, 9}, {25, 9}, {3, 9}}, {1, 1, 5, 0}},
        {"band under the table pages down", {{2, 22}}, {33, 33, 5, 0}},
        {"row 23 too", {{41, 23}}, {33, 33, 5, 0}},
        {"band over the table pages up", {{2, 22}, {2, 22}, {20, 3}}, {33, 33, 5, 0}},
        {"band on channel 1: nothing", {{41, 4}}, {1, 1, 5, 0}},
        {"column 42 is outside", {{42, 22}}, {1, 1, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        name_inputs();
        // Each press is released before the next, so every one counts as a press of its own.
        for (auto [col, row] : c.presses)
            s.press(col, row).release();
        s.check([&](Session& s) { EXPECT_EQ(bar_of(s), c.bar) << s.screen_dump(); });
        run_editor(s, 0);
    }

    // The press acts before the button comes up.
    Session s;
    name_inputs();
    // The check stands between press and release, so a selection made only on the release would
    // fail. Row 10 gives 1 + 2 * 5, channel 11.
    s.press(5, 10).check([](Session& s) { EXPECT_EQ(bar_of(s), (Bar{11, 1, 10, 0})); }).release();
    run_editor(s, 0);
}

TEST(AlphaEditor, NotesPanelFollowsTheBar)
{
    Session s;
    name_inputs();
    strcpy(input_chan_notes[0], "first input");
    strcpy(input_chan_notes[2], "third input");
    // A note on the other side for the same channel: if the panel read the wrong table, channel 3
    // would show this text.
    strcpy(output_chan_notes[2], "third output");
    s.check([](Session& s) { EXPECT_EQ(s.text(49, 7, 11), "first input"); })
        .key(KEY_DOWN)
        .check([](Session& s) {
            // The cursor is checked along with the note, because drawing the panel must not leave
            // it away from the label. The Tab that follows goes to channel 4, which has no note,
            // and the whole panel line must turn blank.
            EXPECT_EQ(s.text(49, 7, 12), "third input ");
            EXPECT_EQ(s.cursor_x(), 10);
            EXPECT_EQ(s.cursor_y(), 6);
        })
        .key(KEY_TAB)
        .check([](Session& s) { EXPECT_EQ(s.text(49, 7, 26), std::string(26, ' ')); })
        .press(10, 5)
        .release()
        .check([](Session& s) { EXPECT_EQ(s.text(49, 7, 11), "first input"); })
        .key(KEY_END)
        .check([](Session& s) { EXPECT_EQ(s.text(49, 7, 11), std::string(11, ' ')); });
    run_editor(s, 0);

    // The same channel on the output side, where the panel has to read the output notes.
    Session out;
    name_inputs();
    strcpy(output_chan_notes[2], "third output");
    out.key(KEY_DOWN).check([](Session& s) { EXPECT_EQ(s.text(49, 7, 12), "third output"); });
    run_editor(out, 1);
}

// F2, a press on the panel or on the legend's "F2" edits the note; the editor's cursor comes back.
TEST(AlphaEditor, NoteEditorFromKeyPanelAndLegend)
{
    // The two panel cases are its opposite corners, column 48 on row 6 and column 75 on row 14;
    // the legend case is the last column of the F2 field.
    struct Case {
        const char* name;
        int col, row;  // 0: the F2 key
    };
    const Case cases[] = {{"F2", 0, 0}, {"panel", 48, 6}, {"panel corner", 75, 14}, {"legend", 31, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        name_inputs();
        // Down and Right put the cursor on the second character of channel 3, a place that a
        // return to the start of the label or to channel 1 would miss.
        s.key(KEY_DOWN).key(KEY_RIGHT);
        // The note editor does not look at the mouse: the button comes up after it.
        if (c.col == 0)
            s.key(KEY_F2);
        else
            s.press(c.col, c.row);
        // These keys go to the note editor, and Enter closes it. The X queued further down then
        // has to reach the label again and replace its second character.
        s.keys("spare").key(KEY_ENTER);
        if (c.col != 0)
            s.release();
        s.check([](Session& s) {
             EXPECT_EQ(s.text(49, 7, 6), "spare ");
             EXPECT_EQ(s.cursor_x(), 11);
             EXPECT_EQ(s.cursor_y(), 6);
         })
            .key('X')
            .check([](Session& s) { EXPECT_EQ(s.text(10, 6, 8), "CXm 003 "); });
        run_editor(s, 0);
        // The note must be stored under channel 3, index 2, and not only drawn on the panel.
        EXPECT_STREQ(input_chan_notes[2], "spare");
    }
}

// A found label moves the page and the bar; nothing found changes nothing, the edit position
// included.
TEST(AlphaEditor, SearchMovesToTheFoundChannel)
{
    struct Case {
        const char* text;
        Bar bar;
    };
    // Upper and lower case count as the same. A found channel goes to the top row where the table
    // allows it, as 101 does; near the end the top stays at 223, so 231 lands on row 5 + (231 -
    // 223) / 2, which is 9, and 232 beside it. A hit puts the cursor on the first character, while
    // "nothing" keeps channel 3 and character 2.
    const Case cases[] = {
        {"", {1, 1, 5, 0}},
        {"cam 101", {101, 101, 5, 0}},
        {"CAM 231", {231, 223, 9, 0}},
        {"cam 232", {232, 223, 9, 0}},
        {"Cam 256", {256, 223, 21, 0}},
        {"Cam 224", {224, 223, 5, 0}},
        {"Cam 225", {225, 223, 6, 0}},
        {"nothing", {3, 1, 6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Session s;
        name_inputs();
        // Index 100 is channel 101, so only the case that lands there shows a note; it proves that
        // the panel follows a search as well.
        strcpy(input_chan_notes[100], "note 101");
        // The two Rights move the cursor to character 2 before the search, which is how the case
        // without a hit can show that the edit position is kept.
        s.key(KEY_DOWN).key(KEY_RIGHT).key(KEY_RIGHT).key(KEY_F8).keys(c.text).key(KEY_ENTER).check(
            [&](Session& s) {
                EXPECT_EQ(bar_of(s), c.bar) << s.screen_dump();
                EXPECT_EQ(s.text(49, 7, 8), c.bar.channel == 101 ? "note 101" : "        ");
                EXPECT_EQ(s.text(44, 17, 5), "░░░░░");  // the box is gone
            });
        run_editor(s, 0);
    }
}

// F7 or the legend's "Send": the alpha message of the side goes out, then the server's label file
// is rewritten from the sorted labels.
TEST(AlphaEditor, SendGoesOutAndRewritesTheServerLabelFile)
{
    for (bool by_mouse : {false, true}) {
        SCOPED_TRACE(by_mouse ? "legend" : "F7");
        Session s;
        name_inputs();
        run_server = 1;
        // The typed name puts channel 1 last in the sorted order. The sent bytes are cleared just
        // before the send, so what is read afterwards begins with it.
        s.keys("Zed").check([&](Session& s) { s.clear_line_out(); });
        if (by_mouse)
            s.press(59, 25).release();
        else
            s.key(KEY_F7);
        s.check([](Session& s) {
            std::vector<uint8_t> out = s.line_out();
            // The labels are plain text below 0x80, so the first 0xFC is the message's control
            // byte and cannot be a part of a label.
            auto at = std::find(out.begin(), out.end(), uint8_t(0xFC));
            // The message takes its 1.07 s of line time, so the tick's poll may follow it.
            ASSERT_GE(out.end() - at, 2051) << "alpha message";
            // 2051 bytes are the control byte, 256 labels of 8 characters, the check byte and the
            // end byte; one more is allowed for the poll. The assertion before this also keeps the
            // reads below within the data.
            EXPECT_LE(out.end() - at, 2052);
            EXPECT_EQ(std::string(at + 1, at + 9), "Zed 001 ");
            EXPECT_EQ(at[2050], 0xFF);
            std::string ndf = s.read_file("alpha.ndf");
            ASSERT_EQ(ndf.size(), 4608u);
            // The file starts with the 256 sorted labels, 2048 bytes, followed by the index of
            // each label's channel. "Cam 002 " comes first because channel 1 is now "Zed 001 ",
            // which takes the last place at 255 * 8.
            EXPECT_EQ(ndf.substr(0, 8), "Cam 002 ");
            EXPECT_EQ(ndf.substr(255 * 8, 8), "Zed 001 ");
            EXPECT_EQ(uint8_t(ndf[2048 + 255]), 0);  // input index 0 sorts last
            // Column 13 is the place after the three typed letters: sending keeps the edit
            // position.
            EXPECT_EQ(s.cursor_x(), 13);
            EXPECT_EQ(s.cursor_y(), 5);
        });
        run_editor(s, 0);
    }
}

TEST(AlphaEditor, EscAndTheMenuLegendLeaveToTheMainMenu)
{
    // Column 80 is the last of the ESC field. Here the press alone must leave the editor up and
    // the release closes it, unlike the table's cells, which act on the press.
    for (bool by_mouse : {false, true}) {
        SCOPED_TRACE(by_mouse ? "legend" : "Esc");
        Session s;
        name_inputs();
        s.key(KEY_DOWN);
        if (by_mouse)
            s.press(80, 24)
                .check([](Session& s) { EXPECT_TRUE(s.screen_contains("EDIT INPUT")); })
                .release()
                .passes(2);
        else
            s.key(KEY_ESC);
        EXPECT_EQ(run_editor(s, 0), harness::STILL_RUNNING);
        // These are read after the run, when the menu has taken over the screen, so they also show
        // that the editor's underline cursor and screen number are gone.
        EXPECT_TRUE(s.screen_contains("MAIN SYSTEM CONTROL MENU"));
        EXPECT_EQ(s.cursor_shape(), CURSOR_HIDDEN);
        EXPECT_EQ(screen_active, SCREEN_MAIN_MENU);
    }
}

// The legend's "F4" prints the side's report; its blank fields and frame columns do nothing.
TEST(AlphaEditor, LegendPrintsAndItsBlanksDoNothing)
{
    Session s;
    name_inputs();
    std::string before;
    s.check([&](Session& s) { before = s.screen_snapshot(); });
    // Both rows of the legend are tried: the blank area left of it, the frame columns 10, 18, 25
    // and 74, and both ends of the empty field at 68 and 73.
    for (int col : {1, 9, 10, 18, 25, 68, 73, 74})
        s.press(col, 24).release().press(col, 25).release();
    s.check([&](Session& s) {
        EXPECT_EQ(s.screen_snapshot(), before);
        EXPECT_EQ(s.printer_text(), "");
    });
    // Column 38 is the last of the F4 field. The editor runs on the output side, so the report
    // must hold output labels, and the snapshot shows that printing leaves nothing behind on the
    // screen.
    s.press(38, 25).release().check([&](Session& s) {
        EXPECT_NE(s.printer_text().find(" [001] Out001          [002] Out002  "), std::string::npos);
        EXPECT_EQ(s.screen_snapshot(), before);
    });
    run_editor(s, 1);
}

// Items 1 and 2 of the main menu, by digit, Enter or click, open the two editors.
TEST(AlphaEditor, MainMenuOpensBothEditors)
{
    // The open function only adds its steps to the session's script, so it must be called between
    // the wait for the menu and the wait for the title.
    struct Case {
        const char* name;
        std::function<void(Session&)> open;
        const char* title;
    };
    const Case cases[] = {
        {"1", [](Session& s) { s.key('1'); }, " EDIT INPUT ALPHA LABELS "},
        {"2", [](Session& s) { s.key('2'); }, " EDIT OUTPUT ALPHA LABELS "},
        {"Enter", [](Session& s) { s.key(KEY_ENTER); }, " EDIT INPUT ALPHA LABELS "},
        {"click 1", [](Session& s) { s.click(30, 9); }, " EDIT INPUT ALPHA LABELS "},
        {"click 2", [](Session& s) { s.click(56, 10); }, " EDIT OUTPUT ALPHA LABELS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.until_text("MAIN SYSTEM CONTROL MENU");
        c.open(s);
        // The 8 pressed on the menu ends the program, so run returns 0 here instead of
        // STILL_RUNNING. The second wait for the menu keeps that key from reaching the editor.
        s.until_text(c.title).key(KEY_ESC).until_text("MAIN SYSTEM CONTROL MENU").key('8');
        EXPECT_EQ(s.run({"/R=N"}), 0);
    }
}

// F1 or the legend's "Help" shows "edalph.hlp" in the help box; without the file, the help
// viewer's file error box, and no text of the program's own.
TEST(AlphaEditor, HelpShowsTheEditorsHelpFile)
{
    for (bool by_mouse : {false, true}) {
        SCOPED_TRACE(by_mouse ? "legend" : "F1");
        Session s;
        name_inputs();
        std::string screen;
        // Taken with the bar on channel 3, so closing the help has to restore a moved bar and
        // cursor and not merely redraw the editor as it opens.
        s.key(KEY_DOWN).check([&](Session& s) { screen = s.screen_snapshot(); });
        if (by_mouse)
            s.press(22, 25);
        else
            s.key(KEY_F1);
        s.check([](Session& s) {
             EXPECT_TRUE(s.screen_contains("QRX System Control Help Screen")) << s.screen_dump();
             EXPECT_EQ(s.text(12, 4, 57), "ALPHA LABEL EDITOR: the 8-character names of the channels");
             EXPECT_EQ(screen_active, SCREEN_HELP);
         }).key(KEY_ESC);
        // Help opens while the button is still down and closes by Esc before it comes up; the late
        // release must not set off anything in the editor.
        if (by_mouse)
            s.release();
        s.check([&](Session& s) {
            EXPECT_EQ(s.screen_snapshot(), screen);
            EXPECT_EQ(screen_active, SCREEN_ALPHA_EDITOR);
            EXPECT_EQ(s.cursor_x(), 10);
            EXPECT_EQ(s.cursor_y(), 6);
        });
        run_editor(s, 0);
    }

    Session s;
    name_inputs();
    // The file is removed before the script runs, so F1 meets the missing file on its first try.
    s.remove_file("edalph.hlp");
    s.key(KEY_F1)
        .check([](Session& s) {
            EXPECT_TRUE(s.screen_contains("Unable To Open QRX Help File")) << s.screen_dump();
            EXPECT_FALSE(s.screen_contains("QRX System Control Help Screen"));
        })
        .key(KEY_ESC)
        .check([](Session& s) {
            // Closing the error box has to lead back to a working editor with one bar on channel 1
            // and the cursor in its label.
            EXPECT_EQ(bar_of(s), (Bar{1, 1, 5, 0}));
        });
    run_editor(s, 0);
}

// A label message from the controller shows at once: every row of the page is redrawn, the bar
// and the cursor stay where the operator had them, and typing goes on over the label now shown.
// The other side's labels change nothing on the screen.
TEST(AlphaEditor, LabelsReceivedShowAtOnceAndTheCursorStays)
{
    Session s;
    name_inputs();
    const std::string fresh = "Feed A  ";
    std::string before;
    // The X changes a label and moves the cursor to the second character, so the checks below can
    // tell a kept cursor from one put back to the start.
    s.key(KEY_DOWN).key('X').check([&](Session& s) {
        EXPECT_EQ(s.text(10, 6, 8), "Xam 003 ");
        before = s.screen_snapshot();
    });
    // Waiting for the table to change proves that the message has been applied; the two further
    // passes give the editor time to redraw, so an unchanged screen means something.
    s.line_in(harness::alpha_message(0xFB, [](int, int) { return 'o'; }))
        .until([] { return output_alphas[0][0] == 'o'; })
        .passes(2)
        .check([&](Session& s) { EXPECT_EQ(s.screen_snapshot(), before); });
    // Each channel gets the same 8 characters, the second argument being the place within the
    // label. The X typed earlier is overwritten too.
    s.line_in(harness::alpha_message(0xFC, [&](int, int k) { return fresh[size_t(k)]; }))
        .until([] { return input_alphas[0][0] == 'F'; })
        .passes(2)
        .check([&](Session& s) {
            for (int row = 5; row <= 21; ++row) {
                EXPECT_EQ(s.text(10, row, 8), fresh) << row;
                EXPECT_EQ(s.text(32, row, 8), fresh) << row;
            }
            // The received labels replace the text under the cursor but chars stays 1, so the Y
            // that follows turns "Feed A  " into "FYed A  ".
            EXPECT_EQ(bar_of(s), (Bar{3, 1, 6, 1}));
            EXPECT_TRUE(s.colours_are(3, 6, 16, BLUE, LIGHTGRAY)) << "the bar's cell";
        })
        .key('Y')
        .check([](Session& s) { EXPECT_EQ(s.text(10, 6, 8), "FYed A  "); });
    run_editor(s, 0);
    EXPECT_STREQ(input_alphas[2], "FYed A  ");
    // Channel 256 is not on the page shown, so this proves that the whole table was replaced and
    // that the typed Y changed channel 3 alone.
    EXPECT_STREQ(input_alphas[255], fresh.c_str());
}
