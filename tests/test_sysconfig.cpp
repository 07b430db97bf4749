// Complete-system files: the SAVE SYSTEM and RESTORE SYSTEM boxes of main-menu items 5 and 6,
// what may be typed into their name field and in which colours it echoes, the file error box,
// and the file itself, which is an exit file under another name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "harness/file_size_limit.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/tick.h"
#include "shell/menu.h"
#include "shell/sysconfig.h"
#include "sim/wire.h"

namespace {

using harness::FileSizeLimit;
using harness::Session;

// Both titles are 37 screen cells wide and start at column 43, so the boxes cover columns 43 to
// 79. The width is in cells, not bytes: a line-drawing character takes three bytes in UTF-8, so
// size() of these strings gives a larger number.
const std::string SAVE_TOP = "╔════════[   SAVE SYSTEM   ]════════╗";
const std::string RESTORE_TOP = "╔════════[ RESTORE SYSTEM  ]════════╗";

// An image in the exit file's layout with every field recognisable, a newline and a NUL among
// the label characters as an alpha message can bring them.
void edit_image()
{
    for (int k = 0; k < CHANNELS; ++k) {
        // Two letters and six digits fill the eight characters of a label, and the terminator goes
        // into the ninth byte of the slot, which the file does not carry.
        snprintf(input_alphas[k], ALPHA_SLOT, "IN%06d", k);
        snprintf(output_alphas[k], ALPHA_SLOT, "OU%06d", k);
        output_button_templates[k] = uint8_t(k % TEMPLATES);
        snprintf(input_chan_notes[k], NOTE_SLOT, "input note %d", k);
        // The longest note there can be: 128 characters. The slot's last byte is left alone, so
        // the note is terminated only because that byte is already zero.
        memset(output_chan_notes[k], 'n', NOTE_SLOT - 1);
    }
    // Eight bytes, not nine: the terminator that snprintf put at index 8 a moment ago stays in
    // place behind the three NULs.
    memcpy(input_alphas[5], "AB\nCD\0\0\0", 8);
    for (int i = 0; i < TEMPLATES * BUTTONS; ++i)
        button_tables[i] = uint8_t(i * 7);
}

// Made of byte arrays alone, so the struct has no padding and two copies can be compared with one
// memcmp. A member of a wider type could bring in padding bytes with undefined contents and make
// equal images differ.
struct image_copy {
    char in[CHANNELS][ALPHA_SLOT], out[CHANNELS][ALPHA_SLOT];
    uint8_t buttons[TEMPLATES * BUTTONS], templates[CHANNELS];
    char in_notes[CHANNELS][NOTE_SLOT], out_notes[CHANNELS][NOTE_SLOT];
};
image_copy current_image()
{
    image_copy c;
    memcpy(c.in, input_alphas, sizeof c.in);
    memcpy(c.out, output_alphas, sizeof c.out);
    memcpy(c.buttons, button_tables, sizeof c.buttons);
    memcpy(c.templates, output_button_templates, sizeof c.templates);
    memcpy(c.in_notes, input_chan_notes, sizeof c.in_notes);
    memcpy(c.out_notes, output_chan_notes, sizeof c.out_notes);
    return c;
}
// Compares whole slots, including the bytes behind a label's or note's terminator. A restore that
// gave back the same visible text but left other bytes after it would count as different.
bool same_image(const image_copy& a, const image_copy& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// The menu, then the box; what was under it is kept.
struct BoxRun {
    std::string before;  // rows 1 to 24
    int cursor_x = 0, cursor_y = 0;
    bool returned = false;
};

// Builds the function that run_function executes while the queued keys, passes and checks play
// against it. The optional `first` runs after the menu is drawn but before the snapshot, so it can
// prepare the image without its effects being taken for something the box did. Session and run are
// held by reference and pointer and must outlive the run; `box` and `first` are copied.
std::function<void()> box_over_menu(Session& s, BoxRun* run, void (*box)(),
                                    std::function<void()> first = nullptr)
{
    return [&s, run, box, first] {
        setup_ports();
        menu_screen();
        do_time();  // the main loop has ticked before any box opens
        if (first)
            first();
        // Row 25 is left out because the clock on the status line may tick while the box is open,
        // which would make the comparison in expect_closed fail for no reason of the box.
        run->before = s.screen_snapshot(1, 24);
        run->cursor_x = s.cursor_x();
        run->cursor_y = s.cursor_y();
        box();
        // Reached only if box() comes back. The result STILL_RUNNING does not tell that by itself,
        // so expect_closed looks at this flag.
        run->returned = true;
        wait_for_release();  // a press that closed the box comes up here
    };
}

// The box must put back the 24 rows it was opened over, the cursor position and the cursor shape:
// 2 while a name is being typed, 0 again afterwards.
void expect_closed(const Session& s, const BoxRun& run)
{
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(s.screen_snapshot(1, 24), run.before) << s.screen_dump();
    EXPECT_EQ(s.cursor_x(), run.cursor_x);
    EXPECT_EQ(s.cursor_y(), run.cursor_y);
    EXPECT_EQ(s.cursor_shape(), 0);
}

// The field's 23 cells from column 54 of row 21.
std::string field(const Session& s)
{
    // The first cell is the blank after "FILENAME:", so a name starts at column 55 and 22 cells
    // remain for it and its padding. Expected strings therefore begin with a space and are 23
    // characters long.
    return s.text(54, 21, 23);
}

// Bytes sent other than the heartbeat's, which goes on under the boxes.
int non_heartbeat_bytes(const Session& s)
{
    // Bytes are sorted out by value, one at a time, without regard to message boundaries. A result
    // of 0 means that nothing but those two values went out on the line.
    int count = 0;
    for (uint8_t b : s.line_out())
        count += b != sim::MAP_REQUEST && b != sim::POLL;
    return count;
}

TEST(SystemFile, SavedFileIsTheExitFilesLayoutAndRestoresTheImage)
{
    Session s;
    BoxRun run;
    image_copy saved{};
    // The steps are queued here and play once run_function has started the box. The two passes let
    // the box be drawn before it is looked at.
    s.passes(2)
        .check([](Session& s) {
            EXPECT_SCREEN_TEXT(s, 43, 20, SAVE_TOP);
            EXPECT_SCREEN_TEXT(s, 43, 21, "║ FILENAME:                         ║");
            EXPECT_SCREEN_TEXT(s, 43, 22, "║ <Enter> to Continue <ESC> to Quit ║");
            EXPECT_EQ(s.cursor_x(), 55);
            EXPECT_EQ(s.cursor_y(), 21);
            EXPECT_EQ(s.cursor_shape(), 2);
        })
        .keys("Cfg1.sys")
        .check([](Session& s) { EXPECT_EQ(field(s), " Cfg1.sys              "); })
        .key(13);
    // The image is edited in the `first` hook, inside the run, and copied at once, so `saved`
    // holds exactly what the box was given to write.
    EXPECT_EQ(s.run_function(box_over_menu(s, &run, save_system_config,
                                           [&] {
                                               edit_image();
                                               saved = current_image();
                                           })),
              harness::STILL_RUNNING);
    expect_closed(s, run);
    ASSERT_TRUE(s.file_exists("Cfg1.sys"));
    const std::string file = s.read_file("Cfg1.sys");
    // 256 input labels and 256 output labels of 8 bytes make 4096; 4096 button bytes follow, then
    // 256 template numbers, then 2 x 256 notes of 129 bytes: 4096 + 4096 + 256 + 66048 = 74496.
    ASSERT_EQ(file.size(), 74496u);
    EXPECT_EQ(file.substr(0, 8), "IN000000");
    // Label 5 starts at byte 40. Its newline and NULs must come through as they are, with label 6
    // directly behind. The explicit length of 16 is needed because a plain literal would end at
    // the first NUL.
    EXPECT_EQ(file.substr(5 * 8, 16), std::string("AB\nCD\0\0\0IN000006", 16)) << "8 bytes a label";
    // The last output label: 2048 + 2040 = 4088, so its eight bytes end just where the button
    // tables begin at 4096.
    EXPECT_EQ(file.substr(2048 + 255 * 8, 8), "OU000255");
    EXPECT_EQ(uint8_t(file[4096 + 1]), 7);
    // Template numbers start at 8192. Channel 65 was given 65 % TEMPLATES, which is 1.
    EXPECT_EQ(uint8_t(file[8192 + 65]), 1);
    // Notes keep their terminator in the file, unlike labels, so note 1 begins 129 bytes after
    // note 0. The thirteenth byte compared is that terminator.
    EXPECT_EQ(file.substr(8448 + 129, 13), std::string("input note 1\0", 13));
    // Output notes begin at 8448 + 256 x 129 = 41472. The full-length note shows that all 128
    // characters are written and the NUL still follows.
    EXPECT_EQ(file.substr(41472, 129), std::string(128, 'n') + '\0');
    // The save must not leave a helper file behind whose name is the chosen name plus a further
    // extension.
    for (const auto& entry : std::filesystem::directory_iterator(s.dir()))
        EXPECT_EQ(entry.path().filename().string().find("Cfg1.sys."), std::string::npos) << entry.path();

    // A fresh run restores it by another case of the name: the image comes back, nothing is sent,
    // the sorted tables stay as they were.
    s.clear_line_out();
    BoxRun back;
    image_copy restored{};
    // Filled by the `first` hook just before the restore box opens. The comparison after the run
    // then shows that restoring labels does not sort them again.
    char sorted_first[ALPHA_SLOT] = {};
    s.passes(2)
        .check([](Session& s) { EXPECT_SCREEN_TEXT(s, 43, 20, RESTORE_TOP); })
        .keys("CFG1.SYS")
        .key(13);
    EXPECT_EQ(
        s.run_function(box_over_menu(s, &back, restore_system_config,
                                     [&] { memcpy(sorted_first, sorted_input_alphas[0], ALPHA_SLOT); })),
        harness::STILL_RUNNING);
    restored = current_image();
    expect_closed(s, back);
    EXPECT_TRUE(same_image(restored, saved));
    EXPECT_EQ(non_heartbeat_bytes(s), 0);
    EXPECT_STREQ(sorted_input_alphas[0], sorted_first);

    // Restored from the menu and carried out by quit, it is the exit file, byte for byte.
    s.until_text("MAIN SYSTEM CONTROL MENU").key('6').keys("cfg1.sys").key(13).key('8');
    // Key 8 ends the program, so here run() gives the exit code 0 where the other tests get
    // STILL_RUNNING. The exit file is written on that way out.
    EXPECT_EQ(s.run({"/R=N"}), 0);
    // Compared as a plain truth value, so a mismatch does not print two strings of 74496 bytes.
    EXPECT_TRUE(s.read_file("SYSCLOSE.INF") == file);
}

// The accepted keys run from 0x2E to 0x7E. Hyphen (0x2D), space, '!' and 9 lie below that range
// and 200 lies above it. None of these may echo or move the cursor.
TEST(SystemFile, TheNameTakesTwelveCharactersFromDotToTilde)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::string shown;
        // Column 55 plus the length of the name: 67 after the twelfth character, where it stays
        // when the thirteenth is refused.
        int cursor_x;
    } cases[] = {
        {"a 13th character is refused",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'},
         "ABCDEFGHIJKL",
         67},
        {"Backspace on an empty name does nothing", {8, 8, 'A'}, "A", 56},
        {"Backspace takes back the last character", {'A', 'B', 8, 'C'}, "AC", 57},
        {"hyphen, space and other keys below the dot are refused",
         {'A', '-', ' ', '!', 'B', 9, 200},
         "AB",
         57},
        {"a drive and a path as typed",
         {'A', ':', '\\', 'C', 'F', 'G', '.', 'S', 'Y', 'S'},
         "A:\\CFG.SYS",
         65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        BoxRun run;
        s.passes(2);
        for (int key : c.keys)
            s.key(key);
        s.check([&](Session& s) {
             // One blank, the name and its padding add up to the 23 cells that field() reads, so a
             // refused or erased character left on the screen would show.
             EXPECT_EQ(field(s), " " + c.shown + std::string(22 - c.shown.size(), ' '));
             EXPECT_EQ(s.cursor_x(), c.cursor_x);
             EXPECT_TRUE(s.colours_are(55, 21, int(c.shown.size()), BLACK, LIGHTGRAY));
         }).key(27);
        EXPECT_EQ(s.run_function(box_over_menu(s, &run, save_system_config)), harness::STILL_RUNNING);
        expect_closed(s, run);
    }
}

// The file error box stands over the file box; ESC closes both. The image stays as it was.
TEST(SystemFile, ANameThatCannotBeOpenedShowsTheFileErrorBox)
{
    // The names are typed key by key, so they must obey the field's own rules. "NODIR\X.SYS" has
    // 11 characters, all in the accepted range, and fails only when the file is opened.
    struct Case {
        const char* what;
        void (*box)();
        const char* name;
    } cases[] = {
        {"save, empty name", save_system_config, ""},
        {"restore, empty name", restore_system_config, ""},
        {"restore, missing file", restore_system_config, "NOFILE.SYS"},
        {"save, into a folder that is not there", save_system_config, "NODIR\\X.SYS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        BoxRun run;
        image_copy before{};
        std::string file_box;
        s.passes(2).keys(c.name).check([&](Session& s) { file_box = s.screen_snapshot(20, 23); }).key(13);
        // The error box has the same top left corner as the file box and covers its title. Enter
        // and space, sent next, must leave it standing; the ESC after them is the single key that
        // takes both boxes down.
        s.check([](Session& s) {
             EXPECT_SCREEN_TEXT(s, 43, 20, "╔════════[    FILE ERROR   ]════════╗");
             EXPECT_SCREEN_TEXT(s, 45, 21, " Unable To Open Specified File  ");
             EXPECT_SCREEN_TEXT(s, 45, 22, "Hit ESC Key To Continue..,");
         })
            .key(13)
            .key(' ')
            .passes(2)
            .check([](Session& s) { EXPECT_TRUE(s.screen_contains("Unable To Open Specified File")); })
            .key(27);
        // The copy is taken after the edit, so a restore that cleared or partly overwrote the
        // image before finding that it had no file would be noticed.
        EXPECT_EQ(s.run_function(box_over_menu(s, &run, c.box,
                                               [&] {
                                                   edit_image();
                                                   before = current_image();
                                               })),
                  harness::STILL_RUNNING);
        expect_closed(s, run);
        EXPECT_TRUE(same_image(current_image(), before));
    }
}

TEST(SystemFile, ASaveThatCannotBeWrittenCompletelyIsReportedAndKeepsTheOldFile)
{
    Session s;
    // As long as a real save but all 'o', so any byte of a new image written over it shows up in
    // the comparison at the end.
    const std::string old(74496, 'o');
    s.write_file("KEEP.SYS", old);
    BoxRun run;
    // Set by the check step itself. Without it, a run in which that step was never reached would
    // pass unnoticed.
    bool box_seen = false;
    s.passes(2)
        .keys("KEEP.SYS")
        .key(13)
        .check([&](Session& s) {
            EXPECT_SCREEN_TEXT(s, 43, 20, "╔════════[    FILE ERROR   ]════════╗");
            EXPECT_SCREEN_TEXT(s, 45, 21, " Unable To Write Specified File ");
            box_seen = true;
        })
        .key(27);
    {
        // 30000 bytes are less than the 74496 of a save, so the file opens and the writing fails
        // part of the way. The limit has its own block because the old file above is larger than
        // it and has to be written before it applies.
        FileSizeLimit limit(30000);
        EXPECT_EQ(s.run_function(box_over_menu(s, &run, save_system_config)), harness::STILL_RUNNING);
    }
    EXPECT_TRUE(box_seen);
    expect_closed(s, run);
    // The old contents must survive whole, and the loop below makes sure that no half-written file
    // remains next to them.
    EXPECT_TRUE(s.read_file("KEEP.SYS") == old);
    for (const auto& entry : std::filesystem::directory_iterator(s.dir()))
        EXPECT_EQ(entry.path().filename().string().find("KEEP.SYS."), std::string::npos) << entry.path();
}

// A short file is read as far as it goes, with the exit file's rules.
TEST(SystemFile, AShortFileIsReadAsFarAsItGoes)
{
    Session s;
    // 256 labels of 8 bytes and the 4 bytes of "PART" make 2052 bytes, so the file ends inside the
    // first output label and holds no buttons, templates or notes.
    std::string file;
    for (int k = 0; k < CHANNELS; ++k)
        file += "SHORT" + std::string(3, char('0' + k % 10));
    file += "PART";  // half of output label 1
    s.write_file("SHORT.SYS", file);
    BoxRun run;
    s.passes(2).keys("SHORT.SYS").key(13);
    EXPECT_EQ(s.run_function(box_over_menu(s, &run, restore_system_config,
                                           [] {
                                               for (int i = 0; i < TEMPLATES * BUTTONS; ++i)
                                                   button_tables[i] = uint8_t(i % BUTTONS);
                                           })),
              harness::STILL_RUNNING);
    expect_closed(s, run);
    // Channel 255 ends in the digit 5 (255 % 10), repeated three times.
    EXPECT_STREQ(input_alphas[255], "SHORT555");
    // The half label has to end after its four characters, with nothing of an earlier label
    // showing behind them.
    EXPECT_STREQ(output_alphas[0], "PART");
    EXPECT_EQ(button_tables[5], 5) << "untouched past the end";
    // What must hold after any restore, however short: labels and notes are terminated in their
    // last byte, and each template number is below TEMPLATES, the number of button tables there
    // are.
    for (int k = 0; k < CHANNELS; ++k) {
        EXPECT_EQ(output_alphas[k][8], 0);
        EXPECT_EQ(input_chan_notes[k][128], 0);
        EXPECT_LT(output_button_templates[k], TEMPLATES);
    }
}

// Restore sets black on light grey before every character; save sets it once, so characters
// typed after a tick take the tick's blue.
TEST(SystemFile, EchoColoursOfTheTwoBoxes)
{
    for (bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "restore");
        Session s;
        BoxRun run;
        // 'A' is typed before the clock moves on a second and 'C' after it. 'B' and the Backspace
        // show that the cell at column 56 takes the colour of the character typed last.
        s.passes(2)
            .key('A')
            .advance(1000)
            .passes(2)
            .key('B')
            .key(8)
            .key('C')
            .check([&](Session& s) {
                EXPECT_EQ(field(s), " AC                    ");
                EXPECT_TRUE(s.colours_are(55, 21, 1, BLACK, LIGHTGRAY));
                // The one difference between the boxes. 'A' at column 55 is black in both, since
                // no tick had come between opening the box and typing it.
                EXPECT_TRUE(s.colours_are(56, 21, 1, saving ? BLUE : BLACK, LIGHTGRAY));
            })
            .key(27);
        EXPECT_EQ(s.run_function(box_over_menu(s, &run, saving ? save_system_config : restore_system_config)),
                  harness::STILL_RUNNING);
        expect_closed(s, run);
    }
}

// "<Enter>" and "<ESC>" act on the press; a press anywhere else is waited out and does nothing.
TEST(SystemFile, PressesOnEnterAndEscActAtOnce)
{
    {
        Session s;
        BoxRun run;
        // Column 60 of row 21 is inside the name field, where a press must neither accept the name
        // nor change it. Column 45 of row 22 is the first cell of "<Enter>", and the error box
        // must already be up while that button is still held.
        s.passes(2)
            .keys("NONE.SYS")
            .press(60, 21)
            .passes(3)
            .release()
            .passes(2)
            .check([](Session& s) {
                EXPECT_EQ(field(s), " NONE.SYS              ");
                EXPECT_FALSE(s.screen_contains("FILE ERROR"));
            })
            .press(45, 22)
            .passes(2)
            .check([](Session& s) {
                EXPECT_TRUE(s.screen_contains("Unable To Open Specified File")) << "before the release";
            })
            .key(27)
            .release();
        EXPECT_EQ(s.run_function(box_over_menu(s, &run, restore_system_config)), harness::STILL_RUNNING);
        expect_closed(s, run);
    }
    {
        Session s;
        BoxRun run;
        // Column 69 is the last cell of "<ESC>", which covers columns 65 to 69. The typed name is
        // dropped and no file is made.
        s.passes(2).keys("GONE.SYS").press(69, 22).release();
        EXPECT_EQ(s.run_function(box_over_menu(s, &run, save_system_config)), harness::STILL_RUNNING);
        expect_closed(s, run);
        EXPECT_FALSE(s.file_exists("GONE.SYS"));
    }
}

// Unlike the tests above, this one runs the whole program, so the boxes are reached through the
// menu's own key and mouse handling.
TEST(SystemFile, MainMenuItemsFiveAndSixByKeyEnterOrClick)
{
    struct Case {
        const char* what;
        std::function<void(Session&)> choose;
        const std::string& top;
        // Choosing by digit leaves the bar on row 9, where it starts. Five presses of 208 move it
        // from row 9 to row 14, and a click moves it to the row clicked.
        int bar_row;  // where the highlight is once the box has closed
    } cases[] = {
        {"key 5", [](Session& s) { s.key('5'); }, SAVE_TOP, 9},
        {"Enter on item 6", [](Session& s) { s.key(208).key(208).key(208).key(208).key(208).key(13); },
         RESTORE_TOP, 14},
        {"click on row 13", [](Session& s) { s.click(30, 13); }, SAVE_TOP, 13},
        {"click on row 14", [](Session& s) { s.click(56, 14); }, RESTORE_TOP, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.until_text("MAIN SYSTEM CONTROL MENU");
        c.choose(s);
        // The whole title is compared, since both boxes open at the same place and differ only
        // there.
        s.until([&] { return s.text(43, 20, 37) == c.top; }).key(27).passes(2).check([&](Session& s) {
            EXPECT_FALSE(s.screen_contains("FILENAME:"));
            EXPECT_EQ(s.cell(22, c.bar_row).bg, BLUE) << s.screen_dump();
            EXPECT_EQ(s.cursor_y(), c.bar_row);
        });
        EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
    }
}

}  // namespace
