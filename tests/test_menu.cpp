// The main menu: its layout and colours, the highlight bar that Up, Down and clicks move, and the
// keys and clicks that the main loop turns into actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/menu.h"

using harness::Session;

namespace {

// Checks the main menu at two levels. The first tests call the menu functions directly through a
// Session and then read the finished screen, cursor and globals. The later ones run the whole
// program: keys, clicks and checks are queued as steps on the Session, and nothing happens until
// run() plays them in order, so assertions placed between steps must sit inside check(). Both
// levels share one helper that compares the eight item texts, their colours, the cursor and the
// global `menu` with the expected item.
const char* const items[] = {
    "Edit Input Alpha Labels & Links",      "Edit Output Alpha Labels & Links",
    "Edit Pushbutton Assignments",          "Dynamic Crosspoint Map",
    "Save Complete System To Disk",         "Restore Complete System From Disk",
    "Retrieve Current Frame Configuration", "Exit Control Software",
};

// Items are numbered from 1 and the array from 0, so only 1 to 8 are valid. The byte count serves
// as the width in columns because the texts are plain ASCII; a box-drawing character here would
// count for more than one.
int item_length(int item)
{
    return int(std::string(items[item - 1]).size());
}

// Exactly one item carries the bar (white on blue, as wide as its text), the rest are white on
// light grey; the cursor stands at the start of the highlighted item.
void expect_highlight_on(const Session& s, int item)
{
    for (int n = 1; n <= 8; ++n) {
        EXPECT_SCREEN_TEXT(s, 22, 8 + n, items[n - 1]);
        int bg = n == item ? BLUE : LIGHTGRAY;
        EXPECT_TRUE(s.colours_are(22, 8 + n, item_length(n), WHITE, bg))
            << "item " << n << " with the bar on " << item << "\n"
            << s.screen_dump();
        // The cell just past the text must keep the ground colours, which catches a bar drawn one
        // column too wide. Item 8 has 21 characters, so its bar covers columns 22 to 42 and column
        // 43 is tested.
        EXPECT_TRUE(s.colours_are(22 + item_length(n), 8 + n, 1, DARKGRAY, LIGHTGRAY))
            << "after item " << n << "\n"
            << s.screen_dump();
    }
    EXPECT_EQ(menu, item);
    EXPECT_EQ(s.cursor_x(), 22);
    EXPECT_EQ(s.cursor_y(), 8 + item);
}

}  // namespace

TEST(MenuScreen, DrawsTheBoxTitleItemsAndStatusFields)
{
    Session s;
    // Both globals start at values the screen has to replace: the bar must end on item 1, not 5,
    // and screen_active must become SCREEN_MAIN_MENU.
    menu = 5;
    screen_active = SCREEN_XPOINT_MAP;
    s.run_function([&] {
        setmouse_TEXT();
        menu_screen();
    });

    // Shaded background, rows 1 to 24; row 25 plain.
    EXPECT_SCREEN_TEXT(s, 1, 1, harness::repeat("░", 80));
    EXPECT_TRUE(s.colours_are(1, 1, 80, BLUE, LIGHTGRAY));
    EXPECT_SCREEN_TEXT(s, 1, 24, harness::repeat("░", 80));
    EXPECT_SCREEN_TEXT(s, 1, 19, "░░");

    // Title bar.
    EXPECT_SCREEN_TEXT(s, 4, 3, "░  V O R D A L   A U T O M A T E D   S Y S T E M S  ░");
    EXPECT_TRUE(s.colours_are(5, 3, 51, WHITE, BLACK));
    EXPECT_TRUE(s.colours_are(56, 3, 1, BLUE, LIGHTGRAY));

    // The box with its shadow, dark grey.
    EXPECT_SCREEN_TEXT(s, 15, 7, "┌────────[   MAIN SYSTEM CONTROL MENU   ]────────┐░░");
    // The top edge splits by colour: ten frame cells at 15 to 24, the 30 cells of the padded title
    // at 25 to 54, and ten more frame cells at 55 to 64.
    EXPECT_TRUE(s.colours_are(15, 7, 10, DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(25, 7, 30, RED, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(55, 7, 10, DARKGRAY, LIGHTGRAY));
    for (int row = 8; row <= 17; ++row) {
        EXPECT_SCREEN_TEXT(s, 15, row, "│");
        EXPECT_SCREEN_TEXT(s, 64, row, "│▒▒░");
        EXPECT_TRUE(s.colours_are(64, row, 3, DARKGRAY, LIGHTGRAY)) << row;
    }
    EXPECT_SCREEN_TEXT(s, 15, 18, "└" + harness::repeat("─", 48) + "┘▒▒");
    // The shadow is the box shifted two columns right and one row down. It therefore fills columns
    // 17 to 66 here, leaving the ground visible at 15, 16 and 67, and is absent beside the top
    // edge on row 7.
    EXPECT_SCREEN_TEXT(s, 15, 19, "░░" + harness::repeat("▒", 50) + "░");
    EXPECT_TRUE(s.colours_are(17, 19, 50, DARKGRAY, LIGHTGRAY));
    EXPECT_SCREEN_TEXT(s, 16, 8, std::string(48, ' '));
    EXPECT_SCREEN_TEXT(s, 16, 17, std::string(48, ' '));

    // Item labels and texts, the bar on item 1.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_SCREEN_TEXT(s, 18, 8 + n, std::to_string(n) + ")  ");
        EXPECT_TRUE(s.colours_are(18, 8 + n, 2, LIGHTBLUE, LIGHTGRAY)) << n;
    }
    expect_highlight_on(s, 1);

    // Status line: the fixed fields; the clock and CONNECTED value belong to the tick.
    EXPECT_SCREEN_TEXT(s, 28, 25, "  SERVER ACTIVE(NO)  - PORT: COM2 - CONNECTED (   )  ");
    EXPECT_TRUE(s.colours_are(30, 25, 14, BLACK, LIGHTGRAY));
    // NO takes columns 44 and 45, with the bracket at 46 and an extra space after it. YES takes 44
    // to 46 and drops that space, so the port field starts at the same column either way.
    EXPECT_TRUE(s.colours_are(44, 25, 2, RED, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(46, 25, 1, BLACK, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(57, 25, 4, LIGHTBLUE, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(61, 25, 18, BLACK, LIGHTGRAY));

    EXPECT_EQ(screen_active, SCREEN_MAIN_MENU);
    EXPECT_EQ(s.cursor_shape(), CURSOR_HIDDEN);
    EXPECT_TRUE(s.pointer_visible());
}

TEST(MenuScreen, StatusLineShowsTheServerAndPortSettings)
{
    Session s;
    run_server = 1;
    port = 4;
    s.run_function(menu_screen);
    EXPECT_SCREEN_TEXT(s, 30, 25, "SERVER ACTIVE(YES) - PORT: COM4 - CONNECTED (   )");
    EXPECT_TRUE(s.colours_are(44, 25, 3, LIGHTGREEN, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(47, 25, 1, BLACK, LIGHTGRAY));
}

TEST(MenuHighlight, UpAndDownMoveTheBarAndWrapAround)
{
    struct Case {
        std::string moves;  // D down, U up
        int item;
    } cases[] = {
        {"D", 2},  {"DD", 3}, {"DDDDDDD", 8},  {"DDDDDDDD", 1}, {"U", 8},       {"UU", 7},
        {"UD", 1}, {"DU", 1}, {"UUUUUUUU", 1}, {"DDDUDUUU", 1}, {"UDDDDDD", 6},
    };
    // Each case gets its own Session and a freshly drawn menu, so the moves count from item 1. For
    // example, UDDDDDD goes to 8, wraps to 1 and then steps on to 6.
    for (const Case& c : cases) {
        SCOPED_TRACE("moves " + c.moves);
        Session s;
        s.run_function([&] {
            setmouse_TEXT();
            menu_screen();
            for (char move : c.moves) {
                if (move == 'D')
                    down_menu(&menu);
                else
                    up_menu(&menu);
                // Checked after every move, since a value that strayed outside 1 to 8 and came
                // back would not show at the end. A failed ASSERT leaves only the lambda; the
                // checks after run_function still run.
                ASSERT_GE(menu, 1);
                ASSERT_LE(menu, 8);
            }
        });
        expect_highlight_on(s, c.item);
        EXPECT_TRUE(s.pointer_visible());
    }
}

// The whole program from here on: keys and clicks reach the menu through the main loop.

namespace {

const std::vector<std::string> no_recall = {"/R=N"};

// Rows 1 to 24: the menu without the status line.
std::string picture(const Session& s)
{
    // Row 25 is left out because its clock can change between two snapshots and spoil the
    // comparison.
    return s.screen_snapshot(1, 24);
}

}  // namespace

TEST(MainLoop, UpDownAndEnterDriveTheMenu)
{
    Session s;
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .key(KEY_DOWN)
        .key(KEY_DOWN)
        .check([](Session& s) { expect_highlight_on(s, 3); })
        .key(KEY_UP)
        .key(KEY_UP)
        .key(KEY_UP)
        .check([](Session& s) { expect_highlight_on(s, 8); })
        .key(KEY_ENTER);
    EXPECT_EQ(s.run(no_recall), 0);
    // Leaving through the menu writes this file, so other tests take its absence as a sign that
    // the exit was not taken.
    EXPECT_EQ(s.read_file("SYSCLOSE.INF").size(), 74496u);
}

TEST(MainLoop, DigitsActWithoutMovingTheHighlight)
{
    Session s;
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .key(KEY_DOWN)
        .key('5')
        .key(KEY_ESC)  // closes the save box
        .check([](Session& s) { expect_highlight_on(s, 2); })
        .key('8');
    EXPECT_EQ(s.run(no_recall), 0);
    EXPECT_TRUE(s.file_exists("SYSCLOSE.INF"));
}

TEST(MainLoop, OtherKeysAreIgnored)
{
    Session s;
    // Filled by a queued step and read by a later one, both through a reference, so it must
    // outlive run().
    std::string menu_picture;
    s.until_text("MAIN SYSTEM CONTROL MENU").key(KEY_DOWN).check([&](Session& s) {
        menu_picture = picture(s);
    });
    // The digits 9 and 0 lie just outside the item range. The bar was moved to item 2 beforehand,
    // so a key that merely redrew the menu from item 1 would be noticed.
    for (int key : std::vector<int>{'x', '9', '0', ' ', KEY_ESC, KEY_PGDN, KEY_HOME, KEY_DEL, 189})
        s.key(key);
    s.check([&](Session& s) {
        EXPECT_EQ(picture(s), menu_picture) << s.screen_dump();
        expect_highlight_on(s, 2);
    });
    EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
    EXPECT_FALSE(s.file_exists("SYSCLOSE.INF"));
}

TEST(MainLoop, ClickingItemsFiveToSevenMovesTheHighlightFirst)
{
    Session s;
    // The bar is checked while the button is still down. Column 56 on row 14 is past the end of
    // item 6's text, which stops at 54, yet it must still count as a hit. The final Down shows
    // that the keyboard carries on from the clicked item.
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .press(40, 13)
        .check([](Session& s) { expect_highlight_on(s, 5); })
        .release()
        .until_text("SAVE SYSTEM")
        .key(KEY_ESC)  // closes the save box
        .passes(1)
        .check([](Session& s) { expect_highlight_on(s, 5); })
        .click(56, 14)
        .until_text("RESTORE SYSTEM")
        .key(KEY_ESC)  // closes the restore box
        .passes(1)
        .check([](Session& s) { expect_highlight_on(s, 6); })
        .key(KEY_DOWN)
        .check([](Session& s) { expect_highlight_on(s, 7); });
    EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
}

TEST(MainLoop, ClicksOutsideTheItemTextsDoNothing)
{
    Session s;
    std::string menu_picture;
    s.until_text("MAIN SYSTEM CONTROL MENU").check([&](Session& s) { menu_picture = picture(s); });
    // The "n)" labels, just left and right of the text columns, the box frame, the shaded ground.
    const int cells[][2] = {{18, 13}, {19, 16}, {21, 13}, {57, 14}, {15, 16},
                            {40, 8},  {40, 17}, {70, 13}, {40, 22}, {40, 25}};
    // Items occupy rows 9 to 16, so rows 8 and 17 test the edges above and below. Columns 21 and
    // 57 adjoin the clickable span.
    for (const auto& at : cells)
        s.click(at[0], at[1]);
    // A button held down outside every region, for a long time.
    s.press(5, 20).advance(5000).passes(500).release().passes(3);
    s.check([&](Session& s) {
        EXPECT_EQ(picture(s), menu_picture) << s.screen_dump();
        EXPECT_EQ(menu, 1);
    });
    EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
    EXPECT_FALSE(s.file_exists("SYSCLOSE.INF"));
}

TEST(MainLoop, ClickOnExitEndsOnlyWhenTheButtonComesUp)
{
    Session s;
    // Column 22 on row 16 is the first cell of item 8. Holding the button there must neither exit
    // nor move the bar, unlike a press on item 5.
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .press(22, 16)
        .passes(50)
        .check([](Session& s) {
            EXPECT_TRUE(s.screen_contains("MAIN SYSTEM CONTROL MENU"));
            EXPECT_FALSE(s.file_exists("SYSCLOSE.INF"));
            expect_highlight_on(s, 1);
        })
        .release();
    EXPECT_EQ(s.run(no_recall), 0);
    EXPECT_EQ(s.read_file("SYSCLOSE.INF").size(), 74496u);
}

TEST(MainLoop, KeysEnterAndClicksOpenTheBuiltScreens)
{
    auto map_is_up = [] { return screen_active == SCREEN_XPOINT_MAP; };
    struct Case {
        const char* what;
        std::function<void(Session&)> act;
        std::function<bool()> opened;
    } cases[] = {
        {"4", [](Session& s) { s.key('4'); }, map_is_up},
        {"Enter on item 4",
         [](Session& s) {
             // Five Ups from item 1 wrap through 8, 7, 6 and 5 to 4.
             for (int up = 0; up < 5; ++up)
                 s.key(KEY_UP);
             s.key(KEY_ENTER);
         },
         map_is_up},
        {"click on item 4", [](Session& s) { s.click(30, 12); }, map_is_up},
        {"7", [](Session& s) { s.key('7'); }, [] { return screen_active == SCREEN_RETRIEVAL; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.until_text("MAIN SYSTEM CONTROL MENU");
        // Only queues the input; it has to precede until(), which then waits for the screen that
        // the input opens.
        c.act(s);
        s.until(c.opened, 1000);
        EXPECT_EQ(s.run(no_recall), harness::STILL_RUNNING);
    }
}
