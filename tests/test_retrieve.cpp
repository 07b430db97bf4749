// Fetching the frame's configuration: the PLEASE WAIT box, its stages as the four answers are
// applied, the half-second on the last one, and the operator's abandon with the SYSTEM ERROR box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "harness/fake_clock.h"
#include "harness/harness.h"
#include "harness/messages.h"
#include "link/serial.h"
#include "platform/clock_source.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/progress_box.h"
#include "shell/menu.h"
#include "shell/retrieve.h"
#include "sim/wire.h"

namespace {

using harness::Session;

using harness::count_of;
using sim::CONFIG_REQUEST;

// The frame's answers, with contents no start-up default has.
std::vector<uint8_t> map_message()
{
    // Output 0 gets 255 and output 255 gets 0; the tests look at both ends to see that the
    // complete map was applied.
    return harness::map_message([](int output) { return uint8_t(255 - output); });
}

std::vector<uint8_t> button_tables_message()
{
    // Templates must stay below 64, hence the remainder: output 65 gets template 1. Every button
    // holds 200.
    return harness::button_tables_message([](int output) { return uint8_t(output % 64); },
                                          [](int, int) { return uint8_t(200); });
}

std::vector<uint8_t> alpha_message(uint8_t control, char fill)
{
    // Fills every character of every label with the same letter, so any label can be checked
    // against eight of them.
    return harness::alpha_message(control, [fill](int, int) { return fill; });
}

// A long answer arrives over several passes, as it would at the line rate, so that the receive
// ring is drained between the pieces.
void feed(Session& s, const std::vector<uint8_t>& bytes)
{
    // An alpha answer of 2051 bytes (control byte, 2048 characters, check byte, end byte) goes in
    // as pieces of 1000, 1000 and 51.
    const size_t piece = 1000;
    for (size_t at = 0; at < bytes.size(); at += piece)
        s.line_in(
            std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + piece)));
}

// The menu under the box, so that its restore shows; and the retrieval itself.
struct Under {
    // Rows 20 to 24 take in the box, rows 20 to 23, and its shadow on row 24. They are appended,
    // so a second run with the same Under adds rows behind those that expect_restored reads.
    std::vector<std::string> rows;  // rows 20 to 24 before the box
    int cursor_x = 0, cursor_y = 0;
};

// Returns the function that a session runs. It keeps a reference to the session and the Under
// pointer, so both must outlive the run.
std::function<void()> retrieval_over_menu(Session& s, Under* under)
{
    return [&s, under] {
        // The line must be open before the request can be sent, and the menu must be drawn before
        // its rows are recorded. The recording comes last before the fetch, since the box then
        // covers those rows.
        setup_ports();
        menu_screen();
        for (int row = 20; row <= 24; row++)
            under->rows.push_back(s.row_text(row));
        under->cursor_x = s.cursor_x();
        under->cursor_y = s.cursor_y();
        retrieve_system_config();
    };
}

// Call it after the run has returned. It compares text, cursor and the active screen; row 20
// corresponds to rows[0].
void expect_restored(const Session& s, const Under& under)
{
    for (int row = 20; row <= 24; row++)
        EXPECT_EQ(s.row_text(row), under.rows[row - 20]) << "row " << row << "\n" << s.screen_dump();
    EXPECT_EQ(s.cursor_x(), under.cursor_x);
    EXPECT_EQ(s.cursor_y(), under.cursor_y);
    EXPECT_EQ(screen_active, SCREEN_MAIN_MENU);
}

// Holds only until the first answer is applied: the text expected on row 22 includes the stage
// field, which must still be blank. The box spans columns 40 to 76, and its shadow lies two
// columns right and one row down, ending at column 78.
void expect_wait_box(Session& s)
{
    EXPECT_SCREEN_TEXT(s, 40, 20, "╔══[ PLEASE WAIT ]════════════[ESC]═╗");
    EXPECT_SCREEN_TEXT(s, 40, 21, "║ Retrieving Current Information    ║▒▒");
    EXPECT_SCREEN_TEXT(s, 40, 22, "║ From System:                      ║▒▒");
    EXPECT_SCREEN_TEXT(s, 40, 23, "╚═══════════════════════════════════╝▒▒");
    EXPECT_SCREEN_TEXT(s, 42, 24, harness::repeat("▒", 37));
    EXPECT_TRUE(s.colours_are(40, 20, 5, LIGHTGRAY, BROWN));
    EXPECT_TRUE(s.colours_are(45, 20, 11, WHITE, BROWN));
    // The ESC label is the three cells 71 to 73, the same ones that the click tests aim at.
    EXPECT_TRUE(s.colours_are(71, 20, 3, WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(42, 21, 30, WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(77, 21, 2, DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(s.colours_are(42, 24, 37, DARKGRAY, LIGHTGRAY));
    EXPECT_EQ(screen_active, SCREEN_RETRIEVAL);
}

// This box takes the wait box's place at the same corner, so the text of rows 20 to 22 tells the
// two apart.
void expect_error_box(Session& s)
{
    EXPECT_SCREEN_TEXT(s, 40, 20, "╔════════[   SYSTEM ERROR  ]════════╗");
    EXPECT_SCREEN_TEXT(s, 40, 21, "║ Did Not Receive Complete System   ║▒▒");
    EXPECT_SCREEN_TEXT(s, 40, 22, "║ Information From Controller Card  ║▒▒");
    EXPECT_TRUE(s.colours_are(53, 20, 12, WHITE, BROWN));
    EXPECT_TRUE(s.colours_are(42, 22, 32, WHITE, BROWN));
}

// The stage field: 14 cells from (55, 22).
std::string stage(const Session& s)
{
    // Always 14 characters, so the names it is compared with are padded with blanks to that
    // length.
    return s.text(55, 22, 14);
}

// The steps are queued first and play out while run_function runs the retrieval. The local
// variables they capture must therefore live until it returns.
TEST(Retrieval, FourAnswersShowTheirStagesThenCloseAfterHalfASecond)
{
    // Declared before the session, so it is destroyed after it. Time comes from this clock, which
    // lets the closing delay be compared exactly.
    harness::FakeClock clock;
    Session s;
    pc::set_clock_source(&clock);
    Under under;
    int64_t last_stage_at = 0;
    s.check([](Session& s) {
         expect_wait_box(s);
         EXPECT_EQ(s.line_out().at(0), CONFIG_REQUEST);
     })
        .line_in(map_message())
        .until([&] { return stage(s) == "Xpoint Map    "; })
        .check([](Session& s) { EXPECT_TRUE(s.colours_are(55, 22, 14, LIGHTGREEN, BROWN)); });
    feed(s, button_tables_message());
    s.until([&] { return stage(s) == "Button Tables "; });
    feed(s, alpha_message(sim::INPUT_ALPHAS, 'I'));
    // Three of the four tables have come. Twenty more passes show that the box does not close
    // early.
    s.until([&] { return stage(s) == "Input Alphas  "; }).passes(20).check([](Session& s) {
        EXPECT_EQ(s.text(40, 20, 16), "╔══[ PLEASE WAIT") << "the box waits for the output labels";
    });
    feed(s, alpha_message(sim::OUTPUT_ALPHAS, 'O'));
    s.until([&] { return stage(s) == "Output Alphas "; }).check([&](Session&) {
        last_stage_at = clock.now_ms();
    });
    EXPECT_EQ(s.run_function(retrieval_over_menu(s, &under)), harness::STILL_RUNNING);

    // Measured from the pass on which the last stage was seen to the return of the fetch.
    EXPECT_EQ(clock.now_ms() - last_stage_at, 500);
    expect_restored(s, under);
    EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 1);
    // Every answer stays applied.
    EXPECT_EQ(outputs[0], 255);
    EXPECT_EQ(outputs[255], 0);
    // 65 % 64 = 1; an output below 64 would not show that the remainder was applied.
    EXPECT_EQ(output_button_templates[65], 1);
    EXPECT_EQ(button_tables[4095], 200);
    EXPECT_STREQ(input_alphas[17], "IIIIIIII");
    EXPECT_STREQ(output_alphas[200], "OOOOOOOO");
}

// The fetch ends when all four tables have come. An answer that arrives damaged asks for the
// configuration again at once; five seconds without an answer byte asks again too; the tables
// still missing then complete it.
TEST(Retrieval, DamagedOrMissingAnswersAreAskedForAgain)
{
    const std::vector<uint8_t> damaged_map = [] {
        std::vector<uint8_t> bytes = map_message();
        // The check byte sits just before the end byte. Flipping one bit spoils the check but
        // keeps the frame's length and ending, so the parser reads to the end and then rejects it.
        bytes[bytes.size() - 2] ^= 1;  // the check byte
        return bytes;
    }();
    struct Case {
        const char* what;
        std::function<void(Session&)> first_answers;
        // Requests counted once first_answers has played, the initial one included: 2 means that
        // the fetch asked again, 1 that it did not.
        int asks_before_the_rest;
        // Decides only whether the button tables are sent again. The map goes out in every case,
        // because none of the first answers contains a good one.
        bool map_and_buttons_again;
        bool output_labels_again;
    } cases[] = {
        {"the map damaged",
         [&](Session& s) {
             s.line_in(damaged_map);
             feed(s, button_tables_message());
         },
         2, true, true},
        {"the output labels alone, then quiet",
         [](Session& s) {
             feed(s, alpha_message(sim::OUTPUT_ALPHAS, 'O'));
             s.until([&] { return stage(s) == "Output Alphas "; }).passes(20).check([](Session& s) {
                 EXPECT_EQ(s.text(40, 20, 16), "╔══[ PLEASE WAIT") << "three tables are still missing";
                 EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 1);
             });
             // 4900 ms are just short of the limit and must bring no request. The 100 ms that
             // follow make it 5000 and bring the second one.
             s.advance(4900).passes(3).check([](Session& s) {
                 EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 1) << "not before five seconds";
             });
             s.advance(100).passes(3);
         },
         2, true, false},
        {"a long answer still coming is no quiet",
         [](Session& s) {
             std::vector<uint8_t> buttons = button_tables_message();
             for (size_t at = 0; at < buttons.size(); at += 2000) {
                 s.line_in(std::vector<uint8_t>(buttons.begin() + at,
                                                buttons.begin() + std::min(buttons.size(), at + 2000)));
                 // Each gap is 3000 ms, under the five-second limit, although the message as a
                 // whole takes longer than that. The quiet time must therefore count from the
                 // latest byte and not from the request.
                 s.passes(2).advance(3000);
             }
             s.passes(3);
         },
         1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        Under under;
        s.passes(2);
        c.first_answers(s);
        s.passes(3).check([&](Session& s) {
            EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), c.asks_before_the_rest);
            EXPECT_EQ(s.text(40, 20, 16), "╔══[ PLEASE WAIT");
        });
        // The frame's answers to the last ask, as far as they are still needed.
        s.line_in(map_message());
        if (c.map_and_buttons_again)
            feed(s, button_tables_message());
        feed(s, alpha_message(sim::INPUT_ALPHAS, 'I'));
        if (c.output_labels_again)
            feed(s, alpha_message(sim::OUTPUT_ALPHAS, 'O'));
        // The stage shown last belongs to the table that completes the set. Where the output
        // labels came before the second request, that is the input labels.
        const char* last = c.output_labels_again ? "Output Alphas " : "Input Alphas  ";
        s.until([&s, last] { return stage(s) == last; });
        EXPECT_EQ(s.run_function(retrieval_over_menu(s, &under)), harness::STILL_RUNNING);
        expect_restored(s, under);
        EXPECT_FALSE(s.screen_contains("ERROR"));
        EXPECT_EQ(outputs[0], 255);
        EXPECT_EQ(button_tables[4095], 200);
        EXPECT_STREQ(input_alphas[17], "IIIIIIII");
        // In the case where the output labels came first, they were not sent a second time, so
        // this shows that asking again does not discard a table already received.
        EXPECT_STREQ(output_alphas[200], "OOOOOOOO");
    }
}

// A frame that never answers: asked four times in all, five seconds apart; then a box says the
// fetch did not complete and waits for ESC, as the send boxes do. ESC in the wait still gives up
// at once.
TEST(Retrieval, AFrameThatNeverAnswersEndsInAFetchError)
{
    Session s;
    Under under;
    s.passes(2);
    // After k quiet periods, 1 + k requests have gone out: 2, 3 and 4. The box has to stay as it
    // was, with its stage field blank.
    for (int k = 1; k <= 3; k++)
        s.advance(5000).passes(3).check([k](Session& s) {
            EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 1 + k);
            expect_wait_box(s);
        });
    // The fourth quiet period, 20 seconds in all, brings the error box in place of a fifth
    // request.
    s.advance(5000).until([&] { return s.screen_contains("Fetch Did Not Complete"); }).check([](Session& s) {
        EXPECT_SCREEN_TEXT(s, 40, 20, "╔════════[   SYSTEM ERROR  ]════════╗");
        EXPECT_EQ(s.text(43, 21, 22), "Fetch Did Not Complete");
        EXPECT_EQ(s.text(42, 22, 26), "Hit ESC Key To Continue..,");
        EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 4);
    });
    // Any key but ESC leaves this box open, and it does not close by itself as the one after an
    // abandon does.
    s.key('x').passes(5).check([](Session& s) { EXPECT_TRUE(s.screen_contains("Fetch Did Not Complete")); });
    s.key(27);
    EXPECT_EQ(s.run_function(retrieval_over_menu(s, &under)), harness::STILL_RUNNING);
    expect_restored(s, under);

    Session again;
    // ESC after the second request. The text checked next is that of the abandoned fetch, which
    // differs from the box for a frame that never answered.
    again.passes(2).advance(5000).passes(3).key(27).until([&] { return again.screen_contains("SYSTEM ERROR"); });
    again.check([](Session& s) {
        EXPECT_TRUE(s.screen_contains("Did Not Receive Complete System"));
        EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 2);
    });
    EXPECT_EQ(again.run_function(retrieval_over_menu(again, &under)), harness::STILL_RUNNING);
}

// Giving up undoes nothing: tables applied before it stay, and those that had not come keep their
// start-up contents. The three cases vary how far the fetch got and how it was stopped.
TEST(Retrieval, AbandonShowsSystemErrorForASecondAndKeepsWhatArrived)
{
    struct Case {
        const char* what;
        bool map_and_buttons_first;
        bool by_click;  // on the "ESC" label, else the ESC key
    } cases[] = {
        {"ESC before any answer", false, false},
        {"ESC after the map and the button tables", true, false},
        {"click on the ESC label", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::FakeClock clock;
        Session s;
        pc::set_clock_source(&clock);
        Under under;
        int64_t error_at = 0;
        s.passes(2);
        if (c.map_and_buttons_first) {
            s.line_in(map_message()).until([&] { return stage(s) == "Xpoint Map    "; });
            feed(s, button_tables_message());
            s.until([&] { return stage(s) == "Button Tables "; });
        }
        if (c.by_click)
            s.press(71, 20).passes(5).check(expect_wait_box).release();
        else
            s.key(27);
        s.until([&] { return s.screen_contains("SYSTEM ERROR"); }).check([&](Session& s) {
            expect_error_box(s);
            error_at = clock.now_ms();
        });
        EXPECT_EQ(s.run_function(retrieval_over_menu(s, &under)), harness::STILL_RUNNING);

        // The error box closes by itself after exactly one second on the fake clock, with no key
        // needed.
        EXPECT_EQ(clock.now_ms() - error_at, 1000);
        expect_restored(s, under);
        // The messages themselves leave 1 to 4 here, so 5 marks an abandoned fetch, whether or not
        // some answers came first.
        EXPECT_EQ(got_sysinfo, 5);
        EXPECT_EQ(outputs[0], c.map_and_buttons_first ? 255 : 0);
        // Compares two truth values: the buttons hold 200 if the tables were sent and must not
        // hold it otherwise.
        EXPECT_EQ(button_tables[4095] == 200, c.map_and_buttons_first);
        EXPECT_EQ(got_mcu_xmap, c.map_and_buttons_first ? 1 : 0);
    }
}

// Probes the cells around the label's columns 71 to 73 and then its last cell, so an area one cell
// too wide or too narrow fails.
TEST(Retrieval, ClicksOffTheEscLabelAndOtherKeysAreIgnored)
{
    Session s;
    s.passes(2)
        .click(70, 20)  // just left of "ESC"
        .click(74, 20)  // just right of it
        .click(71, 21)  // under it
        .click(50, 22)  // inside the box
        .key('7')
        .key(13)
        .passes(3)
        .check(expect_wait_box)
        .click(73, 20)  // the label's last cell
        .until([&] { return s.screen_contains("SYSTEM ERROR"); });
    // No menu is drawn below, since this test compares only the box and the request count.
    EXPECT_EQ(s.run_function([] {
        setup_ports();
        retrieve_system_config();
    }),
              harness::STILL_RUNNING);
    // Neither the stray clicks nor the keys may send the request again.
    EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 1);
}

TEST(Retrieval, MainMenuItemSevenByKeyEnterOrClick)
{
    struct Case {
        const char* what;
        std::function<void(Session&)> choose;
    } cases[] = {
        {"key 7", [](Session& s) { s.key('7'); }},
        {"Enter on item 7",
         [](Session& s) {
             // The selection starts on item 1, so six steps down reach item 7.
             for (int k = 0; k < 6; k++)
                 s.key(208);  // Down from item 1
             s.key(13);
         }},
        {"click on row 15", [](Session& s) { s.click(30, 15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        std::string row20;
        s.passes(2).check([&](Session& s) {
            row20 = s.row_text(20);
            // Drops what start-up sent, so that the count below belongs to the chosen item alone.
            // Row 20 is saved in the same step, before the box can cover it.
            s.clear_line_out();
        });
        c.choose(s);
        s.until([&] { return screen_active == SCREEN_RETRIEVAL; })
            .check([](Session& s) {
                expect_wait_box(s);
                EXPECT_EQ(count_of(s.line_out(), CONFIG_REQUEST), 1);
            })
            .key(27)
            .until([] { return screen_active == SCREEN_MAIN_MENU; })
            .passes(1)
            .check([&](Session& s) { EXPECT_EQ(s.row_text(20), row20) << s.screen_dump(); });
        // Runs the program with its arguments and not a single function, because the menu's own
        // handling of keys and clicks is what is tested.
        EXPECT_EQ(s.run({"/R=N"}), harness::STILL_RUNNING);
    }
}

TEST(Retrieval, FetchAtStartUpReplacesTheMapRequestAndTheExitFile)
{
    Session s;
    // An exit file that would change every label if it were read.
    s.write_file("SYSCLOSE.INF", std::string(74496, 'Q'));
    // Filled while the wait box is up and read in a later step, so it must live outside both
    // lambdas.
    std::string default_label;
    s.until([] { return screen_active == SCREEN_RETRIEVAL; }).check([&](Session& s) {
        expect_wait_box(s);
        std::vector<uint8_t> sent = s.line_out();
        // The tick's own map requests may follow, but none went out before the fetch.
        ASSERT_FALSE(sent.empty());
        // Only the first byte sent is fixed; what follows it is left open.
        EXPECT_EQ(sent[0], CONFIG_REQUEST);
        // Copied now because the answers below overwrite the label. Finding no Q text in the copy
        // shows that the exit file had not been loaded by this point.
        default_label = input_alphas[0];
    });
    s.line_in(map_message());
    feed(s, button_tables_message());
    feed(s, alpha_message(sim::INPUT_ALPHAS, 'I'));
    feed(s, alpha_message(sim::OUTPUT_ALPHAS, 'O'));
    // The menu becomes active only once the fetch has closed its box, so the checks that follow
    // see every table applied.
    s.until([] { return screen_active == SCREEN_MAIN_MENU; }).passes(2).check([&](Session& s) {
        EXPECT_TRUE(s.screen_contains("Retrieve Current Frame Configuration")) << s.screen_dump();
        EXPECT_FALSE(s.screen_contains("PLEASE WAIT"));
        EXPECT_STREQ(input_alphas[0], "IIIIIIII");
        EXPECT_NE(default_label, "QQQQQQQQ");
        EXPECT_EQ(button_tables[4095], 200);
        EXPECT_STREQ(output_alphas[0], "OOOOOOOO");
    });
    EXPECT_EQ(s.run({"/F=Y", "/R=Y"}), harness::STILL_RUNNING);
}

// The sending boxes share the track: 27 cells from (47, 18), as the label send draws it.
TEST(ProgressTrack, FillsFromTheLeftAndNeverPastItsEnd)
{
    // The text read back starts at column 46 and is 29 cells long: the 27 of the track and one on
    // each side, so drawing beyond either end shows.
    Session s;
    progress_track track;
    std::vector<std::string> after;
    s.run_function([&] {
        start_progress_track(&track, 47, 18, 27);
        after.push_back(s.text(46, 18, 29));
        for (int k = 0; k < 3; k++)
            step_progress_track(&track);
        after.push_back(s.text(46, 18, 29));
        // Brings the steps to 33, six more than there are cells. The surplus must change nothing.
        for (int k = 0; k < 30; k++)
            step_progress_track(&track);
        after.push_back(s.text(46, 18, 29));
    });
    // Stops the test here if a snapshot is missing, before the lines below index into the vector.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], " " + harness::repeat("▒", 27) + " ");
    EXPECT_EQ(after[1], " " + harness::repeat("█", 3) + harness::repeat("▒", 24) + " ");
    EXPECT_EQ(after[2], " " + harness::repeat("█", 27) + " ");
    EXPECT_TRUE(s.colours_are(47, 18, 27, BLUE, LIGHTGRAY));
    // Column 74 is the first cell past the track's 47 to 73 and must not have taken its colours.
    EXPECT_FALSE(s.colours_are(74, 18, 1, BLUE, LIGHTGRAY));
}

}  // namespace
