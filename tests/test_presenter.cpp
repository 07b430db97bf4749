// The presenter on a pseudo-terminal: what reaches the terminal when the screen changes and
// when it does not, what the terminal's keys and mouse reports become, a window that is too
// small, and the terminal going away.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/console_input.h"
#include "platform/console_internal.h"
#include "platform/clock_source.h"
#include "platform/console_reset.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/screen_cells.h"

#include "harness/fake_clock.h"

namespace {

class Presenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);  // the glyphs are as the locale can show them
        unsetenv("LINES");
        unsetenv("COLUMNS");
        winsize ws{25, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
            GTEST_SKIP() << "no pseudo-terminals here";
        pc::reset_console();
        backend_ = pc::make_terminal_backend_on(slave_, slave_, true);
        pc::set_console_backend(backend_.get());
    }
    void TearDown() override
    {
        if (slave_ < 0)
            return;
        pc::set_console_backend(nullptr);
        backend_.reset();
        pc::reset_console();
        if (master_ >= 0)
            close(master_);
        close(slave_);
    }

    // Everything the terminal has been sent so far.
    std::string drain()
    {
        std::string out;
        char buf[8192];
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 30) > 0) {
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, size_t(n));
        }
        return out;
    }
    void type(const std::string& bytes)
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void resize(unsigned short rows, unsigned short cols)
    {
        winsize ws{rows, cols, 0, 0};
        ioctl(master_, TIOCSWINSZ, &ws);
        raise(SIGWINCH);  // the test is not the pty's foreground process, so no signal comes
    }
    // Polls until a key arrives (or a few tries pass).
    void poll_for_key()
    {
        for (int i = 0; i < 20 && !kbhit(); ++i)
            backend_->poll(10);
    }

    // The mouse driver's state read (function 3): BX the buttons, CX and DX the pointer.
    static REGS mouse_state()
    {
        REGS r{};
        r.x.ax = 3;
        int86(0x33, &r, &r);
        return r;
    }

    int master_ = -1, slave_ = -1;
    std::unique_ptr<pc::ConsoleBackend> backend_;
};

TEST_F(Presenter, DrawsChangesInPcColoursAndNothingWhenNothingChanged)
{
    setcursortype(CURSOR_HIDDEN);  // a moving cursor is a change too
    textattr(0x67);                // light grey on brown
    gotoxy(5, 3);
    cputs("Hello \xC9\xCD\xBB");  // ╔═╗
    backend_->poll(0);
    EXPECT_TRUE(pc::terminal_taken());
    std::string first = drain();
    EXPECT_NE(first.find("Hello \u2554\u2550\u2557"), std::string::npos);
    EXPECT_NE(first.find("38;5;145"), std::string::npos);
    EXPECT_NE(first.find("48;5;130"), std::string::npos);
    EXPECT_NE(first.find("\033[?1003h"), std::string::npos);
    EXPECT_NE(first.find("\033[?1006h"), std::string::npos);

    backend_->poll(0);
    EXPECT_EQ(drain(), "");
    gotoxy(5, 3);
    cputs("Hello");  // the same cells again
    backend_->poll(0);
    backend_->poll(0);
    EXPECT_EQ(drain(), "");

    gotoxy(20, 10);
    putch('Z');
    backend_->poll(0);
    std::string one = drain();
    EXPECT_NE(one.find('Z'), std::string::npos);
    EXPECT_LT(one.size(), 64u) << one.substr(1);  // that cell, not the screen
}

TEST_F(Presenter, AChangedCellIsPlacedAndColouredAndWholeRepaintsKeepIt)
{
    setcursortype(CURSOR_HIDDEN);
    textattr(0x07);
    gotoxy(1, 1);
    cputs("menu");
    backend_->poll(0);
    drain();
    textattr(0x1E);  // yellow on blue
    gotoxy(20, 10);
    putch('Z');
    backend_->poll(0);
    std::string one = drain();
    size_t at = one.find("\033[10;20H");
    ASSERT_NE(at, std::string::npos) << one.substr(1);
    size_t colour = one.find("48;5;19m", at), z = one.find('Z', at);
    EXPECT_NE(colour, std::string::npos);
    EXPECT_LT(colour, z);

    resize(25, 80);  // repainted whole by ncurses: what was written past it is there too
    backend_->poll(0);
    std::string whole = drain();
    EXPECT_NE(whole.find("menu"), std::string::npos);
    EXPECT_NE(whole.find('Z'), std::string::npos);

    // ncurses repaints from its own copy at shutdown, so that copy has every cell written past it.
    gotoxy(30, 12);
    putch('Q');
    backend_->poll(0);
    EXPECT_NE(drain().find('Q'), std::string::npos);
    backend_->shutdown();
    std::string last = drain();
    EXPECT_NE(last.find("menu"), std::string::npos);
    EXPECT_NE(last.find('Z'), std::string::npos);
    EXPECT_NE(last.find('Q'), std::string::npos);
}

// Only rows written to since the last present are compared with what the terminal shows: a window
// that scrolls and an erase while reading a line write rows too.
TEST_F(Presenter, ScrollingAndErasingReachTheTerminal)
{
    setcursortype(CURSOR_HIDDEN);
    window(1, 20, 10, 21);
    cputs("one\r\ntwo");
    backend_->poll(0);
    drain();
    cputs("\r\nsix");  // the window scrolls: row 20 shows "two" now
    backend_->poll(0);
    std::string scrolled = drain();
    EXPECT_NE(scrolled.find("two"), std::string::npos) << scrolled.substr(1);
    EXPECT_NE(scrolled.find("six"), std::string::npos) << scrolled.substr(1);

    window(1, 1, 80, 25);
    gotoxy(5, 8);
    setcursortype(CURSOR_UNDERLINE);
    type("ab\x7f\r");  // the Backspace takes the b back off the screen
    char line[10] = {8};
    EXPECT_STREQ(cgets(line), "a");
    backend_->poll(0);
    std::string erased = drain();
    size_t b = erased.find("\033[8;6Hb");
    ASSERT_NE(b, std::string::npos) << erased.substr(1);
    EXPECT_NE(erased.find("\033[8;6H ", b), std::string::npos) << erased.substr(1);
}

// A box closes by putting back the region saved under it: that write reaches the terminal too.
TEST_F(Presenter, ARestoredRegionReachesTheTerminal)
{
    setcursortype(CURSOR_HIDDEN);
    gotoxy(22, 10);
    cputs("menu");
    backend_->poll(0);
    drain();
    char saved[4 * 21 * 2];
    ASSERT_EQ(gettext(20, 9, 40, 12, saved), 1);
    window(20, 9, 40, 12);
    textattr(0x1F);
    clrscr();
    window(1, 1, 80, 25);
    backend_->poll(0);
    EXPECT_EQ(drain().find("menu"), std::string::npos);
    ASSERT_EQ(puttext(20, 9, 40, 12, saved), 1);
    backend_->poll(0);
    std::string restored = drain();
    EXPECT_NE(restored.find("menu"), std::string::npos) << "the saved cells were not written back";
}

TEST_F(Presenter, ATerminalWhoseStringsCarryDelaysGetsNoDelayMarks)
{
    setenv("TERM", "vt100", 1);  // read when the screen is taken over
    backend_->poll(0);
    drain();
    textattr(0x70);
    gotoxy(20, 10);
    cputs("Z");
    backend_->poll(0);
    std::string one = drain();
    EXPECT_NE(one.find('Z'), std::string::npos);
    EXPECT_EQ(one.find("$<"), std::string::npos) << one.substr(1);
}

// A locale that is not UTF-8 (LANG=C in an 8-bit terminal): frames and shades in the terminal's
// line-drawing set, other characters as the closest ASCII, and no byte the terminal would show as
// garbage.
TEST_F(Presenter, WithoutAUtf8LocaleFramesAreLineDrawingAndTheRestAscii)
{
    setenv("LC_ALL", "C", 1);  // read when the screen is taken over
    setcursortype(CURSOR_HIDDEN);
    textattr(0x67);
    gotoxy(5, 3);
    cputs("\xC9\xCD\xBB\xB0\xB2 caf\x82 \xE1 \xF8");  // ╔═╗░▓ café ß °
    backend_->poll(0);
    std::string out = drain();
    setenv("LC_ALL", "C.UTF-8", 1);
    for (char c : out)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "a byte of no ASCII character";
    size_t set = out.find("\033(0"), frame = out.find("lqkaa");  // ╔═╗░▓ in the line-drawing set
    EXPECT_NE(frame, std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(set, frame);
    size_t text = out.find("cafe B ");  // é and ß as ASCII, ° in the line-drawing set again
    ASSERT_NE(text, std::string::npos);
    EXPECT_LT(out.find("\033(0", text), out.find('f', text + 7));
}

// NO_COLOR asks a colour terminal for what a terminal without colour shows: no colour at all,
// light backgrounds in reverse video (the main menu around its bar), bright text in bold.
TEST_F(Presenter, NoColorGivesTheRenderingOfATerminalWithoutColour)
{
    setenv("NO_COLOR", "1", 1);  // read when the screen is taken over
    backend_->poll(0);
    drain();
    unsetenv("NO_COLOR");
    setcursortype(CURSOR_HIDDEN);
    textattr(0x7F);  // a menu item: white on light grey
    gotoxy(20, 10);
    cputs("ITEM");
    backend_->poll(0);
    std::string item = drain();
    textattr(0x1F);  // the bar: white on blue
    gotoxy(20, 11);
    cputs("BAR");
    backend_->poll(0);
    std::string bar = drain();
    for (const std::string& out : {item, bar}) {
        EXPECT_EQ(out.find("38;5;"), std::string::npos) << out.substr(1);
        EXPECT_EQ(out.find("48;5;"), std::string::npos) << out.substr(1);
    }
    EXPECT_NE(item.find("\033[7m"), std::string::npos) << item.substr(1);
    EXPECT_EQ(bar.find("\033[7m"), std::string::npos) << bar.substr(1);
    EXPECT_NE(bar.find("\033[1m"), std::string::npos) << bar.substr(1);
}

TEST_F(Presenter, KeysAndMouseReportsReachTheBiosAndTheDriver)
{
    backend_->poll(0);
    drain();
    type("\033[6;5~\033OA\xc3\xa9\033[<0;5;3M\033[<0;5;3m");
    poll_for_key();
    EXPECT_EQ(bioskey(0), 0x7600);
    EXPECT_EQ(bioskey(0), 0x4800);
    EXPECT_EQ(bioskey(0), 0x0082);
    REGS r = mouse_state();
    EXPECT_EQ(r.x.bx & 1, 1);
    EXPECT_EQ(r.x.cx, 32);
    EXPECT_EQ(r.x.dx, 16);
    EXPECT_EQ(mouse_state().x.bx & 1, 0);
}

// A press whose release was lost (or a button held still) ends after a second; a later report
// that makes no new press (the wheel, the middle button, a drag with the left still held) must
// not press it again where the pointer is now: a drag from the grid onto Take made a take.
TEST_F(Presenter, AReportThatMakesNoNewPressDoesNotPressTheLeftButtonAgain)
{
    harness::FakeClock clock;
    pc::set_clock_source(&clock);
    backend_->poll(0);
    drain();
    type("\033[<0;5;3M");  // the release never comes
    backend_->poll(10);
    EXPECT_EQ(mouse_state().x.bx & 1, 1);
    clock.advance(1000);
    EXPECT_EQ(mouse_state().x.bx & 1, 0) << "the lost release did not end the press";
    for (const char* report : {"\033[<64;20;10M", "\033[<65;20;10M", "\033[<1;20;10M", "\033[<33;21;10M",
                               "\033[<1;21;10m", "\033[<32;5;24M", "\033[M`%8", "\033[M@%8"}) {
        SCOPED_TRACE(report + 1);
        type(report);
        backend_->poll(10);
        REGS r = mouse_state();
        EXPECT_EQ(r.x.bx & 1, 0);
        EXPECT_FALSE(pc::mouse_changes_waiting());
    }
    type("\033[<0;5;24m");
    backend_->poll(10);
    EXPECT_EQ(mouse_state().x.bx & 1, 0);
    type("\033[<0;9;9M");  // a real press still counts, as do a wheel and a drag
    backend_->poll(10);
    EXPECT_EQ(mouse_state().x.bx & 1, 1);
    for (const char* report : {"\033[<64;9;9M", "\033[<32;12;9M"}) {
        type(report);
        backend_->poll(10);
        REGS r = mouse_state();
        EXPECT_EQ(r.x.bx & 1, 1) << report + 1;
    }
    EXPECT_EQ(mouse_state().x.cx, 11 * 8);
    type("\033[<0;9;9m");
    backend_->poll(10);
    EXPECT_EQ(mouse_state().x.bx & 1, 0);
    pc::set_clock_source(nullptr);
}

TEST_F(Presenter, LoneEscIsTheEscKeyOnceTheTerminalIsQuiet)
{
    backend_->poll(0);
    type("\033");
    backend_->poll(5);
    EXPECT_EQ(kbhit(), 0);
    usleep(80000);
    poll_for_key();
    EXPECT_EQ(bioskey(0), 0x011B);
}

TEST_F(Presenter, SmallWindowShowsANoticeAndTheScreenComesBack)
{
    cputs("MENU TEXT");
    backend_->poll(0);
    drain();
    resize(20, 70);
    backend_->poll(0);
    std::string notice = drain();
    EXPECT_NE(notice.find("80 x 25"), std::string::npos);
    EXPECT_NE(notice.find("70 x 20"), std::string::npos);
    gotoxy(1, 2);
    cputs("changed underneath");  // the program keeps running
    backend_->poll(0);
    EXPECT_EQ(drain(), "");
    resize(25, 80);
    backend_->poll(0);
    std::string back = drain();
    EXPECT_NE(back.find("MENU TEXT"), std::string::npos);
    EXPECT_NE(back.find("changed underneath"), std::string::npos);
}

// What a key or a click would do cannot be seen behind the notice (Right and T made a take
// blind): while it shows they are read and dropped, and the notice says so. Typed after the
// window has grown again, they count.
TEST_F(Presenter, KeysAndClicksWhileTheNoticeShowsAreDropped)
{
    backend_->poll(0);
    drain();
    resize(20, 70);
    type("\033[CT\033[<0;5;3M\033[<0;5;3m");  // the signal and the bytes seen by the same poll
    for (int i = 0; i < 5; ++i)
        backend_->poll(10);
    EXPECT_NE(drain().find("keys and mouse clicks are ignored"), std::string::npos);
    EXPECT_EQ(pc::keys_waiting(), 0);
    EXPECT_FALSE(pc::mouse_changes_waiting());
    EXPECT_EQ(pc::pointer_x(), 0) << "the pointer moved";
    type("x");
    for (int i = 0; i < 3; ++i)
        backend_->poll(10);
    EXPECT_EQ(pc::keys_waiting(), 0);

    resize(25, 80);
    backend_->poll(0);
    type("T\033[<0;5;3M");
    poll_for_key();
    EXPECT_EQ(bioskey(0), 0x1454);
    REGS r = mouse_state();
    EXPECT_EQ(r.x.bx & 1, 1);
    EXPECT_EQ(r.x.cx, 32);
}

TEST_F(Presenter, AHugeWindowIsUsedAsItsTopLeftCorner)
{
    // ncurses cannot hold more than 32,767 rows or columns; a window that large must neither
    // stop the start nor crash a resize.
    resize(40000, 40000);
    cputs("MENU TEXT");
    backend_->poll(0);
    ASSERT_TRUE(pc::terminal_taken());
    EXPECT_NE(drain().find("MENU TEXT"), std::string::npos);
    for (unsigned short side : {33000, 65535, 25}) {
        resize(side, side < 80 ? 80 : side);
        gotoxy(1, 3);
        cprintf("size %u", side);
        backend_->poll(0);
        EXPECT_NE(drain().find("size " + std::to_string(side)), std::string::npos) << side;
    }
}

TEST_F(Presenter, ATerminalThatCannotPlaceTheCursorIsRefused)
{
    // As an unknown terminal type is (not tried here: ncurses leaks the failed start's memory).
    auto fresh = pc::make_terminal_backend_on(slave_, slave_, true);
    setenv("TERM", "dumb", 1);
    testing::internal::CaptureStderr();
    int code = -1;
    try {
        fresh->poll(0);
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    std::string said = testing::internal::GetCapturedStderr();
    setenv("TERM", "xterm-256color", 1);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(pc::terminal_taken());
    EXPECT_NE(said.find("\"dumb\" cannot place the cursor"), std::string::npos) << said;
}

TEST_F(Presenter, ShutdownGivesTheTerminalBack)
{
    backend_->poll(0);
    drain();
    backend_->shutdown();
    EXPECT_FALSE(pc::terminal_taken());
    std::string out = drain();
    EXPECT_NE(out.find("\033[?1003l"), std::string::npos);
    EXPECT_NE(out.find("\033[?1049l"), std::string::npos);  // off the alternate screen
    backend_->shutdown();                                   // a second time does nothing
    EXPECT_EQ(drain(), "");
}

int shutdowns = 0;
void count_shutdown()
{
    ++shutdowns;
}

TEST_F(Presenter, ATerminalThatGoesAwayRunsTheShutdownAndKeysBecomeEsc)
{
    backend_->poll(0);
    drain();
    shutdowns = 0;
    pc_set_shutdown_handler(count_shutdown);
    close(master_);
    master_ = -1;
    for (int i = 0; i < 5; ++i)
        kbhit();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(bioskey(0), 0x011B);
    EXPECT_EQ(bioskey(0), 0x011B);
}

TEST_F(Presenter, InputThatEndsGivesItsKeysFirstThenShutsDown)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto keys_only = pc::make_terminal_backend_on(fds[0], slave_, false);
    pc::set_console_backend(keys_only.get());
    shutdowns = 0;
    pc_set_shutdown_handler(count_shutdown);
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    close(fds[1]);
    EXPECT_EQ(bioskey(0) & 0xFF, 'a');
    EXPECT_EQ(shutdowns, 0);
    EXPECT_EQ(bioskey(0) & 0xFF, 'b');
    EXPECT_EQ(bioskey(0), 0x011B);
    kbhit();
    EXPECT_EQ(shutdowns, 1);
    // A line being typed ends with what was typed instead of waiting for an Enter forever.
    char buffer[2 + 8 + 1] = {8};
    EXPECT_STREQ(cgets(buffer), "");
    pc::set_console_backend(backend_.get());
    close(fds[0]);
}

}  // namespace
