// The label search: which channel a text finds, and the box that reads the text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alphas/search.h"
#include "harness/bios_keys.h"
#include "harness/harness.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

using harness::Session;

void set_label(int k, const char* text)
{
    memset(input_alphas[k], 0, ALPHA_SLOT);
    memcpy(input_alphas[k], text, strnlen(text, 8));
}

void labels_for_search()
{
    for (int k = 0; k < CHANNELS; ++k)
        set_label(k, "        ");
    set_label(0, "CAM 1   ");
    set_label(40, "VTR A   ");
    set_label(41, "VTR B   ");
    set_label(100, "Studio 2");
    set_label(101, "STUDIO 3");
    set_label(230, "GRAPHX  ");
    set_label(255, "LAST ONE");
}

}  // namespace

TEST(AlphaSearch, FindsTheFirstLabelThatBeginsWithTheText)
{
    Session s;
    labels_for_search();
    struct Case {
        const char* text;
        int found;
    };
    const Case cases[] = {
        {"", 0},
        {"vtr", 40},  // lower case finds upper case; the lower channel of two
        {"VTR B", 41},
        {"studio", 100},
        {"STUDIO 3", 101},
        {"Studio 2 ", SEARCH_NOT_FOUND},  // longer than the label's 8 characters
        {"CAM ", 0},                      // a space must be a space there
        {"CAM1", SEARCH_NOT_FOUND},
        {"graphx  ", 230},
        {"last one", 255},
        {"\x1b", SEARCH_NOT_FOUND},  // an Esc typed into the text
        {"[", SEARCH_NOT_FOUND},     // only a to z fold: "[" is not "{" nor a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_alpha(input_alphas, c.text), c.found) << c.text;
}

TEST(AlphaSearch, BarPlacementForTheFoundChannel)
{
    struct Case {
        int found, top, row;
    };
    const Case cases[] = {{0, 0, 5},     {1, 0, 5},     {100, 100, 5}, {101, 100, 5}, {223, 222, 5},
                          {224, 222, 6}, {225, 222, 6}, {230, 222, 9}, {231, 222, 9}, {255, 222, 21}};
    for (const Case& c : cases) {
        EXPECT_EQ(page_top_for(c.found), c.top) << c.found;
        EXPECT_EQ(bar_row_for(c.found), c.row) << c.found;
    }
}

namespace {

// Runs the search box over a marked screen; the result and whether the screen came back.
int run_search(Session& s, bool* restored)
{
    int found = -1;
    s.run_function([&] {
        put_text_at(40, 17, WHITE, BLUE, "under the box ..........................................");
        gotoxy(32, 9);
        std::string before = s.screen_snapshot();
        found = search_alphas(43, 17, input_alphas);
        *restored = s.screen_snapshot() == before && s.cursor_x() == 32 && s.cursor_y() == 9;
    });
    return found;
}

}  // namespace

TEST(AlphaSearch, BoxEchoesUpToEightCharactersAndRestoresTheScreen)
{
    Session s;
    labels_for_search();
    s.check([](Session& s) {
         EXPECT_EQ(s.text(43, 17, 37), "╔══════[ ENTER SEARCH STRING ]══════╗");
         EXPECT_EQ(s.text(43, 18, 37), "║   STRING:                         ║");
         EXPECT_EQ(s.text(43, 19, 37), "║ <Enter> to Search                 ║");
         EXPECT_EQ(s.text(43, 20, 37), "╚═══════════════════════════════════╝");
         EXPECT_TRUE(s.colours_are(43, 17, 9, LIGHTGRAY, BROWN));
         EXPECT_TRUE(s.colours_are(52, 17, 19, WHITE, BROWN));
         EXPECT_TRUE(s.colours_are(47, 18, 7, LIGHTGRAY, BROWN));
         EXPECT_TRUE(s.colours_are(45, 19, 7, BLUE, BROWN));
         EXPECT_TRUE(s.colours_are(53, 19, 10, LIGHTGRAY, BROWN));
         EXPECT_TRUE(s.colours_are(54, 18, 23, WHITE, LIGHTGRAY));
         EXPECT_EQ(s.cursor_x(), 55);
         EXPECT_EQ(s.cursor_y(), 18);
     })
        .keys("studio 3x")  // the ninth character is not taken
        .check([](Session& s) {
            EXPECT_EQ(s.text(54, 18, 23), " studio 3" + std::string(14, ' '));
            EXPECT_TRUE(s.colours_are(55, 18, 8, WHITE, LIGHTGRAY));
        })
        .key(KEY_ENTER);
    bool restored = false;
    EXPECT_EQ(run_search(s, &restored), 101);
    EXPECT_TRUE(restored);
}

// Backspace and Left take back a character; other extended keys (F1, Up) are ignored, while a
// typed "╗" (the same code as F1) and Esc are characters of the text.
TEST(AlphaSearch, LineInputTellsExtendedKeysFromCharacters)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> words;
        int found;
    };
    using harness::bios_word_for_char;
    using harness::bios_word_for_key;
    const Case cases[] = {
        {"erase",
         {bios_word_for_char('V'), bios_word_for_char('X'), bios_word_for_key(KEY_BACKSPACE),
          bios_word_for_char('T'), bios_word_for_char('Q'), bios_word_for_key(KEY_LEFT),
          bios_word_for_char('R'), bios_word_for_char(' '), bios_word_for_char('b')},
         41},
        {"extended",
         {bios_word_for_char('v'), bios_word_for_key(KEY_F1), bios_word_for_key(KEY_UP),
          bios_word_for_char('t')},
         40},
        {"typed 187", {bios_word_for_char('V'), bios_word_for_char(187)}, SEARCH_NOT_FOUND},
        {"esc", {bios_word_for_char(27)}, SEARCH_NOT_FOUND},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        labels_for_search();
        for (uint16_t word : c.words)
            s.bios_key(word);
        s.key(KEY_ENTER);
        bool restored = false;
        EXPECT_EQ(run_search(s, &restored), c.found);
        EXPECT_TRUE(restored);
    }
}
