// The modem dialer: its boxes in the lower right corner, the bytes the modem gets and when, the
// wait for CONNECT with the reply collector fed by the receive pump, the operator's abandon, and
// the heartbeat that stays quiet until the last box has closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "link/serial.h"
#include "link/wire.h"
#include "platform/clock_source.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/line_sim.h"
#include "shell/dialer.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/kit/tick.h"
#include "shell/menu.h"

namespace {

using Bytes = std::vector<uint8_t>;
using harness::count_of;
using harness::Session;

Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

const std::string SETUP = "ATE0F1M1Q0V1X4&N10S6=8\r";

// The four rows of the box and its shadow row, as the operator reads them.
void expect_box(Session& s, const std::string& title, const std::string& line1, const std::string& line2)
{
    EXPECT_SCREEN_TEXT(s, 40, 20, "╔══[ " + title + " ]════════════[ESC]═╗");
    EXPECT_SCREEN_TEXT(s, 40, 21, "║ " + line1 + "    ║▒▒");
    EXPECT_SCREEN_TEXT(s, 42, 22, line2);
    EXPECT_SCREEN_TEXT(s, 40, 23, "╚═══════════════════════════════════╝▒▒");
    EXPECT_SCREEN_TEXT(s, 42, 24, harness::repeat("▒", 37));
    EXPECT_TRUE(s.colours_are(40, 20, 5, LIGHTGRAY, BROWN));
    EXPECT_TRUE(s.colours_are(45, 20, int(title.size()), WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(71, 20, 3, WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(42, 21, int(line1.size()), WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(42, 22, int(line2.size()), WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(77, 21, 2, DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(42, 24, 37, DARKGRAY, LIGHTGRAY));
}

// The main menu under the box, then the dialer with the number and connection state given; the
// rows and cursor before the box, and the key left for the menu afterwards, are kept.
struct DialRun {
    std::vector<std::string> rows;  // rows 20 to 24 before the box
    int cursor_x = 0, cursor_y = 0;
    int key_left = 0;
    bool loop_after = false;  // then go on as a polling loop until the script ends
};

std::function<void()> dial_over_menu(Session& s, DialRun* run, const char* number, int16_t link_up = 0,
                                     std::function<void()> line = nullptr)
{
    return [&s, run, number, link_up, line] {
        if (line)
            line();
        setup_ports();
        menu_screen();
        memset(dial_string, 0, sizeof dial_string);
        memcpy(dial_string, number, std::min(strlen(number), sizeof dial_string));
        connected = link_up;
        for (int row = 20; row <= 24; row++)
            run->rows.push_back(s.row_text(row));
        run->cursor_x = s.cursor_x();
        run->cursor_y = s.cursor_y();
        dial_modem();
        run->key_left = read_key();
        while (run->loop_after) {
            do_time();
            check_rcvd_data();
            left_button_down();
            kbhit();
        }
    };
}

void expect_closed(const Session& s, const DialRun& run)
{
    ASSERT_EQ(run.rows.size(), 5u);
    for (int row = 20; row <= 24; row++)
        EXPECT_EQ(s.row_text(row), run.rows[size_t(row - 20)]) << "row " << row << "\n" << s.screen_dump();
    EXPECT_EQ(s.cursor_x(), run.cursor_x);
    EXPECT_EQ(s.cursor_y(), run.cursor_y);
}

TEST(Dialer, WithoutANumberOrWithALinkItsBoxSendsNothingAndLeavesTheKeyForTheMenu)
{
    struct Case {
        const char* what;
        const char* number;
        int16_t link_up;
        const char* line1;
        const char* line2;
        bool by_click;
    } cases[] = {
        {"no number, closed by a key", "", 0, "No Phone Number Specified. Use",
         "/C=xxx-xxxx switch to specify", false},
        {"no number, closed by a click on ESC", "", 0, "No Phone Number Specified. Use",
         "/C=xxx-xxxx switch to specify", true},
        {"already connected", "555-1234", 1, "System connection already     ",
         "established.                  ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        DialRun run;
        std::string clock;
        s.passes(2)
            .check([&](Session& s) {
                expect_box(s, "DIAL ERROR ", c.line1, c.line2);
                clock = s.text(3, 25, 24);
            })
            // No tick under these boxes: the clock stands and nothing is polled.
            .advance(3000)
            .passes(3)
            .check([&](Session& s) { EXPECT_EQ(s.text(3, 25, 24), clock); })
            .click(50, 22)  // inside the box but off "ESC"
            .passes(2)
            .check([&](Session& s) { expect_box(s, "DIAL ERROR ", c.line1, c.line2); });
        if (c.by_click)
            s.press(71, 20);
        else
            s.key('6');
        EXPECT_EQ(s.run_function(dial_over_menu(s, &run, c.number, c.link_up)), harness::STILL_RUNNING);
        expect_closed(s, run);
        EXPECT_TRUE(s.line_out().empty());
        EXPECT_EQ(run.key_left, c.by_click ? 0 : '6');
        EXPECT_EQ(ok_poll, 1);
    }
}

bool waiting_for_connect(const Session& s)
{
    return s.screen_contains("Waiting For Modem CONNECT Msg");
}

TEST(Dialer, SendsTheSetUpThenTheDialCommandAndQuietensTheHeartbeatUntilTheLastBoxCloses)
{
    Session s;
    int64_t start = 0;
    DialRun run;
    s.check([&](Session&) { start = pc::clock_now_ms(); })
        .until([&] { return waiting_for_connect(s); })
        .check([&](Session& s) {
            EXPECT_EQ(s.line_out(), bytes_of(SETUP + "ATDT9,555\r"));
            // From the first pause on: both pauses and the dial command at the line rate.
            EXPECT_GE(pc::clock_now_ms() - start, 2500);
            EXPECT_LT(pc::clock_now_ms() - start, 2510);
            expect_box(s, "PLEASE WAIT", "Waiting For Modem CONNECT Msg ", "Press Any Key To Abort     ");
            EXPECT_SCREEN_TEXT(s, 69, 22, "       ║");  // the shorter line covered the number
            s.clear_line_out();
        })
        .advance(3000)
        .passes(3)
        .line_in(bytes_of("\r\nCONNECT 9600\r\n"))
        .until([&] { return s.screen_contains("CONNECTION!"); })
        .check([](Session& s) {
            expect_box(s, "CONNECTION!", "Successful dialup connection! ", "Exit software to disconnect   ");
        })
        .advance(3000)
        .passes(3)
        .check([&](Session& s) {
            EXPECT_TRUE(s.line_out().empty()) << "nothing is polled while dialing";
            EXPECT_EQ(ok_poll, 0);
            EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:08 2026") << "the tick runs under the box";
        })
        .key(27);
    EXPECT_EQ(s.run_function(dial_over_menu(s, &run, "9,555")), harness::STILL_RUNNING);
    expect_closed(s, run);
    EXPECT_EQ(run.key_left, 27);
    EXPECT_EQ(ok_poll, 1);
}

// A modem on a timetable: it records when each byte reached it and answers with texts due a
// given time after the dial command's carriage return.
class TimedModem : public pc::Line {
public:
    struct Reply {
        int after_dial_ms;
        std::string text;
    };
    explicit TimedModem(std::vector<Reply> replies) : replies_(std::move(replies)) {}

    struct Sent {
        int64_t at_ms;
        uint8_t byte;
    };
    static std::vector<Sent> sent;

    void set_format(unsigned, int, char, int) override {}
    void set_modem_control(bool, bool) override {}
    uint8_t modem_status() override { return pc::LINE_CTS | pc::LINE_DSR; }
    bool send(uint8_t byte) override
    {
        sent.push_back({pc::clock_now_ms(), byte});
        if (byte == '\r' && ++carriage_returns_ == 2) {
            for (const Reply& r : replies_)
                for (char ch : r.text)
                    due_.push_back({pc::clock_now_ms() + r.after_dial_ms, uint8_t(ch)});
        }
        return true;
    }
    bool receive(uint8_t* byte, uint8_t* errors) override
    {
        if (due_.empty() || due_.front().at_ms > pc::clock_now_ms())
            return false;
        *byte = due_.front().byte;
        *errors = 0;
        due_.erase(due_.begin());
        return true;
    }
    int next_event_ms() override
    {
        return due_.empty() ? -1 : int(std::max<int64_t>(0, due_.front().at_ms - pc::clock_now_ms()));
    }

private:
    std::vector<Reply> replies_;
    std::vector<Sent> due_;
    int carriage_returns_ = 0;
};
std::vector<TimedModem::Sent> TimedModem::sent;

// The script's first steps run as each pause begins, when the screen is presented.
TEST(Dialer, CommandsGoOutWithTheirPausesUnderTheDialingBoxWithTheNumberAndDLG)
{
    Session s;
    TimedModem::sent.clear();
    DialRun run;
    s.check([&](Session& s) {
         expect_box(s, "PLEASE WAIT", "Dialing Remote Switcher At    ", "Phone Number: ");
         // All 20 characters of a number that fills dial_string, none beyond.
         EXPECT_SCREEN_TEXT(s, 56, 22, "12345678901234567890║");
         EXPECT_TRUE(s.colours_are(56, 22, 20, LIGHTGREEN, BROWN));
         EXPECT_SCREEN_TEXT(s, 75, 25, "DLG");
         EXPECT_TRUE(s.colours_are(75, 25, 3, LIGHTGREEN, LIGHTGRAY));
         EXPECT_EQ(ok_poll, 0);
     })
        .until([&] { return waiting_for_connect(s); })
        .check([](Session& s) {
            // The waiting box's second line is shorter: the number's last 7 characters stay.
            EXPECT_SCREEN_TEXT(s, 42, 22, "Press Any Key To Abort     4567890║");
        })
        .key(27);
    EXPECT_EQ(
        s.run_function(dial_over_menu(
            s, &run, "12345678901234567890", 0,
            [&] { pc::attach_line(2, std::make_unique<TimedModem>(std::vector<TimedModem::Reply>{})); })),
        harness::STILL_RUNNING);

    std::string text;
    for (const TimedModem::Sent& b : TimedModem::sent)
        text += char(b.byte);
    EXPECT_EQ(text, SETUP + "ATDT12345678901234567890\r" + "\x1b");
    // 500 ms after the set-up's carriage return the dial command starts; 2000 ms after its own the
    // wait begins.
    const size_t setup_end = SETUP.size() - 1, dial_start = SETUP.size(), dial_end = text.size() - 2;
    int64_t gap = TimedModem::sent[dial_start].at_ms - TimedModem::sent[setup_end].at_ms;
    EXPECT_GE(gap, 500);
    EXPECT_LE(gap, 502);
    EXPECT_GE(TimedModem::sent.back().at_ms - TimedModem::sent[dial_end].at_ms, 2000);
}

// Whatever the modem says during the pauses waits in the receive ring; the collector sees it all
// through the pump, in order, and a report that is not CONNECT leaves the box waiting.
TEST(Dialer, TheReplyIsReadWhenEverItCameAndOnlyConnectCounts)
{
    struct Case {
        const char* what;
        std::vector<TimedModem::Reply> replies;
        bool connects;
    } cases[] = {
        {"CONNECT during the dial pause", {{0, "\r\nOK\r\n"}, {1500, "\r\nCONNECT 19200\r\n"}}, true},
        {"CONNECT after the pauses", {{4000, "\r\nCONNECT\r\n"}}, true},
        {"a line-noise byte just before it", {{3000, "\xF7\r\nCONNECT 2400\r\n"}}, true},
        {"NO CARRIER", {{1000, "\r\nNO CARRIER\r\n"}}, false},
        {"BUSY", {{3000, "\r\nBUSY\r\n"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        DialRun run;
        s.until([&] { return waiting_for_connect(s) || s.screen_contains("CONNECTION!"); })
            .advance(3000)
            .passes(5)
            .check([&](Session& s) {
                if (c.connects)
                    expect_box(s, "CONNECTION!", "Successful dialup connection! ",
                               "Exit software to disconnect   ");
                else
                    EXPECT_TRUE(s.screen_contains("Waiting For Modem CONNECT Msg")) << s.screen_dump();
            })
            .key(' ');
        EXPECT_EQ(
            s.run_function(dial_over_menu(
                s, &run, "555", 0, [&] { pc::attach_line(2, std::make_unique<TimedModem>(c.replies)); })),
            harness::STILL_RUNNING);
        expect_closed(s, run);
        EXPECT_EQ(run.key_left, ' ');
        EXPECT_EQ(TimedModem::sent.back().byte == 27, !c.connects) << "ESC only after an abandon";
        TimedModem::sent.clear();
    }
}

// Abandon: the modem gets ESC; the abandoned box closes at once, since the key (or the held
// button) that gave up is still there; the key then reaches the menu, and the heartbeat resumes.
TEST(Dialer, AKeyOrAClickOnEscGivesUpAndTheLineIsPolledAgain)
{
    for (bool by_click : {false, true}) {
        SCOPED_TRACE(by_click ? "click on ESC" : "key");
        Session s;
        DialRun run;
        run.loop_after = true;
        s.until([&] { return waiting_for_connect(s); }).advance(10000).passes(5).check([](Session& s) {
            EXPECT_EQ(s.line_out(), bytes_of(SETUP + "ATDT555\r")) << "no polls or map requests";
            s.clear_line_out();
        });
        if (by_click)
            s.press(72, 20).passes(1).release();
        else
            s.key('4');
        s.passes(1)
            .check([&](Session& s) {
                EXPECT_EQ(s.line_out(), Bytes{27});
                EXPECT_EQ(ok_poll, 1);
                expect_closed(s, run);
                EXPECT_EQ(run.key_left, by_click ? 0 : '4');
            })
            .advance(1000)
            .passes(2)
            .check([](Session& s) {
                EXPECT_EQ(s.line_out(), (Bytes{27, wire::MAP_REQUEST}));
            });
        EXPECT_EQ(s.run_function(dial_over_menu(s, &run, "555")), harness::STILL_RUNNING);
    }
}

// The built-in frame behind its modem model: the CONNECT comes during the dial pause, and once
// the box has closed the card's answers to the heartbeat bring CONNECTED to YES.
TEST(Dialer, ThroughTheSimulatedModemTheCardAnswersOnceTheBoxCloses)
{
    Session s;
    DialRun run;
    run.loop_after = true;
    s.until([&] { return s.screen_contains("CONNECTION!"); })
        .advance(2000)
        .passes(2)
        .check([](Session&) { EXPECT_EQ(connected, 0) << "no polls yet, so no replies"; })
        .key(27);
    // Three seconds in steps, so the card's answers come back at the line rate.
    for (int step = 0; step < 600; step++)
        s.advance(5).passes(1);
    s.check([&](Session& s) {
        expect_closed(s, run);
        EXPECT_EQ(connected, 1);
        EXPECT_EQ(got_mcu_xmap, 1);
        EXPECT_EQ(s.text(75, 25, 3), "YES");
    });
    EXPECT_EQ(s.run_function(dial_over_menu(
                  s, &run, "555", 0,
                  [] { pc::attach_line(2, std::make_unique<pc::SimLine>(pc::clock_now_ms, true)); })),
              harness::STILL_RUNNING);
}

// The collector on its own: what it makes of replies fed a byte at a time.
TEST(ModemReply, MatchesConnectFromItsFirstSixCharactersAndStaysWithinEightBytes)
{
    const struct {
        const char* reply;
        bool connects;
    } cases[] = {
        {"CONNECT", true},
        {"\r\nCONNECT 2400/ARQ\r\n", true},
        {"CONNEC", true},
        {"CCONNECT", true},
        {"CACONNECT", true},
        {"\r\nNO CARRIER\r\n\r\nCONNECT\r\n", true},
        {"\r\nNO CARRIER\r\n", false},
        {"CONNEXION", false},
        {"connect", false},
        {"CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        reset_modem_reply();
        for (const char* p = c.reply; *p; ++p) {
            collect_modem_reply(uint8_t(*p));
            ASSERT_GE(modem_reply_index, 0);
            ASSERT_LT(modem_reply_index, 8);
        }
        EXPECT_EQ(modem_connect_seen, c.connects ? 1 : 0);
        EXPECT_EQ(modem_reply[7], 0);
    }
}

}  // namespace
