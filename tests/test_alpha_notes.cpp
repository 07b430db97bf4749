// The channel notes panel: a note shown in its window of 26 by 5 cells, and the note editor's
// appending, erasing across rows, storing and putting back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alphas/notes.h"
#include "harness/bios_keys.h"
#include "harness/harness.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

using harness::Session;

void set_note(char (*notes)[NOTE_SLOT], int k, const std::string& text)
{
    memset(notes[k], 0, NOTE_SLOT);
    memcpy(notes[k], text.data(), text.size());
}

// The panel's 130 cells as one text, row by row.
std::string panel(const Session& s)
{
    std::string text;
    for (int row = 7; row <= 11; ++row)
        text += s.text(49, row, 26);
    return text;
}

std::string pad(const std::string& text)
{
    return text + std::string(size_t(130 - harness::utf8_length(text)), ' ');
}

// Shows the note with the cursor parked elsewhere, as the editor has it.
void show(Session& s, int16_t alpha, int inout)
{
    s.run_function([&] {
        gotoxy(12, 5);
        read_channel_info(49, 7, alpha, inout);
    });
}

}  // namespace

TEST(ChannelNotes, ShownWrappedInTheWindowInYellowOnBlue)
{
    Session s;
    set_note(input_chan_notes, 4, "Camera five on the north gantry");
    set_note(output_chan_notes, 4, "Monitor wall");
    show(s, 4, 0);
    EXPECT_EQ(panel(s), pad("Camera five on the north gantry"));
    EXPECT_TRUE(s.colours_are(49, 7, 26, YELLOW, BLUE));
    EXPECT_TRUE(s.colours_are(49, 11, 26, YELLOW, BLUE));
    EXPECT_EQ(s.text(48, 7, 1), " ");  // nothing outside the window
    EXPECT_EQ(s.cell(48, 7).bg, 0);
    EXPECT_EQ(s.cursor_x(), 12);
    EXPECT_EQ(s.cursor_y(), 5);

    show(s, 4, 1);  // the other side's note replaces it; an empty one leaves the panel blank
    EXPECT_EQ(panel(s), pad("Monitor wall"));
    show(s, 5, 1);
    EXPECT_EQ(panel(s), pad(""));
}

// A slot from a malformed file: no terminator, control bytes. 128 characters at most, one cell
// each, and the window never scrolls.
TEST(ChannelNotes, MalformedSlotShowsAtMost128CharactersOneCellEach)
{
    Session s;
    memset(input_chan_notes[0], 'x', NOTE_SLOT);
    memcpy(input_chan_notes[0], "a\nb\rc", 5);
    show(s, 0, 0);
    EXPECT_EQ(panel(s), "a◙b♪c" + std::string(123, 'x') + "  ");
}

TEST(ChannelNotes, TypingStopsAt128AndEnterStoresTheNote)
{
    Session s;
    set_note(input_chan_notes, 9, "old");
    memset(input_chan_notes[9] + 4, 'g', NOTE_SLOT - 5);  // bytes past the terminator
    std::string typed;
    for (int i = 0; i < 130; ++i)
        typed += char('A' + i % 26);
    s.keys(typed)
        .check([&](Session& s) {
            EXPECT_EQ(panel(s), "old" + typed.substr(0, 125) + "  ");
            EXPECT_EQ(s.cursor_x(), 49 + 24);
            EXPECT_EQ(s.cursor_y(), 11);
            EXPECT_STREQ(input_chan_notes[9], "old");  // nothing stored before Enter
        })
        .key(KEY_ENTER);
    int16_t alpha = 9;
    s.run_function([&] {
        gotoxy(10, 5);
        edit_channel_info(49, 7, alpha, 0);
    });
    EXPECT_EQ(std::string(input_chan_notes[9]), "old" + typed.substr(0, 125));
    EXPECT_EQ(input_chan_notes[9][128], 0);
    EXPECT_EQ(s.cursor_x(), 10);
    EXPECT_EQ(s.cursor_y(), 5);
}

TEST(ChannelNotes, BackspaceErasesAcrossRowsAndEnterOnEmptyStoresEmpty)
{
    Session s;
    std::string text = "abcdefghijklmnopqrstuvwxyzA";  // 27: the cursor ends on row 2, column 2
    set_note(output_chan_notes, 200, text);
    int16_t alpha = 200;
    s.check([](Session& s) {
         EXPECT_EQ(s.cursor_x(), 50);
         EXPECT_EQ(s.cursor_y(), 8);
     })
        .key(KEY_BACKSPACE)
        .check([&](Session& s) {
            EXPECT_EQ(panel(s), pad(text.substr(0, 26)));
            EXPECT_EQ(s.cursor_x(), 49);
            EXPECT_EQ(s.cursor_y(), 8);
        })
        .key(KEY_BACKSPACE)
        .check([&](Session& s) {
            EXPECT_EQ(panel(s), pad(text.substr(0, 25)));
            EXPECT_EQ(s.cursor_x(), 74);
            EXPECT_EQ(s.cursor_y(), 7);
        })
        .key('!')
        .check([&](Session& s) { EXPECT_EQ(panel(s), pad(text.substr(0, 25) + "!")); });
    for (int i = 0; i < 30; ++i)
        s.key(KEY_BACKSPACE);  // past the start: nothing more
    s.check([](Session& s) {
         EXPECT_EQ(panel(s), pad(""));
         EXPECT_EQ(s.cursor_x(), 49);
         EXPECT_EQ(s.cursor_y(), 7);
     }).key(KEY_ENTER);
    s.run_function([&] { edit_channel_info(49, 7, alpha, 1); });
    EXPECT_EQ(output_chan_notes[200][0], 0);
}

TEST(ChannelNotes, EscPutsBackTheOldNote)
{
    Session s;
    set_note(input_chan_notes, 0, "keep me");
    int16_t alpha = 0;
    s.key(KEY_BACKSPACE)
        .key(KEY_BACKSPACE)
        .keys("XYZ")
        .check([](Session& s) { EXPECT_EQ(panel(s), pad("keep XYZ")); })
        .key(KEY_ESC);
    s.run_function([&] { edit_channel_info(49, 7, alpha, 0); });
    EXPECT_EQ(panel(s), pad("keep me"));
    EXPECT_STREQ(input_chan_notes[0], "keep me");
}

// Only 21 to 127 are note characters: Ctrl+U (21) shows as "§"; Tab, Ctrl+A, a typed "é" (130),
// F1 and a typed "╗" (187) are ignored; Esc and Enter end the editor.
TEST(ChannelNotes, OnlyCodes21To127AreTyped)
{
    Session s;
    int16_t alpha = 3;
    s.key(21)
        .key(KEY_TAB)
        .key(1)
        .bios_key(harness::bios_word_for_char(130))
        .key(KEY_F1)
        .bios_key(harness::bios_word_for_char(187))
        .key(KEY_UP)
        .key('~')
        .key(127)
        .check([](Session& s) { EXPECT_EQ(panel(s), pad("§~⌂")); })
        .key(KEY_ENTER);
    s.run_function([&] { edit_channel_info(49, 7, alpha, 0); });
    EXPECT_STREQ(input_chan_notes[3], "\x15~\x7F");
}
