// The exit file: "8" writes the operator's labels, buttons, templates and notes to SYSCLOSE.INF
// and ends the program; the next start reads them back. A short, long or damaged file is read as
// far as it goes without breaking the image, and a failed write never costs the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alphas/edalphas.h"
#include "harness/file_size_limit.h"
#include "harness/harness.h"
#include "harness/messages.h"
#include "harness/work_dir.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/image/exit_status.h"
#include "shell/exitfile.h"

using harness::FileSizeLimit;
using harness::Session;

namespace {

// These tests queue keys, signals and checks on a Session, run the program in the session's
// folder, then compare its exit code, screen, image arrays and this file. The queued steps take
// effect only inside run(), and a second run() on the same Session finds the files the first one
// left. The offsets used below follow the file's order: 512 labels of 8 bytes end at 4096, 64 x 64
// button bytes end at 8192, 256 template bytes end at 8448, and 512 notes of NOTE_SLOT bytes fill
// the rest.
const char exit_file[] = "SYSCLOSE.INF";

// The file a run with the installed defaults leaves behind.
std::string default_exit_file(const Session& s)
{
    // The default label file already has the exit file's label layout, so its bytes go in
    // unchanged as the first 4096.
    std::string file = s.read_file("dfltalph.inf");
    // By default button b of each template holds the value b, so the run 0 to 63 repeats 64 times.
    for (int t = 0; t < TEMPLATES; ++t)
        for (int b = 0; b < BUTTONS; ++b)
            file += char(b);
    // Template 0 for each output, followed by empty input and output notes.
    file += std::string(CHANNELS, '\0');
    file += std::string(2 * CHANNELS * NOTE_SLOT, '\0');
    return file;
}

// Labels and notes terminated in their slots, templates within the button tables.
void expect_image_sound()
{
    // A label has 8 characters and a note up to 128, so the terminators sit at index 8 and index
    // 128. Text that fills its slot completely depends on them.
    for (int k = 0; k < CHANNELS; ++k) {
        EXPECT_EQ(input_alphas[k][8], 0) << "input label " << k;
        EXPECT_EQ(output_alphas[k][8], 0) << "output label " << k;
        EXPECT_EQ(input_chan_notes[k][128], 0) << "input note " << k;
        EXPECT_EQ(output_chan_notes[k][128], 0) << "output note " << k;
        EXPECT_LT(output_button_templates[k], TEMPLATES) << "template of output " << k;
    }
}

// Puts what an operator would have changed into the image.
void edit_image()
{
    // memcpy of exactly 8 bytes leaves the terminator at index 8 alone. The edits touch first,
    // middle and last entries, so that a section written at a wrong offset or cut short shows up
    // on recall.
    memcpy(input_alphas[0], "CAMERA 1", 8);
    memcpy(input_alphas[200], "vtr  7  ", 8);
    memcpy(output_alphas[255], "TX MAIN ", 8);
    button_tables[3 * BUTTONS + 5] = 200;
    button_tables[63 * BUTTONS + 63] = 7;
    output_button_templates[7] = 12;
    output_button_templates[255] = 63;
    strcpy(input_chan_notes[3], "Studio A left camera");
    // This note fills all 128 characters, the longest that still leaves room for the terminator.
    memset(output_chan_notes[255], 'n', 128);
    // Changed only to prove that it is not saved: expect_edits_recalled() wants 0 here after the
    // next start.
    outputs[5] = 9;
}

// Must run inside a check of the run that follows the one edited by edit_image(). It also looks at
// untouched neighbours, such as button 6 of template 3, which would change if the recall were off
// by one entry.
void expect_edits_recalled()
{
    EXPECT_STREQ(input_alphas[0], "CAMERA 1");
    EXPECT_STREQ(input_alphas[200], "vtr  7  ");
    EXPECT_STREQ(input_alphas[1], "IN 002  ");
    EXPECT_STREQ(output_alphas[255], "TX MAIN ");
    EXPECT_EQ(button_tables[3 * BUTTONS + 5], 200);
    EXPECT_EQ(button_tables[63 * BUTTONS + 63], 7);
    EXPECT_EQ(button_tables[3 * BUTTONS + 6], 6);
    EXPECT_EQ(output_button_templates[7], 12);
    EXPECT_EQ(output_button_templates[255], 63);
    EXPECT_STREQ(input_chan_notes[3], "Studio A left camera");
    EXPECT_EQ(std::string(output_chan_notes[255]), std::string(128, 'n'));
    // The crosspoint map comes from the controller, not from the file.
    EXPECT_EQ(outputs[5], 0);
}

// An image in the exit file's layout with every field recognisable.
std::string patterned_exit_file()
{
    std::string file;
    // Inputs come first, then outputs: k = 99 gives "FI 099  " and k = 511 gives "FO 255  ". The
    // numbers start at 0 while the defaults start at 1, and the leading F differs too, so a
    // recalled label cannot pass for a default one.
    for (int k = 0; k < 2 * CHANNELS; ++k) {
        char label[16];
        snprintf(label, sizeof label, "F%c %03d  ", k < CHANNELS ? 'I' : 'O', k % CHANNELS);
        file.append(label, 8);
    }
    // Steps of 7 make neighbouring bytes differ and keep them apart from the defaults. The last
    // button, i = 4095, gets 28665 % 256 = 249, where the default is 63.
    for (int i = 0; i < TEMPLATES * BUTTONS; ++i)
        file += char((i * 7) % 256);
    // The remainder keeps each template number below TEMPLATES, so a sound reader has no reason to
    // change one.
    for (int o = 0; o < CHANNELS; ++o)
        file += char(o % TEMPLATES);
    for (int k = 0; k < 2 * CHANNELS; ++k) {
        std::string note = "note " + std::to_string(k);
        // Zero padding to the full slot both terminates the note and puts the next one at its
        // proper offset.
        note.resize(NOTE_SLOT, '\0');
        file += note;
    }
    return file;
}

// Shared by the tests that make the write fail, whether by permissions, lack of room or a FIFO.
const char* const write_error_box[] = {
    "┌────────────────────────────────────────────────────────────┐",
    "│ ERROR WRITING EXIT FILE: CURRENT CONFIGURATION NOT SAVED   │",
    "│              «« Hit Any Key To Exit To DOS »»              │",
    "└────────────────────────────────────────────────────────────┘",
};

// Call it from a check while the box is up, because it reads the live screen and cursor. The array
// reference fixes the box at four rows.
void expect_box_at_row_4(const Session& s, const char* const (&box)[4])
{
    // The box is 62 columns wide, so 9 blanks on either side make up the full 80. Comparing whole
    // rows also proves that nothing of the earlier screen is left beside it.
    for (int i = 0; i < 4; ++i)
        EXPECT_SCREEN_TEXT(s, 1, 4 + i, std::string(9, ' ') + box[i] + std::string(9, ' '));
    // The cursor waits on the row under the box, in its first column.
    EXPECT_EQ(s.cursor_x(), 1);
    EXPECT_EQ(s.cursor_y(), 8);
}

}  // namespace

TEST(ExitFile, EightWritesTheDefaultsAndEndsWithZero)
{
    Session s;
    // /R=N turns the recall off. Without it, a folder with no exit file would stop at the read
    // error box before reaching the menu.
    s.until_text("MAIN SYSTEM CONTROL MENU").key('8');
    EXPECT_EQ(s.run({"/R=N"}), 0);
    std::string file = s.read_file(exit_file);
    EXPECT_EQ(file.size(), size_t(SYSTEM_FILE_SIZE));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary image.
    EXPECT_TRUE(file == default_exit_file(s)) << "the file differs from the defaults";
    EXPECT_FALSE(s.file_exists("SYSCLOSE.TMP"));
    // The screen is left cleared in light grey on black, with the normal cursor.
    EXPECT_EQ(s.row_text(9), std::string(80, ' '));
    EXPECT_TRUE(s.colours_are(1, 1, 80, LIGHTGRAY, BLACK));
    EXPECT_EQ(s.cursor_shape(), CURSOR_UNDERLINE);
}

TEST(ExitFile, TheNextStartRecallsWhatTheLastRunSaved)
{
    // Each case gives the server exchange switch and whether the sorted labels must then show the
    // recalled text.
    struct Case {
        const char* server;
        bool sorted_from_file;
    } cases[] = {{"/N=N", false}, {"/N=Y", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        Session s;
        // The first run needs /R=N because no exit file exists yet. The edit is made once the menu
        // is up, after start-up has filled the image, so that it isn't overwritten before the
        // save.
        s.until_text("MAIN SYSTEM CONTROL MENU").check([](Session&) { edit_image(); }).key('8');
        ASSERT_EQ(s.run({"/R=N", c.server}), 0);

        // These steps belong to the second run, which has no /R=N and so reads what the first one
        // wrote.
        s.until_text("MAIN SYSTEM CONTROL MENU").check([&](Session& s) {
            EXPECT_FALSE(s.screen_contains("ERROR READING EXIT FILE"));
            expect_edits_recalled();
            expect_image_sound();
            // The sorted copies follow the recalled labels only with the server exchange on.
            bool camera_sorted = false;
            // The label's place depends on the sort order, so the whole array is searched and one
            // match is enough.
            for (int k = 0; k < CHANNELS; ++k)
                camera_sorted |= strcmp(sorted_input_alphas[k], "CAMERA 1") == 0;
            EXPECT_EQ(camera_sorted, c.sorted_from_file);
        });
        // Nothing in this script quits the program, so it is expected to be still running when the
        // steps are used up.
        EXPECT_EQ(s.run({c.server}), harness::STILL_RUNNING);
    }
}

TEST(ExitFile, MissingFileShowsTheBoxAndStartsWithDefaults)
{
    Session s;
    s.until_text("ERROR READING EXIT FILE")
        .check([](Session& s) {
            // The box is checked before the key is sent, since the key takes it off the screen and
            // lets the start go on.
            expect_box_at_row_4(s, {
                                       "┌────────────────────────────────────────────────────────────┐",
                                       "│ ERROR READING EXIT FILE: PREVIOUS CONFIGURATION NOT LOADED │",
                                       "│          «« Hit Any Key To Start With Defaults »»          │",
                                       "└────────────────────────────────────────────────────────────┘",
                                   });
            EXPECT_EQ(s.row_text(3), std::string(80, ' '));
        })
        .key('x')
        .until_text("MAIN SYSTEM CONTROL MENU")
        .check([](Session&) {
            // Label and button defaults must both be in place after the failed read, not just an
            // empty image.
            EXPECT_STREQ(input_alphas[0], "IN 001  ");
            EXPECT_EQ(button_tables[5 * BUTTONS + 9], 9);
        });
    EXPECT_EQ(s.run(), harness::STILL_RUNNING);
}

TEST(ExitFile, RecallOffReadsNothingAndShowsNoBox)
{
    Session s;
    // The file is valid and differs from the defaults, so reading it by mistake would show "FI 000
    // " as the first label.
    s.write_file(exit_file, patterned_exit_file());
    s.until_text("MAIN SYSTEM CONTROL MENU").check([](Session& s) {
        EXPECT_FALSE(s.screen_contains("ERROR READING")) << s.screen_dump();
        EXPECT_STREQ(input_alphas[0], "IN 001  ");
    });
    EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
}

TEST(ExitFile, ShortLongAndDamagedFilesAreReadAsFarAsTheyGo)
{
    const std::string whole = patterned_exit_file();
    ASSERT_EQ(whole.size(), size_t(SYSTEM_FILE_SIZE));
    // From 8448 on, where the notes begin, each byte is 'z', so no note in the file has a
    // terminator of its own.
    std::string unterminated_notes = whole;
    std::fill(unterminated_notes.begin() + 8448, unterminated_notes.end(), 'z');

    // Each case cuts or extends the bytes at a chosen offset and lists what the image must hold
    // afterwards. The fields sample each section, with a default value expected wherever the file
    // stops too early.
    struct Case {
        const char* what;
        std::string bytes;
        const char* input_0;  // labels: first and last read, first one not read
        // With 99 * 8 + 4 = 796 bytes, label 99 gets only its first half. The expected "FI 0"
        // shows that the rest of a partly read label is cleared, not left over from the default
        // "IN 100  ".
        const char* input_99;
        const char* output_255;
        int template_3;
        int button_4095;
        // A cut at 8448 + 3 leaves three bytes of "note 0", so "not" is kept as a terminated,
        // shortened note.
        std::string note_in_0;
        std::string note_out_255;
    } cases[] = {
        {"empty", "", "IN 001  ", "IN 100  ", "OUT 256 ", 0, 63, "", ""},
        {"99 labels and a half", whole.substr(0, 99 * 8 + 4), "FI 000  ", "FI 0", "OUT 256 ", 0, 63, "", ""},
        {"labels and buttons only", whole.substr(0, 8192), "FI 000  ", "FI 099  ", "FO 255  ", 0,
         (4095 * 7) % 256, "", ""},
        {"up to the middle of the first note", whole.substr(0, 8448 + 3), "FI 000  ", "FI 099  ", "FO 255  ",
         3, (4095 * 7) % 256, "not", ""},
        {"whole", whole, "FI 000  ", "FI 099  ", "FO 255  ", 3, (4095 * 7) % 256, "note 0", "note 511"},
        {"longer than the layout", whole + std::string(5000, 'x'), "FI 000  ", "FI 099  ", "FO 255  ", 3,
         (4095 * 7) % 256, "note 0", "note 511"},
        {"notes without terminators", unterminated_notes, "FI 000  ", "FI 099  ", "FO 255  ", 3,
         (4095 * 7) % 256, std::string(128, 'z'), std::string(128, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.write_file(exit_file, c.bytes);
        // Calls the reader directly, without the menu. The defaults go in first because a short
        // file must leave them standing past its end; done after wake_up(), they would wipe out
        // what was read.
        s.run_function([] {
            setup_default_alphas();
            for (int i = 0; i < TEMPLATES * BUTTONS; ++i)
                button_tables[i] = uint8_t(i % BUTTONS);
            wake_up();
        });
        // This matters most for the notes without terminators: 'z' also fills index 128 in the
        // file, and the reader has to put a zero there for the 128-character comparison to hold.
        expect_image_sound();
        EXPECT_STREQ(input_alphas[0], c.input_0);
        EXPECT_STREQ(input_alphas[99], c.input_99);
        EXPECT_STREQ(output_alphas[255], c.output_255);
        EXPECT_EQ(output_button_templates[3], c.template_3);
        EXPECT_EQ(button_tables[4095], c.button_4095);
        EXPECT_EQ(std::string(input_chan_notes[0]), c.note_in_0);
        EXPECT_EQ(std::string(output_chan_notes[255]), c.note_out_255);
    }
}

TEST(ExitFile, TemplatesBeyondTheTablesBecomeZero)
{
    std::string file = patterned_exit_file();
    // 64 is the first number past the last template, 255 the largest a byte can hold.
    const int bad[] = {64, 200, 255};
    // Template bytes start at 8192, so these replace the entries of outputs 0, 1 and 2.
    for (int o = 0; o < 3; ++o)
        file[8192 + o] = char(bad[o]);
    Session s;
    s.write_file(exit_file, file);
    s.run_function(wake_up);
    EXPECT_EQ(output_button_templates[0], 0);
    EXPECT_EQ(output_button_templates[1], 0);
    EXPECT_EQ(output_button_templates[2], 0);
    // The highest valid number must survive, which catches a limit set one too low.
    EXPECT_EQ(output_button_templates[63], 63);
}

TEST(ExitFile, QuitWithSavingOffLeavesTheFileAsItWas)
{
    // Both starting points matter: with /Q=N the quit must neither create a file nor touch an
    // existing one, and it still counts as a normal end.
    for (bool had_file : {false, true}) {
        SCOPED_TRACE(had_file ? "with an old file" : "without a file");
        Session s;
        if (had_file)
            s.write_file(exit_file, "old contents");
        s.until_text("MAIN SYSTEM CONTROL MENU").key('8');
        EXPECT_EQ(s.run({"/R=N", "/Q=N"}), 0);
        EXPECT_EQ(s.file_exists(exit_file), had_file);
        if (had_file) {
            EXPECT_EQ(s.read_file(exit_file), "old contents");
        }
        EXPECT_EQ(s.row_text(9), std::string(80, ' '));
        // The cursor stays hidden on this way out, unlike the quit that saves, which ends with the
        // underline cursor.
        EXPECT_EQ(s.cursor_shape(), CURSOR_HIDDEN);
    }
}

TEST(ExitFile, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    // The three cases fail at different points. In the last one the folder is writable, so a
    // rename could replace the old file despite its mode; the program has to respect the read-only
    // mark itself.
    struct Case {
        const char* what;
        bool read_only_file;    // the old file may not be overwritten
        bool read_only_folder;  // nothing new can be made beside it
        bool disk_full;         // writing stops part way
    } cases[] = {{"nothing can be opened", true, true, false},
                 {"runs out of room", false, false, true},
                 {"old file read-only", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        // The old file differs from the defaults this run would save, so even a partial overwrite
        // is noticed.
        std::string old = patterned_exit_file();
        s.write_file(exit_file, old);
        chmod((s.dir() + "/" + exit_file).c_str(), c.read_only_file ? 0444 : 0666);
        // The expectations on the box sit in a queued check. If the script never got that far they
        // would be skipped silently, so the flag proves that they ran.
        bool box_seen = false;
        s.until_text("MAIN SYSTEM CONTROL MENU")
            .key('8')
            .check([&](Session& s) {
                expect_box_at_row_4(s, write_error_box);
                box_seen = true;
            })
            .key(' ');
        int code;
        {
            // The limit and the change of user last only for this block, so the checks after it
            // can read the folder unhindered. The pointer lets the limit be optional and still
            // live until the block ends.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.disk_full)
                limit = std::make_unique<FileSizeLimit>(30000);
            // Root writes over read-only files and in read-only folders.
            harness::OrdinaryUser user(s.dir(), c.read_only_folder ? 0555 : 0777);
            code = s.run({"/R=N"});
        }
        EXPECT_EQ(code, EXIT_NOT_SAVED) << "a shutdown that saved nothing is no normal end";
        EXPECT_TRUE(box_seen);
        EXPECT_TRUE(s.read_file(exit_file) == old) << "the old exit file was changed";
        // No temporary file is left behind.
        for (const auto& entry : std::filesystem::directory_iterator(s.dir()))
            EXPECT_EQ(entry.path().filename().string().find("SYSCLOSE.INF."), std::string::npos)
                << entry.path();
    }
}

TEST(ExitFile, ATerminateOrInterruptEndsTheWriteErrorBox)
{
    // Whether the box came from "8" or from a terminate: a supervisor's next signal must end
    // the program, not wait for a key nobody will press.
    for (int first : {0, SIGTERM}) {
        for (int second : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            Session s;
            s.write_file(exit_file, "old");
            // The read-only file, together with the 0555 folder below, leaves the save nowhere to
            // write, so the box is certain to appear.
            chmod((s.dir() + "/" + exit_file).c_str(), 0444);
            s.until_text("MAIN SYSTEM CONTROL MENU");
            if (first != 0)
                s.signal(first);
            else
                s.key('8');
            // The second signal is queued behind the box's text, so it arrives while the program
            // waits for a key and not during the save.
            s.until_text("ERROR WRITING EXIT FILE").signal(second).passes(3);
            int code;
            {
                harness::OrdinaryUser user(s.dir(), 0555);
                code = s.run({"/R=N"});
            }
            // The usual shell convention for an end by signal: 143 for SIGTERM (15) and 130 for
            // SIGINT (2). It takes the place of EXIT_NOT_SAVED, which a key press would give.
            EXPECT_EQ(code, 128 + second);
            EXPECT_EQ(s.read_file(exit_file), "old");
        }
    }
}

TEST(ExitFile, AReadOnlyFolderStillTakesTheExitFileInPlace)
{
    Session s;
    s.write_file(exit_file, "old contents");
    // Write permission on the file itself is what allows the save, since a 0555 folder lets nobody
    // but root create or rename anything in it.
    chmod((s.dir() + "/" + exit_file).c_str(), 0666);
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .check([](Session&) { memcpy(input_alphas[2], "IN PLACE", 8); })
        .key('8');
    int code;
    {
        harness::OrdinaryUser user(s.dir(), 0555);
        code = s.run({"/R=N"});
    }
    EXPECT_EQ(code, 0);
    std::string file = s.read_file(exit_file);
    // The size is asserted first because substr() throws when its start lies past the end of a
    // shorter file.
    ASSERT_EQ(file.size(), size_t(SYSTEM_FILE_SIZE)) << s.screen_dump();
    // Label 2 starts at byte 2 * 8 = 16.
    EXPECT_EQ(file.substr(2 * 8, 8), "IN PLACE");
}

TEST(ExitFile, AFifoInPlaceOfTheFileIsNeitherReadNorReplaced)
{
    Session s;
    // Opening a FIFO normally blocks until the other end is opened too, so a program that opens it
    // like a plain file would hang at start or at quit.
    harness::Fifo fifo(s.dir() + "/" + exit_file);
    bool write_box = false;
    // There is no /R=N here, so one run tries both directions: the read ends in its error box and
    // the later save in the other.
    s.until_text("ERROR READING EXIT FILE")
        .key(' ')
        .until_text("MAIN SYSTEM CONTROL MENU")
        .key('8')
        .check([&](Session& s) {
            expect_box_at_row_4(s, write_error_box);
            write_box = true;
        })
        .key(' ');
    EXPECT_EQ(s.run(), EXIT_NOT_SAVED);
    EXPECT_FALSE(fifo.finish()) << "the program waited on the FIFO";
    EXPECT_TRUE(write_box);
    // Renaming a new file over the FIFO would have passed the earlier checks on waiting, but the
    // FIFO would be gone.
    EXPECT_TRUE(std::filesystem::is_fifo(s.dir() + "/" + exit_file));
}

TEST(ExitFile, APlantedLinkIsNeverWrittenThrough)
{
    // Someone who may write in the folder plants links where a temporary file might be made.
    Session s;
    s.write_file("precious", "not yours");
    // Each link leads to "precious", so creating or truncating a file by one of these names would
    // change that file's contents.
    for (const char* name : {"SYSCLOSE.TMP", "sysclose.tmp", "SYSCLOSE.INF.tmp"})
        std::filesystem::create_symlink(s.dir() + "/precious", s.dir() + "/" + name);
    s.until_text("MAIN SYSTEM CONTROL MENU").key('8');
    EXPECT_EQ(s.run({"/R=N"}), 0);
    EXPECT_EQ(s.read_file("precious"), "not yours");
    // The saved file must be a file of its own. A planted link renamed into place would still lead
    // to "precious".
    EXPECT_FALSE(std::filesystem::is_symlink(s.dir() + "/" + exit_file));
    EXPECT_EQ(s.read_file(exit_file).size(), size_t(SYSTEM_FILE_SIZE));
    // The link is also left where it was, neither removed nor replaced to make room for a
    // temporary file.
    EXPECT_TRUE(std::filesystem::is_symlink(s.dir() + "/SYSCLOSE.TMP"));
}

// The label is changed at the menu, when the configuration is complete, so a signal from then on
// must save it. The exit code is 0, as after "8", and not 128 plus the signal.
TEST(ExitFile, TerminateAndHangUpSaveTheConfigurationAsQuitDoes)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        Session s;
        s.until_text("MAIN SYSTEM CONTROL MENU")
            .check([](Session&) { memcpy(input_alphas[9], "KEPT    ", 8); })
            .signal(sig);
        EXPECT_EQ(s.run({"/R=N"}), 0);
        std::string file = s.read_file(exit_file);
        ASSERT_EQ(file.size(), size_t(SYSTEM_FILE_SIZE));
        EXPECT_EQ(file.substr(9 * 8, 8), "KEPT    ");
    }
}

TEST(ExitFile, LabelsHoldingANewlineComeBackWithEverythingAfterThem)
{
    // A default file with a newline after every label gives labels of a newline alone; a label
    // message from the controller may carry one anywhere.
    Session s;
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .check([](Session&) {
            // Clearing the slot first makes the label a newline followed by zeros. strcpy alone
            // would leave the end of "IN 005  " behind the terminator, and those bytes would be
            // saved too.
            memset(input_alphas[4], 0, ALPHA_SLOT);
            strcpy(input_alphas[4], "\n");
            // The newline counts as one of the 8 characters, so this label fills its slot and
            // leaves the terminator alone.
            memcpy(input_alphas[5], "AB\nCDEFG", 8);
            memcpy(output_alphas[0], "OUT\n    ", 8);
            output_button_templates[9] = 33;
            strcpy(output_chan_notes[255], "last note");
        })
        .key('8');
    ASSERT_EQ(s.run({"/R=N"}), 0);
    EXPECT_EQ(s.read_file(exit_file).size(), size_t(SYSTEM_FILE_SIZE));

    // A reader working line by line would stop at a newline and shift what follows. The labels
    // next to the changed ones, a button, a template and the very last note show that each section
    // still lands in its place.
    s.until_text("MAIN SYSTEM CONTROL MENU").check([](Session&) {
        EXPECT_STREQ(input_alphas[4], "\n");
        EXPECT_STREQ(input_alphas[5], "AB\nCDEFG");
        EXPECT_STREQ(input_alphas[6], "IN 007  ");
        EXPECT_STREQ(output_alphas[0], "OUT\n    ");
        EXPECT_STREQ(output_alphas[1], "OUT 002 ");
        EXPECT_EQ(button_tables[100], 100 % BUTTONS);
        EXPECT_EQ(output_button_templates[9], 33);
        EXPECT_STREQ(output_chan_notes[255], "last note");
    });
    EXPECT_EQ(s.run(), harness::STILL_RUNNING);
}

TEST(ExitFile, ASignalBeforeTheConfigurationIsInLeavesTheOldFile)
{
    // Saving then would put default or empty labels over the operator's last configuration.
    struct Case {
        const char* what;
        bool labels_missing;
        std::vector<std::string> args;
        const char* waiting_on;
    } cases[] = {
        {"default labels missing", true, {}, "Error Opening Default Alpha File."},
        {"fetching the configuration", false, {"/F=Y"}, "Retrieving Current Information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        const std::string old = patterned_exit_file();
        s.write_file(exit_file, old);
        if (c.labels_missing)
            s.remove_file("dfltalph.inf");
        s.until_text(c.waiting_on).signal(SIGTERM);
        // Nothing was saved, so the end must not look like a normal one to whoever started the
        // program.
        EXPECT_NE(s.run(c.args), 0);
        EXPECT_TRUE(s.read_file(exit_file) == old) << "the old exit file was replaced";
    }
}

namespace {

// The frame answers the configuration request with all four of its tables.
void frame_sends_configuration(Session& s)
{
    // Queues steps only, so it must be called before run(), with /F=Y among the arguments. The
    // data waits for this text so that it does not arrive before the program has asked for it.
    s.until_text("Retrieving Current Information");
    for (const std::vector<uint8_t>& message :
         {harness::map_message([](int) { return uint8_t(5); }),
          harness::button_tables_message([](int) { return uint8_t(2); }, [](int, int) { return uint8_t(9); }),
          harness::alpha_message(0xFC, [](int, int) { return 'F'; }),
          harness::alpha_message(0xFB, [](int, int) { return 'G'; })})
        for (size_t at = 0; at < message.size(); at += 1000)
            s.line_in(std::vector<uint8_t>(message.begin() + at,
                                           message.begin() + std::min(message.size(), at + 1000)));
    s.until_text("MAIN SYSTEM CONTROL MENU");
}

}  // namespace

// The frame holds no notes: with /F=Y they still come from the exit file (everything else from
// the frame), and the shutdown keeps them. /R=N recalls nothing; a first run says nothing.
TEST(ExitFile, FetchingTheConfigurationKeepsTheNotes)
{
    // Each case says whether an old file exists and whether its notes must show up beside the
    // tables fetched from the frame.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool file_there;
        bool notes_recalled;
    } cases[] = {
        {"/F=Y", {"/F=Y"}, true, true},
        {"/F=Y /R=N", {"/F=Y", "/R=N"}, true, false},
        {"/F=Y, first run", {"/F=Y"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        if (c.file_there) {
            // The file is made by filling the image in this process and writing it out with the
            // program's own writer. The reset keeps values of the previous case out of it.
            reset_system_image();
            // This label and template 40 below are bait: the frame's 'F' labels and template 2
            // must win over them, while the notes have no rival.
            memcpy(input_alphas[0], "FILE IN ", 8);
            output_button_templates[3] = 40;
            strcpy(input_chan_notes[0], "camera 1 on the crane");
            strcpy(output_chan_notes[255], "feeds the truck");
            FILE* file = fopen((s.dir() + "/" + exit_file).c_str(), "wb");
            ASSERT_NE(file, nullptr);
            write_system_image(file);
            fclose(file);
        }
        frame_sends_configuration(s);
        s.check([&](Session& s) {
            EXPECT_FALSE(s.screen_contains("ERROR READING EXIT FILE"));
            EXPECT_STREQ(input_alphas[0], "FFFFFFFF");
            EXPECT_EQ(output_button_templates[3], 2);
            // With /R=N or without a file the note must be empty, so the text put into the image
            // above must not survive into the run.
            EXPECT_STREQ(input_chan_notes[0], c.notes_recalled ? "camera 1 on the crane" : "");
            EXPECT_STREQ(output_chan_notes[255], c.notes_recalled ? "feeds the truck" : "");
        });
        s.key('8');
        ASSERT_EQ(s.run(c.args), 0);
        std::string saved = s.read_file(exit_file);
        ASSERT_EQ(saved.size(), size_t(SYSTEM_FILE_SIZE));
        EXPECT_EQ(saved.substr(0, 8), "FFFFFFFF");
        // The first input note starts at byte 8448 and its text is 21 characters long. The
        // comparison is checked both ways: the saved file must hold the note exactly when it was
        // recalled.
        EXPECT_EQ(saved.compare(8448, 21, "camera 1 on the crane") == 0, c.notes_recalled);
    }
}
