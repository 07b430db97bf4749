// The clock tick and controller heartbeat, on the fake clock: what goes out on the line each
// second, when CONNECTED turns YES and NO, when the server's status file is written, and what
// row 25 shows on the screens that have a status line and on those that do not.
#include <gtest/gtest.h>

#include <functional>

#include "comlib/com.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "link/wire.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen_cells.h"
#include "server/server.h"
#include "shell/dravik7.h"
#include "shell/kit/tick.h"
#include "test_link_line.h"

namespace {

using Bytes = std::vector<uint8_t>;
using harness::count_of;
using harness::Session;

const Bytes map_message = link_test::pair_frame(wire::MAP_MESSAGE, Bytes(CHANNELS, 1));

// A polling loop as every screen runs it, after the port has been opened as at start-up.
void polling_loop()
{
    setup_ports();
    for (;;) {
        do_time();
        check_rcvd_data();
        kbhit();
    }
}

// The CONNECTED field: "YES" in light blue or "NO " in red, on light grey.
void expect_connected(Session& s, bool yes)
{
    if (yes) {
        EXPECT_EQ(s.text(75, 25, 3), "YES") << s.screen_dump();
        EXPECT_TRUE(s.colours_are(75, 25, 3, LIGHTBLUE, LIGHTGRAY));
    } else {
        EXPECT_EQ(s.text(75, 25, 3), "NO ") << s.screen_dump();
        EXPECT_TRUE(s.colours_are(75, 25, 2, RED, LIGHTGRAY));
    }
}

// Lets the fake clock move on by one second and the loop tick.
Session& next_second(Session& s)
{
    return s.advance(1000).passes(1);
}

// Brings the link past the first map message: from the next tick on, polls go out.
Session& map_arrived(Session& s)
{
    return s.line_in(map_message).until([] { return got_mcu_xmap == 1; });
}

TEST(Heartbeat, TicksOncePerSecondOfTheClockText)
{
    Session s;
    uint64_t generation = 0;
    s.passes(1)
        .check([&](Session& s) {
            EXPECT_EQ(s.line_out(), Bytes{wire::MAP_REQUEST}) << "the first call always ticks";
            EXPECT_EQ(s.text(2, 25, 26), " Tue Dec 22 10:00:00 2026 ");
            EXPECT_TRUE(s.colours_are(2, 25, 26, BLUE, LIGHTGRAY));
            EXPECT_EQ(std::string(time_string), "Tue Dec 22 10:00:00 2026\n");
            EXPECT_EQ(std::string(prt_str), "Tue Dec 22 10:00:00 2026");
            generation = pc::screen_generation();
        })
        .passes(20)
        .advance(999)
        .passes(5)
        .check([&](Session& s) {
            EXPECT_EQ(s.line_out().size(), 1u) << "calls within the same second send nothing";
            EXPECT_EQ(pc::screen_generation(), generation) << "and draw nothing";
        })
        .advance(1)
        .passes(3)
        .check([](Session& s) {
            EXPECT_EQ(s.line_out(), (Bytes{wire::MAP_REQUEST, wire::MAP_REQUEST}));
            EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:01 2026");
        })
        // A long pause is caught up with one tick, and a change of date counts like any other.
        .advance(14 * 3600 * 1000)
        .passes(3)
        .check([](Session& s) {
            EXPECT_EQ(s.line_out().size(), 3u);
            EXPECT_EQ(s.text(3, 25, 24), "Wed Dec 23 00:00:01 2026");
        });
    gotoxy(40, 10);
    s.run_function(polling_loop);
    EXPECT_EQ(wherex(), 40) << "the tick puts the cursor back";
    EXPECT_EQ(wherey(), 10);
}

TEST(Heartbeat, MapRequestsUntilTheFirstMapThenPolls)
{
    Session s;
    next_second(next_second(s.passes(1)));
    map_arrived(s);
    next_second(next_second(s));
    s.check([](Session& s) {
        EXPECT_EQ(s.line_out(),
                  (Bytes{wire::MAP_REQUEST, wire::MAP_REQUEST, wire::MAP_REQUEST, wire::POLL, wire::POLL}));
    });
    s.run_function(polling_loop);
}

TEST(Heartbeat, ConnectedFromTheTickAfterAReplyAndGoneAtTheSecondQuietTick)
{
    Session s;
    map_arrived(s.passes(1));
    next_second(s).check([](Session& s) {
        expect_connected(s, false);
        EXPECT_EQ(s.read_file("status.ndf"), std::string(1, '\0'));
        s.remove_file("status.ndf");
    });
    // A controller that answers every poll: YES from the next tick on, and it stays.
    for (int k = 0; k < 5; ++k) {
        s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
        next_second(s).check([k](Session& s) {
            SCOPED_TRACE(k);
            expect_connected(s, true);
            EXPECT_EQ(connected, 1);
        });
        if (k == 0)
            s.check([](Session& s) {
                EXPECT_EQ(s.read_file("status.ndf"), "\x01") << "written at the change";
                s.remove_file("status.ndf");
            });
    }
    s.check([](Session& s) { EXPECT_FALSE(s.file_exists("status.ndf")) << "not written while it stays"; });
    // It goes quiet: still YES at the first tick without a reply, NO at the second.
    next_second(s).check([](Session& s) { expect_connected(s, true); });
    next_second(s).check([](Session& s) {
        expect_connected(s, false);
        EXPECT_EQ(s.read_file("status.ndf"), std::string(1, '\0'));
        s.remove_file("status.ndf");
    });
    for (int k = 0; k < 4; ++k)
        next_second(s);
    s.check([](Session& s) {
        expect_connected(s, false);
        EXPECT_FALSE(s.file_exists("status.ndf"));
        EXPECT_EQ(count_of(s.line_out(), wire::POLL), 12u) << "a poll every second all along";
    });
    s.run_function([] {
        run_server = 1;
        write_server_status_file();
        polling_loop();
    });
}

TEST(Heartbeat, ReplyBeforeTheMapHoldsConnectedUntilPollingStarts)
{
    Session s;
    s.passes(1).line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
    for (int k = 0; k < 3; ++k)
        next_second(s).check([](Session& s) { expect_connected(s, true); });
    map_arrived(s);
    next_second(s).check([](Session& s) { expect_connected(s, true); });  // the poll clears the flag
    next_second(s).check([](Session& s) { expect_connected(s, true); });  // first quiet tick
    next_second(s).check([](Session& s) { expect_connected(s, false); });
    s.run_function(polling_loop);
}

TEST(Heartbeat, WithPollingOffNothingGoesOutButTheDecisionRuns)
{
    Session s;
    s.passes(1).check([](Session& s) { expect_connected(s, true); });  // first quiet tick
    next_second(s).check([](Session& s) { expect_connected(s, false); });
    s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
    next_second(s).check([](Session& s) { expect_connected(s, true); });
    for (int k = 0; k < 3; ++k)
        next_second(s);
    s.check([](Session& s) {
        expect_connected(s, true);  // nothing clears the flag while no poll is sent
        EXPECT_TRUE(s.line_out().empty());
    });
    s.check([](Session&) { got_mcu_xmap = 0; });
    next_second(s).check([](Session& s) { EXPECT_TRUE(s.line_out().empty()) << "no map request either"; });
    s.run_function([] {
        ok_poll = 0;
        got_mcu_xmap = 1;
        connected = 1;
        polling_loop();
    });
}

TEST(Heartbeat, ScreensWithoutAStatusLineStillPollButLeaveRow25)
{
    for (int16_t screen : {SCREEN_BUTTON_EDITOR, SCREEN_ALPHA_EDITOR, SCREEN_XPOINT_MAP, SCREEN_HELP}) {
        SCOPED_TRACE(screen);
        Session s;
        std::string legend;
        s.check([screen](Session&) {
            screen_active = screen;
            textbackground(LIGHTGRAY);
            textcolor(RED);
            gotoxy(1, 25);
            cputs("F1 Help  Esc Exit  legend of the screen");
        });
        s.passes(1).check([&](Session& s) { legend = s.row_text(25); });
        map_arrived(s);
        for (int k = 0; k < 3; ++k) {
            s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
            next_second(s);
        }
        s.check([&](Session& s) {
            EXPECT_EQ(s.row_text(25), legend);
            EXPECT_EQ(connected, 1);
            EXPECT_EQ(count_of(s.line_out(), wire::POLL), 3u);
        });
        s.run_function(polling_loop);
    }
}

TEST(Heartbeat, DuringARetrievalTheClockRunsAndConnectedKeepsItsValue)
{
    Session s;
    s.passes(1).check([](Session& s) {
        expect_connected(s, false);
        screen_active = SCREEN_RETRIEVAL;
    });
    s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
    next_second(s).check([](Session& s) {
        EXPECT_EQ(connected, 1);
        expect_connected(s, false);
        EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:01 2026");
    });
    s.check([](Session&) { screen_active = SCREEN_MAIN_MENU; });
    next_second(s).check([](Session& s) { expect_connected(s, true); });
    s.run_function(polling_loop);
}

// Whenever reports may have been missed, the heartbeat asks for the map again after each poll,
// every second, until one lands; then polls alone. The map stays stale otherwise: a take made
// while the line was down is never reported.
TEST(Heartbeat, AfterReportsMayHaveBeenMissedTheMapIsAskedForUntilOneLands)
{
    const Bytes cut_map = [] {
        Bytes bytes(map_message.begin(), map_message.begin() + 101);
        bytes.push_back(wire::POLL_REPLY);
        return bytes;
    }();
    struct Case {
        const char* what;
        std::function<void(Session&)> miss;
    } cases[] = {
        {"the line went and came back",
         [](Session& s) {
             s.check([](Session& s) { s.set_modem_status(0); }).passes(2).check([](Session& s) {
                 s.set_modem_status(pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD);
             });
         }},
        {"the controller went quiet",
         [](Session& s) {
             next_second(next_second(s)).check([](Session& s) { expect_connected(s, false); });
             s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
         }},
        {"a take with a bad check", [](Session& s) { s.line_in({0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF}); }},
        {"a take cut short by the next frame", [](Session& s) { s.line_in({0xFE, 0x02, 0x05, 0x48, 0xFE}); }},
        {"a map cut short by a poll reply", [cut_map](Session& s) { s.line_in(cut_map); }},
        {"bytes outside any frame", [](Session& s) { s.line_in({0x48, 0x01, 0xFF}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        map_arrived(s.passes(1));
        s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
        next_second(s).check([](Session& s) {
            expect_connected(s, true);
            s.clear_line_out();
        });
        c.miss(s);
        s.passes(2).check([](Session& s) { s.clear_line_out(); });
        // The controller answers every poll from here on.
        auto answered_second = [](Session& s) -> Session& {
            return next_second(s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; }));
        };
        answered_second(s).check([](Session& s) {
            EXPECT_EQ(s.line_out(), (Bytes{wire::POLL, wire::MAP_REQUEST}));
            s.clear_line_out();
        });
        answered_second(s).check([](Session& s) {
            EXPECT_EQ(s.line_out(), (Bytes{wire::POLL, wire::MAP_REQUEST})) << "until a map lands";
            s.clear_line_out();
        });
        s.line_in(link_test::pair_frame(wire::MAP_MESSAGE, Bytes(CHANNELS, 2))).until([] { return outputs[9] == 2; });
        answered_second(answered_second(s)).check([](Session& s) {
            EXPECT_EQ(s.line_out(), (Bytes{wire::POLL, wire::POLL}));
            expect_connected(s, true);
        });
        s.run_function(polling_loop);
    }
}

// On a slow line a map takes seconds: while one is on its way no other is asked for.
TEST(Heartbeat, NoMapIsAskedForWhileOneIsComing)
{
    Session s;
    map_arrived(s.passes(1));
    const Bytes fresh = link_test::pair_frame(wire::MAP_MESSAGE, Bytes(CHANNELS, 2));
    s.line_in({0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF}).passes(2).check([](Session& s) { s.clear_line_out(); });
    s.line_in(Bytes(fresh.begin(), fresh.begin() + 200)).passes(2);
    next_second(s).check([](Session& s) {
        EXPECT_EQ(s.line_out(), Bytes{wire::POLL});
        s.clear_line_out();
    });
    s.line_in(Bytes(fresh.begin() + 200, fresh.end())).until([] { return outputs[9] == 2; });
    next_second(s).check([](Session& s) { EXPECT_EQ(s.line_out(), Bytes{wire::POLL}) << "it landed"; });
    s.run_function(polling_loop);
}

// A line that stays up, a controller that answers and frames that arrive whole ask for nothing
// more than the polls.
TEST(Heartbeat, AHealthyLineIsOnlyPolled)
{
    Session s;
    map_arrived(s.passes(1));
    for (int k = 0; k < 4; ++k) {
        s.line_in({wire::POLL_REPLY, 0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF})
            .until([] { return got_poll_response == 1; });
        next_second(s);
    }
    s.check([](Session& s) {
        EXPECT_EQ(count_of(s.line_out(), wire::MAP_REQUEST), 1u) << "the one at start";
        EXPECT_EQ(count_of(s.line_out(), wire::POLL), 4u);
    });
    s.run_function(polling_loop);
}

// The whole program: start-up sends its one map request ahead of the first tick's; the main
// menu's row 25 follows the controller; the exit closes the port.
TEST(Heartbeat, ProgramConnectsAndClosesThePortAtTheExit)
{
    Session s;
    s.passes(1).check([](Session& s) {
        ASSERT_GE(s.line_out().size(), 2u);
        EXPECT_EQ(s.line_out()[0], wire::MAP_REQUEST);
        EXPECT_EQ(s.line_out()[1], wire::MAP_REQUEST);
        EXPECT_TRUE(s.line_settings().dtr);
    });
    map_arrived(s);
    next_second(s);
    s.line_in({wire::POLL_REPLY}).until([] { return got_poll_response == 1; });
    next_second(s).check([](Session& s) { expect_connected(s, true); });
    s.key('8');
    int code = s.run({"/R=N", "/Q=N"});
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(s.line_settings().dtr) << "the port is reset at the exit";
}

// The zone is read once, at start-up (the C library's own lookup read the zone file at every
// tick): the clock shows the zone the program started in, whatever TZ says later.
TEST(Heartbeat, TheClockKeepsTheTimeZoneReadAtStartUp)
{
    Session s;
    s.until_text("MAIN SYSTEM CONTROL MENU")
        .check([](Session& s) { EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:00 2026"); })
        .check([](Session&) { setenv("TZ", "PST8", 1); })
        .advance(1000)
        .passes(3)
        .check([](Session& s) { EXPECT_EQ(s.text(3, 25, 24), "Tue Dec 22 10:00:01 2026"); });
    EXPECT_EQ(s.run({"/R=N", "/Q=N"}), harness::STILL_RUNNING);
}

}  // namespace
