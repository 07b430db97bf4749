// The console half of the PC: the cell screen and its drawing primitives, the mouse driver, the
// colour mapping of the presenter, and the case-insensitive files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/work_dir.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/console_input.h"
#include "platform/console_reset.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/printer.h"
#include "platform/screen_cells.h"

namespace {

namespace fs = std::filesystem;

// The screen, window, colours and mouse are shared by the whole process, so they are reset on both
// sides of a test.
class Console : public ::testing::Test {
protected:
    void SetUp() override { pc::reset_console(); }
    void TearDown() override { pc::reset_console(); }

    // Takes screen coordinates counted from 1, whatever window is set. Rows of 80 cells follow one
    // another, so column 10 of row 3 is cell 2 * 80 + 9 = 169.
    static const pc::ScreenCell& at(int x, int y) { return pc::screen_cells()[(y - 1) * 80 + (x - 1)]; }
    // The characters of row y from column x, n of them.
    static std::string row_text(int x, int y, int n)
    {
        std::string s;
        // Nothing stops at column 80: a longer count would run on into the next row.
        for (int i = 0; i < n; ++i)
            s += char(at(x + i, y).ch);
        return s;
    }
};

TEST_F(Console, TextGoesOutAtTheCursorInTheCurrentColours)
{
    textcolor(YELLOW);
    textbackground(BLUE);
    gotoxy(10, 3);
    cputs("Hi");
    EXPECT_EQ(row_text(10, 3, 2), "Hi");
    // The background is the high digit and the text colour the low one: blue 1 and yellow 14 give
    // 0x1E. Light green is 10, which as a background becomes 2, hence 0x2E further down.
    EXPECT_EQ(at(10, 3).attr, 0x1E);
    EXPECT_EQ(wherex(), 12);
    EXPECT_EQ(wherey(), 3);
    textbackground(LIGHTGREEN);  // backgrounds above 7 are taken modulo 8
    putch('x');
    EXPECT_EQ(at(12, 3).attr, 0x2E);
    textattr(0xFF);  // the blink bit is not kept
    putch('y');
    EXPECT_EQ(at(13, 3).attr, 0x7F);
}

TEST_F(Console, NewlineKeepsTheColumnAndReturnGoesToTheWindowEdge)
{
    // The window starts at column 5, row 2, so window position (3, 1) is screen column 7, row 2.
    // "ab" ends at column 9, the newline only moves down, and the return goes to screen column 5.
    // wherex and wherey answer relative to the window.
    window(5, 2, 20, 10);
    gotoxy(3, 1);
    cputs("ab\ncd\rZ");
    EXPECT_EQ(row_text(7, 2, 2), "ab");
    EXPECT_EQ(row_text(9, 3, 2), "cd");
    EXPECT_EQ(at(5, 3).ch, 'Z');
    EXPECT_EQ(wherex(), 2);
    EXPECT_EQ(wherey(), 2);
}

TEST_F(Console, TextWrapsAtTheWindowEdgeAndScrollsOnlyTheWindow)
{
    gotoxy(1, 1);
    cputs("outside");
    // Five columns by two rows, so ten characters fill it. The tenth moves "fghij" up to row 5,
    // and the new row 6 is blank in the current colours, red 4 behind light grey 7, or 0x47. The
    // cells beside the window keep their attribute.
    window(11, 5, 15, 6);
    textbackground(RED);
    clrscr();
    cputs("abcdefghij");  // fills both rows exactly: the cursor wraps to a new, scrolled row
    EXPECT_EQ(row_text(11, 5, 5), "fghij");
    EXPECT_EQ(row_text(11, 6, 5), "     ");
    EXPECT_EQ(at(11, 6).attr, 0x47);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 2);
    EXPECT_EQ(row_text(1, 1, 7), "outside");
    EXPECT_EQ(at(10, 5).ch, ' ');
    EXPECT_EQ(at(16, 5).attr, 0x07);
}

TEST_F(Console, CursorMovesInsideTheWindowOnlyAndBadWindowsAreIgnored)
{
    // Eleven columns by three rows. A position outside is ignored as a whole, not pulled to the
    // edge, so the cursor stays at (2, 2).
    window(10, 10, 20, 12);
    gotoxy(2, 2);
    EXPECT_EQ(pc::cursor_column(), 11);
    EXPECT_EQ(pc::cursor_row(), 11);
    gotoxy(12, 1);  // beyond the right edge
    gotoxy(0, 1);
    EXPECT_EQ(wherex(), 2);
    EXPECT_EQ(wherey(), 2);
    window(30, 5, 20, 6);  // left past right
    // Column 81 does not exist. Neither refused window moves the cursor or replaces the window in
    // force, which the corner position (11, 3) then confirms.
    window(1, 1, 81, 25);
    EXPECT_EQ(pc::cursor_column(), 11);
    gotoxy(11, 3);
    EXPECT_EQ(pc::cursor_column(), 20);
    EXPECT_EQ(pc::cursor_row(), 12);
}

TEST_F(Console, ClearEndOfLineStopsAtTheWindowEdge)
{
    gotoxy(1, 4);
    cputs("0123456789");
    // The window ends at column 6, so clearing from column 3 wipes columns 3 to 6 and leaves
    // "6789" beyond the edge.
    window(1, 1, 6, 25);
    gotoxy(3, 4);
    clreol();
    window(1, 1, 80, 25);
    EXPECT_EQ(row_text(1, 4, 10), "01    6789");
}

TEST_F(Console, GettextAndPuttextRoundTripAndRejectOffScreenRectangles)
{
    textattr(0x4E);
    gotoxy(79, 24);
    cputs("AB");
    // Only one character goes into the bottom row: a second would fill the corner cell and scroll
    // the screen, moving "AB" up.
    gotoxy(79, 25);
    cputs("C");
    // Each cell takes two bytes, the character and then its attribute, row by row. In a rectangle
    // two cells wide the second row therefore starts at byte 4.
    unsigned char saved[2 * 2 * 2];
    ASSERT_EQ(gettext(79, 24, 80, 25, saved), 1);
    EXPECT_EQ(saved[0], 'A');
    EXPECT_EQ(saved[1], 0x4E);
    EXPECT_EQ(saved[4], 'C');
    window(1, 1, 80, 25);
    textattr(0x07);
    clrscr();
    ASSERT_EQ(puttext(1, 1, 2, 2, saved), 1);
    EXPECT_EQ(row_text(1, 1, 2), "AB");
    EXPECT_EQ(at(1, 2).ch, 'C');
    EXPECT_EQ(at(2, 1).attr, 0x4E);

    // The refused rectangles are, in turn, past column 80, at column 0, past row 25, and with the
    // right edge left of the left one.
    unsigned char room[16] = {};
    EXPECT_EQ(gettext(80, 1, 81, 1, room), 0);
    EXPECT_EQ(gettext(0, 1, 1, 1, room), 0);
    EXPECT_EQ(puttext(1, 25, 1, 26, room), 0);
    EXPECT_EQ(gettext(5, 5, 4, 5, room), 0);
}

TEST_F(Console, EveryChangeMovesTheGenerationOn)
{
    // The number is read again before each step. Only a rise is asked for, not by how much.
    uint64_t g = pc::screen_generation();
    gotoxy(2, 2);
    EXPECT_GT(pc::screen_generation(), g);
    g = pc::screen_generation();
    setcursortype(CURSOR_HIDDEN);
    EXPECT_GT(pc::screen_generation(), g);
    EXPECT_EQ(pc::cursor_shape(), 0);
    g = pc::screen_generation();
    wherex();
    textcolor(RED);
    EXPECT_EQ(pc::screen_generation(), g);  // reading and colour changes alone draw nothing
}

TEST_F(Console, LineInputEchoesTakesBackAndStopsAtItsRoom)
{
    // A key word has the scan code in the high byte and the character in the low byte: a, b,
    // backspace, c, d, e, Enter. They are queued beforehand so that cgets finds its whole line
    // waiting.
    for (uint16_t w : {0x1E61, 0x3062, 0x0E08, 0x2E63, 0x2064, 0x1265, 0x1C0D})
        pc::push_key(w);
    gotoxy(1, 3);
    // The first byte gives the room on entry, the second receives the length, and the text with
    // its closing zero follows. The array is therefore two bytes and one byte larger than the room
    // of 3.
    char buffer[2 + 3 + 1] = {3};
    char* text = cgets(buffer);
    EXPECT_STREQ(text, "acd");  // b taken back; e past the room of 3
    EXPECT_EQ(buffer[1], 3);
    EXPECT_EQ(row_text(1, 3, 4), "acd ");
}

// The mouse driver through interrupt 0x33 as the program calls it.
int mouse_call(int function, int& bx, int& cx, int& dx)
{
    REGS r{};
    r.x.ax = uint16_t(function);
    r.x.bx = uint16_t(bx);
    r.x.cx = uint16_t(cx);
    r.x.dx = uint16_t(dx);
    int ax = int86(0x33, &r, &r);
    bx = r.x.bx;
    cx = r.x.cx;
    dx = r.x.dx;
    return ax;
}

TEST_F(Console, MouseWithoutReportsNeverHasAButtonDown)
{
    int bx = 0, cx = 0, dx = 0;
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(bx & 1, 0);
}

TEST_F(Console, MouseRangesClampThePointerAndMoves)
{
    int bx = 0, cx = 1, dx = 192;
    mouse_call(8, bx, cx, dx);
    cx = 632, dx = 1;  // either order
    mouse_call(7, bx, cx, dx);
    cx = 280, dx = 32;
    mouse_call(4, bx, cx, dx);
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(cx, 280);
    EXPECT_EQ(dx, 32);

    pc::mouse_report(639, 199, false);  // beyond both maxima, in the last cell
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(cx, 632);
    EXPECT_EQ(dx, 192);
    pc::mouse_report(300, 300, false);  // below the screen (a larger window): no move
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(cx, 632);
    EXPECT_EQ(dx, 192);
    pc::mouse_report(0, 0, false);
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(dx, 1);
}

TEST_F(Console, QuickPressAndReleaseAreSeenByTwoStateReads)
{
    // The drag is merged into the press, so the first read gives button down at column 88. The
    // second gives button up, already at the last position, 96. The third must not bring the press
    // back.
    pc::mouse_report(80, 40, true);
    pc::mouse_report(88, 40, true);  // a drag before the program looked
    pc::mouse_report(88, 40, false);
    pc::mouse_report(96, 48, false);
    int bx = 0, cx = 0, dx = 0;
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(bx & 1, 1);
    EXPECT_EQ(cx, 88);
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(bx & 1, 0);
    EXPECT_EQ(cx, 96);
    EXPECT_EQ(dx, 48);
    mouse_call(3, bx, cx, dx);
    EXPECT_EQ(bx & 1, 0);
}

TEST_F(Console, ClicksWhileNobodyLooksDoNotPileUp)
{
    // A hundred reports with no read between them. Only a few may still be shown as presses, but
    // the last position, 8 * 49 = 392, must not be lost.
    for (int i = 0; i < 50; ++i) {
        pc::mouse_report(8 * i, 0, true);
        pc::mouse_report(8 * i, 0, false);
    }
    int bx = 0, cx = 0, dx = 0, presses = 0;
    for (int i = 0; i < 100; ++i) {
        mouse_call(3, bx, cx, dx);
        presses += bx & 1;
    }
    EXPECT_LE(presses, 4);
    EXPECT_EQ(bx & 1, 0);
    EXPECT_EQ(cx, 8 * 49);
}

TEST_F(Console, ClicksMadeWhileTheProgramWaitsForKeysAreNotReplayed)
{
    pc::mouse_report(80, 40, true);
    pc::mouse_report(80, 40, false);
    pc::mouse_report(96, 48, true);
    pc::mouse_report(96, 48, false);
    // Polling the keyboard lets the waiting clicks lapse, unlike the reads in the tests above.
    // Only the final position remains, with the button up.
    for (int i = 0; i < 20; ++i)
        kbhit();  // a box that only watches the keyboard
    int bx = 0, cx = 0, dx = 0;
    for (int i = 0; i < 4; ++i) {
        mouse_call(3, bx, cx, dx);
        EXPECT_EQ(bx & 1, 0) << "read " << i;
    }
    EXPECT_EQ(cx, 96);
    EXPECT_EQ(dx, 48);
}

// A read answers with the state as it stands when it is made. A press that ends the read's own
// idle wait came after it: the next read shows it, so a loop that reads until the button is up
// ends at once instead of sleeping until the next click and taking it for a held button.
TEST_F(Console, AChangeThatEndsAReadsWaitShowsAtTheNextRead)
{
    struct PressWhileWaiting : pc::ConsoleBackend {
        bool pressed = false;
        // A negative wait means waiting without a time limit. The press is made once, inside such
        // a wait, so it falls after the read has begun.
        void poll(int wait_ms) override
        {
            if (wait_ms < 0 && !pressed) {
                pressed = true;
                pc::mouse_report(104, 32, true);
            }
        }
    } backend;
    // One click, used up by the two reads that follow, leaves the mouse settled with the button up
    // at column 80.
    pc::mouse_report(80, 40, true);
    pc::mouse_report(80, 40, false);
    int bx = 0, cx = 0, dx = 0;
    mouse_call(3, bx, cx, dx);
    mouse_call(3, bx, cx, dx);
    ASSERT_EQ(bx & 1, 0);
    pc::set_console_backend(&backend);
    // A read does not wait until the program is seen to be idle, so several may be needed. The
    // read during which the press arrives must still answer button up at column 80.
    for (int i = 0; i < 10 && !backend.pressed; ++i) {
        mouse_call(3, bx, cx, dx);
        EXPECT_EQ(bx & 1, 0) << "read " << i;
        EXPECT_EQ(cx, 80);
    }
    ASSERT_TRUE(backend.pressed) << "an idle read waits";
    mouse_call(3, bx, cx, dx);
    // The backend is a local object, so it has to be taken out before it goes out of scope.
    pc::set_console_backend(nullptr);
    EXPECT_EQ(bx & 1, 1);
    EXPECT_EQ(cx, 104);
    EXPECT_EQ(dx, 32);
}

TEST_F(Console, PointerShowAndHideNest)
{
    // Counted with 0 as visible, the calls after the first show give -1, -2, -1, 0, 0, -1. The
    // second of the two last shows adds nothing, so a single hide is enough to remove the pointer.
    int bx = 0, cx = 0, dx = 0;
    EXPECT_FALSE(pc::pointer_shown());
    mouse_call(1, bx, cx, dx);
    EXPECT_TRUE(pc::pointer_shown());
    mouse_call(2, bx, cx, dx);
    mouse_call(2, bx, cx, dx);
    mouse_call(1, bx, cx, dx);
    EXPECT_FALSE(pc::pointer_shown());
    mouse_call(1, bx, cx, dx);
    mouse_call(1, bx, cx, dx);  // show never counts above visible
    EXPECT_TRUE(pc::pointer_shown());
    mouse_call(2, bx, cx, dx);
    EXPECT_FALSE(pc::pointer_shown());
}

TEST(Colours, PcColoursOnEachKindOfTerminal)
{
    struct {
        uint8_t attr;
        int colours;
        pc::TerminalColour want;
    } cases[] = {
        {0x67, 256, {145, 130, false, false, false}},  // light grey on brown
        {0x0F, 256, {231, 16, false, false, false}},
        {0x78, 256, {59, 145, false, false, false}},  // dark grey on light grey
        {0x1E, 256, {227, 19, false, false, false}},
        {0x1E, 16, {11, 4, false, false, false}},  // yellow on blue, ANSI order
        {0x64, 16, {1, 3, false, false, false}},
        {0x1E, 8, {3, 4, true, false, false}},  // bright half in bold
        {0x07, 8, {7, 0, false, false, false}},
        {0x70, 0, {-1, -1, false, true, false}},
    };
    for (const auto& c : cases) {
        pc::TerminalColour got = pc::terminal_colour(c.attr, c.colours);
        EXPECT_EQ(got.fg, c.want.fg) << int(c.attr) << "/" << c.colours;
        EXPECT_EQ(got.bg, c.want.bg) << int(c.attr) << "/" << c.colours;
        EXPECT_EQ(got.bold, c.want.bold) << int(c.attr) << "/" << c.colours;
        EXPECT_EQ(got.reverse, c.want.reverse) << int(c.attr) << "/" << c.colours;
    }
    // Without colour the highlights still stand apart from what is around them: the main menu's
    // bar, the picker's bar and the alpha editor's selected cell; and a box from a blue screen.
    struct Apart {
        const char* what;
        uint8_t highlight, around;
    } apart[] = {{"main menu bar", 0x1F, 0x7F},
                 {"picker bar", 0x3F, 0x7F},
                 {"alpha editor cell", 0x71, 0x1E},
                 {"a box on a blue screen", 0x67, 0x17},
                 {"the help box on a blue screen", 0x3F, 0x17}};
    for (const Apart& a : apart) {
        pc::TerminalColour h = pc::terminal_colour(a.highlight, 0), n = pc::terminal_colour(a.around, 0);
        EXPECT_TRUE(h.reverse != n.reverse || h.underline != n.underline) << a.what;
    }
    // All 16 foregrounds stay distinct where the terminal can show them.
    for (int colours : {16, 256})
        for (int a = 0; a < 16; ++a)
            for (int b = a + 1; b < 16; ++b)
                EXPECT_NE(pc::terminal_colour(uint8_t(a), colours).fg,
                          pc::terminal_colour(uint8_t(b), colours).fg);
}

// Each test works in a new empty folder that is made the current directory, so plain relative
// names and the default printer file land there.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to the literal, because mkdtemp writes the final name into
        // it.
        char pattern[] = "/tmp/dravik7-files-XXXXXX";
        dir_ = mkdtemp(pattern);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        // The process leaves the folder before it is deleted, so the current directory stays
        // valid.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Uses the name exactly as given, without the case mapping under test. The temporary stream
    // closes at the end of the statement, so the text is on disk when the call returns.
    static void write_file(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    static std::string read_file(const std::string& name)
    {
        std::ifstream in(name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_, old_;
};

TEST_F(Files, AnExistingFileIsFoundInAnyCase)
{
    write_file("SYSCLOSE.INF", "exit");
    FILE* f = pc_fopen("sysclose.inf", "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 4u);
    fclose(f);
    EXPECT_EQ(pc_access("SysClose.Inf", PC_EXISTS), 0);
    EXPECT_EQ(pc_access("SysClose.Inf", PC_READ_WRITE), 0);
    // Writing by another case replaces the existing file instead of making a second one.
    f = pc_fsopen("sysclose.INF", "wb", SH_DENYNONE);
    ASSERT_NE(f, nullptr);
    fputs("new", f);
    fclose(f);
    EXPECT_EQ(read_file("SYSCLOSE.INF"), "new");
    // Proves that no second file was made; on a file system that distinguishes case the two names
    // would be separate files.
    EXPECT_FALSE(fs::exists(dir_ / "sysclose.INF"));
}

TEST_F(Files, ANewFileIsCreatedWithTheNameAsGiven)
{
    // Append mode creates a missing file, while the read mode below must return null and create
    // nothing.
    FILE* f = pc_fopen("Tally.Dat", "ab");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(fs::exists(dir_ / "Tally.Dat"));
    EXPECT_EQ(pc_access("missing.dat", PC_EXISTS), -1);
    EXPECT_EQ(pc_fopen("missing.dat", "rb"), nullptr);
}

TEST_F(Files, DosPathsWithBackslashesDrivesAndFoldersInAnyCase)
{
    fs::create_directory(dir_ / "Labels");
    write_file("Labels/Studio.ALF", "x");
    // The drive prefix is dropped, the backslash separates folders, and both the folder and the
    // file name are matched without regard to case.
    FILE* f = pc_fopen("C:LABELS\\studio.alf", "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(pc_remove("labels/STUDIO.alf"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "Labels/Studio.ALF"));
    EXPECT_EQ(pc_remove("labels/STUDIO.alf"), -1);
}

TEST_F(Files, RenameReplacesATargetFoundInAnotherCase)
{
    write_file("SYSCLOSE.INF", "old");
    write_file("sysclose.tmp", "new");
    // Source and target are both looked up in any case. The target keeps the spelling it has on
    // disk, so the new text appears under SYSCLOSE.INF and no lower-case twin is left.
    EXPECT_EQ(pc_rename("SYSCLOSE.TMP", "sysclose.inf"), 0);
    EXPECT_EQ(read_file("SYSCLOSE.INF"), "new");
    EXPECT_FALSE(fs::exists(dir_ / "sysclose.inf"));
    EXPECT_FALSE(fs::exists(dir_ / "sysclose.tmp"));
    EXPECT_EQ(pc_rename("gone.tmp", "x"), -1);
}

// A folder left alone for a while is not read again for every name; a change to it still shows.
TEST_F(Files, ChangesToASettledFolderAreSeen)
{
    // Sets the folder's time an hour back, so that it looks unchanged for long enough to be
    // remembered.
    const auto settle = [this] {
        fs::last_write_time(dir_, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    write_file("OLD.DAT", "x");
    settle();
    // A miss and a hit come first, so that the listing has been read before the folder changes.
    // Creating the next file renews the folder's time.
    EXPECT_EQ(pc_access("missing.dat", PC_EXISTS), -1);
    EXPECT_EQ(pc_access("old.dat", PC_EXISTS), 0);
    write_file("REQUEST.WCF", "x");
    EXPECT_EQ(pc_access("request.wcf", PC_EXISTS), 0);
    settle();
    EXPECT_EQ(pc_access("request.wcf", PC_EXISTS), 0);
    // Removed without going through the library. If the old listing were still believed, the open
    // below would use the upper-case spelling; it must create the name as given.
    fs::remove(dir_ / "REQUEST.WCF");
    FILE* f = pc_fopen("request.wcf", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(fs::exists(dir_ / "request.wcf"));
    EXPECT_FALSE(fs::exists(dir_ / "REQUEST.WCF"));
}

}  // namespace

namespace {

// DRAVIK7_PRN for one test, put back afterwards.
// An environment variable set for one test and put back after it.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : name_(name)
    {
        if (const char* old = getenv(name))
            old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvSetting()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

struct PrinterSetting : EnvSetting {
    explicit PrinterSetting(const char* value) : EnvSetting("DRAVIK7_PRN", value) {}
};

// Prints text through the DOS device name; true when the printer opened and closed cleanly.
bool print(const char* device, const std::string& text)
{
    FILE* prn = pc_fopen(device, "wb");
    if (!prn)
        return false;
    fwrite(text.data(), 1, text.size(), prn);
    return fclose(prn) == 0;
}

}  // namespace

TEST_F(Files, AFolderIsNeverOpenedAsAFile)
{
    fs::create_directory("SYSCLOSE.INF");
    // The reading mode needs its own check, because on Linux a plain fopen for reading succeeds on
    // a folder and only the later read fails.
    for (const char* mode : {"rb", "r+b", "wb", "ab"})
        EXPECT_EQ(pc_fopen("sysclose.inf", mode), nullptr) << mode;
}

TEST_F(Files, ThePrinterAppendsBytesUntranslatedToTheFileItIsSetTo)
{
    PrinterSetting setting((dir_ / "report.prn").c_str());
    // Opened twice with "wb", yet the second report follows the first instead of replacing it. The
    // unusual order of newline and return must also arrive unchanged.
    ASSERT_TRUE(print("PRN", "line one\n\r"));
    ASSERT_TRUE(print("lpt1:", "line two\n\r"));
    EXPECT_EQ(read_file("report.prn"), "line one\n\rline two\n\r");
}

TEST_F(Files, ThePrinterPipesToACommand)
{
    PrinterSetting setting(("|cat > " + (dir_ / "piped.txt").string()).c_str());
    ASSERT_TRUE(print("prn", std::string("A\0B\n\r", 5)));
    EXPECT_EQ(read_file("piped.txt"), std::string("A\0B\n\r", 5));
}

TEST_F(Files, WithoutASettingThePrinterKeepsTheReportInTheWorkingDirectory)
{
    PrinterSetting setting(nullptr);
    ASSERT_TRUE(print("PRN", "kept\n\r"));
    EXPECT_EQ(read_file("printer.txt"), "kept\n\r");
}

TEST_F(Files, APrinterThatCannotBeReachedGivesNoStream)
{
    PrinterSetting setting((dir_ / "no-such-folder" / "report.prn").c_str());
    EXPECT_EQ(pc_fopen("PRN", "wb"), nullptr);
    // The command starts, so the open succeeds, and its exit code 3 can show only at the close. It
    // reads its input to the end, so writing does not fail first. This setting is undone before
    // the outer one, as locals are destroyed in reverse order.
    PrinterSetting failing("|cat >/dev/null; exit 3");
    EXPECT_FALSE(print("PRN", "lost?\n\r"));
}

// The print command as the harness left it: its pid, written by its shell before it went on.
pid_t command_pid(const char* file)
{
    std::ifstream in(file);
    pid_t pid = -1;
    in >> pid;
    return pid;
}

// The process has ended and waits to be collected (or is gone).
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_text, name, state;
    if (!(stat >> pid_text >> name >> state))
        return true;
    return state == "Z";
}

// A printer that never finishes must not hold the program: a command that never ends, or never
// reads, is handed the report and left; one that will not take the report within a second, and
// a FIFO in place of the printer file (named, or the default printer.txt), fail at once.
TEST_F(Files, APrinterThatNeverFinishesHoldsNothing)
{
    {
        PrinterSetting never_ends("|echo $$ > cmd.pid; exec sleep 1000");
        EXPECT_TRUE(print("PRN", "report\n\r"));
        pid_t pid = command_pid("cmd.pid");
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(ended(pid)) << "the command was waited for";
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    {
        PrinterSetting never_reads("|echo $$ > cmd.pid; exec sleep 1000");
        EXPECT_FALSE(print("PRN", std::string(1 << 20, 'x'))) << "a pipe that takes nothing more";
        pid_t pid = command_pid("cmd.pid");
        ASSERT_GT(pid, 0);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    for (const char* setting : {"fifo.prn", (const char*)nullptr}) {
        SCOPED_TRACE(setting ? setting : "default printer.txt");
        harness::Fifo fifo(dir_ / (setting ? setting : "printer.txt"));
        PrinterSetting printer(setting ? (dir_ / setting).c_str() : nullptr);
        EXPECT_EQ(pc_fopen("PRN", "wb"), nullptr);
        EXPECT_FALSE(fifo.finish()) << "the open waited on the FIFO";
    }
}

// The command's own output ("request id is ...") goes to the trace file when one is set, else
// nowhere, never to the program's standard output or error (the terminal).
TEST_F(Files, APrintCommandsOutputGoesToTheTraceOrNowhere)
{
    write_file("line.log", "");
    const std::string trace = (dir_ / "line.log").string();
    const char* command = "|cat >/dev/null; a=$(readlink /proc/$$/fd/1); b=$(readlink /proc/$$/fd/2); "
                          "echo \"$a\" > fds.txt; echo \"$b\" >> fds.txt; echo request id is 7";
    struct {
        const char* trace;
        std::string fds;
        std::string trace_text;
    } cases[] = {
        {nullptr, "/dev/null\n/dev/null\n", ""},
        {trace.c_str(), trace + "\n" + trace + "\n", "request id is 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace ? "trace set" : "no trace");
        EnvSetting trace_setting("DRAVIK7_TRACE", c.trace);
        PrinterSetting printer(command);
        ASSERT_TRUE(print("PRN", "report\n\r"));
        EXPECT_EQ(read_file("fds.txt"), c.fds);
        EXPECT_EQ(read_file("line.log"), c.trace_text);
    }
}

// A command that fails after the hand-over (a queue that takes the job, then drops it) is named
// on standard error; one that fails at once gives the close its failure.
TEST_F(Files, APrintCommandThatFailsLaterIsNamedOnStandardError)
{
    PrinterSetting setting("|echo $$ > cmd.pid; exec sleep 1000");
    ASSERT_TRUE(print("PRN", "report\n\r"));
    pid_t pid = command_pid("cmd.pid");
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    for (int i = 0; i < 1000 && !ended(pid); ++i)
        usleep(1000);
    testing::internal::CaptureStderr();
    pc::reap_printer_commands();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("DRAVIK7_PRN=|echo $$ > cmd.pid; exec sleep 1000: the print command was ended by signal 15"),
              std::string::npos)
        << said;
    testing::internal::CaptureStderr();
    pc::reap_printer_commands();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";
}

TEST_F(Files, OnlyTheDeviceNamesReachThePrinter)
{
    PrinterSetting setting((dir_ / "report.prn").c_str());
    // The whole name has to match, in any case and with an optional colon. PRN.TXT is an ordinary
    // file here, and of the parallel ports only the first counts.
    for (const char* name : {"PRN", "prn", "Prn:", "LPT1", "lpt1:"})
        EXPECT_TRUE(pc::is_printer_name(name)) << name;
    for (const char* name : {"PRN.TXT", "PRNX", "LPT2", "", "xprn"})
        EXPECT_FALSE(pc::is_printer_name(name)) << name;
}
