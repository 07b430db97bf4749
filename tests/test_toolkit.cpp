// The screen toolkit: key codes, the mouse driver call and its text-screen set-up, the file-name
// box, and the message box that saves what it covers and gives it back when ESC is pressed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/picture.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/boxes.h"
#include "shell/kit/file_name_box.h"
#include "shell/kit/input.h"
#include "shell/kit/tick.h"
#include "shell/menu.h"

using harness::Session;

namespace {

// The cursor is part of the picture, so two equal pictures also mean the cursor is back where it
// was.
std::string picture(const Session& s)
{
    return harness::picture_with_cursor(s);
}

// A busy screen to put boxes over: every cell differs from its neighbours.
void draw_background()
{
    // Colours are set before clrscr so that the clear, and with it row 25, takes them.
    textbackground(CYAN);
    textcolor(YELLOW);
    clrscr();
    // Row 25 is left out because putch in its last column would scroll the screen.
    for (int row = 1; row <= 24; ++row) {
        gotoxy(1, row);
        for (int col = 1; col <= 80; ++col) {
            textcolor((col + row) % 16);
            // Going right steps the letter by 7 and going down by 1, modulo 26: (1,1) gives 'I',
            // (2,1) 'P' and (1,2) 'J'. A restore that is off by one cell therefore shows.
            putch('A' + (col * 7 + row) % 26);
        }
    }
}

const char* const file_box_rows[] = {
    "╔════════[ SAVE FILE       ]════════╗",
    "║ FILENAME:                         ║",
    "║ <Enter> to Continue <ESC> to Quit ║",
    "╚═══════════════════════════════════╝",
};

}  // namespace

// A key word with a non-zero low byte yields that byte: 0x1E61 gives 0x61, or 97. With a low byte
// of zero the high byte counts, plus 128 and kept to eight bits: 0x3B00 gives 59 + 128 = 187.
TEST(ReadKey, GivesTheCharacterOrTheScanCodePlus128)
{
    struct Case {
        uint16_t word;
        int code;
    } cases[] = {
        {0x1E61, 97},   // a
        {0x1C0D, 13},   // Enter
        {0x011B, 27},   // ESC
        {0x0E08, 8},    // Backspace
        {0x3B00, 187},  // F1
        {0x4400, 196},  // F10
        {0x4800, 200},  // Up
        {0x5000, 208},  // Down
        {0x4700, 199},  // Home
        {0x5300, 211},  // Del
        {0x0F00, 143},  // Shift+Tab
        {0x7600, 246},  // Ctrl+PgDn
        {0x8400, 4},    // Ctrl+PgUp: 0x84 + 128 wraps to 4
        {0x0082, 130},  // a typed code page 437 character ...
        {0x0200, 130},  // ... and an extended key with the same number
    };
    Session s;
    for (const Case& c : cases)
        s.bios_key(c.word);
    std::vector<int> got;
    s.run_function([&] {
        // A zero result means no key and is not collected, so the loop runs until there is one
        // code per case.
        while (got.size() < std::size(cases))
            if (int code = read_key())
                got.push_back(code);
    });
    // Stops the test here on a wrong count, since the loop below indexes got by case number.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[i], cases[i].code) << "key word 0x" << std::hex << cases[i].word;
}

TEST(ReadKey, ScriptKeyCodesArriveAsThemselves)
{
    const std::vector<int> codes = {KEY_F1,  KEY_UP,        KEY_ENTER,     'a',      'Z',          '8',
                                    KEY_ESC, KEY_CTRL_PGDN, KEY_CTRL_PGUP, KEY_PGDN, KEY_SHIFT_TAB};
    Session s;
    for (int code : codes)
        s.key(code);
    std::vector<int> got;
    s.run_function([&] {
        while (got.size() < codes.size())
            if (int code = read_key())
                got.push_back(code);
    });
    EXPECT_EQ(got, codes);
}

TEST(ReadKey, NoKeyWaitingGivesZero)
{
    Session s;
    // Both start at -1, a value neither expectation accepts, so a read that never took place
    // cannot pass.
    int before = -1, after = -1;
    // The empty pass ahead of the key is what makes the first read_key come back with nothing.
    s.passes(1).key('a');
    s.run_function([&] {
        before = read_key();
        while ((after = read_key()) == 0) {
        }
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 'a');
}

TEST(Mouse, TextSetUpPlacesThePointerAndKeepsItOnTheScreen)
{
    Session s;
    struct Read {
        int buttons, x, y;
    };
    std::vector<Read> reads;
    // One scripted state for each of the three reads below: far corner, near corner, then a button
    // press given as a text cell, not in pixels.
    s.mouse_pixels(639, 199, false).mouse_pixels(0, 0, false).press(10, 3);
    s.run_function([&] {
        setmouse_TEXT();
        EXPECT_TRUE(s.pointer_visible());
        EXPECT_EQ(s.pointer_column(), 36);
        EXPECT_EQ(s.pointer_row(), 5);
        for (int i = 0; i < 3; ++i) {
            // Cleared before each call so that values left from the previous read cannot pass for
            // new ones.
            m1 = m2 = m3 = m4 = 0;
            int result = mouse(MOUSE_STATE);
            EXPECT_EQ(result, m2);
            reads.push_back({m2, m3, m4});
        }
    });
    ASSERT_EQ(reads.size(), 3u);
    // Pixel ranges 1-632 and 1-192: columns 1 to 80, rows 1 to 25.
    EXPECT_EQ(reads[0].x, 632);
    EXPECT_EQ(reads[0].y, 192);
    EXPECT_EQ(reads[0].buttons & 1, 0);
    EXPECT_EQ(reads[1].x, 1);
    EXPECT_EQ(reads[1].y, 1);
    EXPECT_EQ(reads[2].buttons & 1, 1);
    // A cell is eight pixels each way, counted from one: column 10 is (10 - 1) * 8 = 72 and row 3
    // is (3 - 1) * 8 = 16.
    EXPECT_EQ(reads[2].x, 72);
    EXPECT_EQ(reads[2].y, 16);
}

TEST(FileBox, DrawsItsFieldsAndLeavesTheCursorInTheEntryField)
{
    Session s;
    s.run_function([&] {
        setmouse_TEXT();
        draw_background();
        put_file_box(10, 5, "SAVE FILE");
        for (int row = 0; row < 4; ++row)
            EXPECT_SCREEN_TEXT(s, 10, 5 + row, file_box_rows[row]);
        EXPECT_TRUE(s.colours_are(10, 5, 11, LIGHTGRAY, BROWN));
        EXPECT_TRUE(s.colours_are(21, 5, 9, WHITE, BROWN)) << s.screen_dump();
        EXPECT_TRUE(s.colours_are(12, 6, 9, LIGHTGRAY, BROWN));
        // The entry field covers columns 21 to 43; the three cells after it are two blanks and the
        // frame at column 46.
        EXPECT_TRUE(s.colours_are(21, 6, 23, WHITE, LIGHTGRAY));
        EXPECT_TRUE(s.colours_are(44, 6, 3, LIGHTGRAY, BROWN));
        EXPECT_TRUE(s.colours_are(12, 7, 7, BLUE, BROWN));        // <Enter>
        EXPECT_TRUE(s.colours_are(20, 7, 11, LIGHTGRAY, BROWN));  // to Continue
        EXPECT_TRUE(s.colours_are(32, 7, 5, BLUE, BROWN));        // <ESC>
        EXPECT_TRUE(s.colours_are(38, 7, 7, LIGHTGRAY, BROWN));   // to Quit
        // One blank cell of the field stays free to the left of the entry, so typing starts at
        // column 22, not 21.
        EXPECT_EQ(s.cursor_x(), 22);
        EXPECT_EQ(s.cursor_y(), 6);
        EXPECT_TRUE(s.pointer_visible());
        // Typing goes on in the field's colours.
        cputs("AB");
        EXPECT_SCREEN_TEXT(s, 21, 6, " AB ");
        EXPECT_TRUE(s.colours_are(22, 6, 2, WHITE, LIGHTGRAY));
    });
}

TEST(MessageBox, WaitsForEscThenGivesBackTheScreenAndCursor)
{
    Session s;
    std::string before;
    // Run by the script while put_message_box is still waiting, because once it returns the box is
    // gone.
    auto box_is_up = [](Session& s) {
        EXPECT_SCREEN_TEXT(s, 20, 10, "╔════════[ ERROR           ]════════╗");
        EXPECT_SCREEN_TEXT(s, 20, 11, "║ CANNOT OPEN FILE                  ║");
        EXPECT_SCREEN_TEXT(s, 20, 12, "║ Hit ESC Key To Continue..,        ║");
        EXPECT_SCREEN_TEXT(s, 20, 13, "╚═══════════════════════════════════╝");
        EXPECT_TRUE(s.colours_are(31, 10, 5, WHITE, BROWN));
        // The whole 32-cell message field has these colours, not just the 16 characters of the
        // text.
        EXPECT_TRUE(s.colours_are(22, 11, 32, BLUE, LIGHTGRAY)) << s.screen_dump();
        EXPECT_TRUE(s.colours_are(54, 11, 2, LIGHTGRAY, BROWN));
        EXPECT_TRUE(s.colours_are(22, 12, 26, LIGHTGRAY, BROWN));
        EXPECT_FALSE(s.pointer_visible());
    };
    // The second check comes after four other keys, so it fails if any of them closed the box.
    s.check(box_is_up).key(KEY_ENTER).key(KEY_SPACE).key('q').key(KEY_F1).check(box_is_up).key(KEY_ESC);
    // Shows that the body got past the box; without it, a run that ended early would skip the
    // expectations after the call unnoticed.
    bool returned = false;
    s.run_function([&] {
        setmouse_TEXT();
        draw_background();
        // Puts the cursor well away from the box, so its return to this place is really tested.
        gotoxy(5, 6);
        before = picture(s);
        put_message_box(20, 10, "ERROR", "CANNOT OPEN FILE");
        returned = true;
        EXPECT_EQ(picture(s), before) << s.screen_dump();
        EXPECT_TRUE(s.pointer_visible());
        EXPECT_EQ(buffer2, nullptr);
    });
    EXPECT_TRUE(returned);
}

TEST(MessageBox, OverAFileBoxGivesBackExactlyTheFileBox)
{
    Session s;
    std::string background, with_file_box;
    s.check([](Session& s) { EXPECT_TRUE(s.screen_contains("BAD NAME")) << s.screen_dump(); }).key(KEY_ESC);
    s.run_function([&] {
        draw_background();
        background = picture(s);
        // Must come before the box is drawn. The corners enclose its 37 by 4 cells: 10 + 37 - 1 =
        // 46 and 5 + 4 - 1 = 8.
        remember_text1(10, 5, 46, 8);
        put_file_box(10, 5, "SAVE FILE");
        cputs("NAME");
        with_file_box = picture(s);
        // This box starts at row 7, column 25, so it covers the right part of the file box's lower
        // two rows as well as plain background.
        put_message_box(25, 7, "ERROR", "BAD NAME");
        EXPECT_EQ(picture(s), with_file_box) << s.screen_dump();
        // The entry began at column 22 and "NAME" moved the cursor on by four.
        EXPECT_EQ(s.cursor_x(), 26);
        // The file box's own slot still holds what lay under it.
        puttext(10, 5, 46, 8, buffer1);
        // puttext only copies from the buffer, so the test has to release it, and the null keeps
        // later users of this global from a dangling pointer.
        free(buffer1);
        buffer1 = nullptr;
        gotoxy(5, 6);
        // Cut to the cells because the cursor is now elsewhere than when the background picture
        // was taken.
        EXPECT_EQ(picture(s).substr(0, 4000), background.substr(0, 4000)) << s.screen_dump();
    });
}

TEST(MessageBox, TheClockStandsStillWhileItIsUp)
{
    Session s;
    std::string clock;
    // The first check notes the clock with the box up; after five seconds and twenty passes the
    // second must find the same text. The clock string is captured by reference, so it has to
    // outlive the run.
    s.check([&](Session& s) { clock = s.text(3, 25, 24); })
        .advance(5000)
        .passes(20)
        .check([&](Session& s) { EXPECT_EQ(s.text(3, 25, 24), clock); })
        .key(KEY_ESC);
    s.run_function([&] {
        menu_screen();
        do_time();
        EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:00 2026");
        // The box takes rows 14 to 17 and leaves row 25 uncovered, so the checks read the clock
        // itself.
        put_message_box(43, 14, "ERROR", "CANNOT OPEN FILE");
        // The first update after the box closes catches up the full 5000 ms at once, from 10:00:00
        // to 10:00:05.
        do_time();
        EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:05 2026");
    });
}
