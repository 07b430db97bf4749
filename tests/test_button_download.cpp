// The button download on F7: every byte of the 16,387-byte message for the tables as they stand,
// the progress bar's blocks as the outputs go out, and a line that stops taking bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buttons/edbutens.h"
#include "buttons_test.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace {

using harness::repeat;
using harness::Session;
using namespace buttons_test;
using Bytes = std::vector<uint8_t>;

// The message for these 8192 values, built the way the controller reads it.
Bytes download_of(const std::vector<uint8_t>& values)
{
    Bytes d = {wire::BUTTONS};
    uint8_t sum = 0;
    for (uint8_t v : values) {
        d.push_back(v & 0x7F);
        d.push_back(v >> 7);
        sum = uint8_t(sum + v);
    }
    d.push_back(sum & 0x7F);
    d.push_back(wire::END_BYTE);
    return d;
}

// Each output's buttons 1 to 32 of its template, output 001 first.
std::vector<uint8_t> expected_values()
{
    std::vector<uint8_t> v;
    for (int o = 0; o < CHANNELS; o++)
        for (int b = 0; b < 32; b++)
            v.push_back(button_of(output_button_templates[o], b));
    return v;
}

TEST(Download, CarriesTheFirst32ButtonsOfEachOutputsTemplate)
{
    struct {
        const char* name;
        std::function<void()> setup;
        std::function<void(const Bytes&)> also;
    } cases[] = {
        {"default tables: every output 0 to 31, check byte 0x00", [] {},
         [](const Bytes& d) {
             for (int o = 0; o < CHANNELS; o++)
                 for (int b = 0; b < 32; b++) {
                     ASSERT_EQ(d[size_t(1 + 64 * o + 2 * b)], b);
                     ASSERT_EQ(d[size_t(2 + 64 * o + 2 * b)], 0);
                 }
             EXPECT_EQ(d[DOWNLOAD_SIZE - 2], 0x00);
         }},
        {"inputs 129 and 256 go as their low 7 bits, then 1",
         [] {
             button_tables[0] = 128;
             button_tables[31] = 255;
         },
         [](const Bytes& d) {
             for (int o = 0; o < CHANNELS; o++) {
                 EXPECT_EQ(d[size_t(1 + 64 * o)], 0x00);
                 EXPECT_EQ(d[size_t(2 + 64 * o)], 0x01);
                 EXPECT_EQ(d[size_t(63 + 64 * o)], 0x7F);
                 EXPECT_EQ(d[size_t(64 + 64 * o)], 0x01);
             }
         }},
        {"PB33 to PB64 never go out",
         [] {
             for (int t = 0; t < TEMPLATES; t++)
                 for (int b = 32; b < BUTTONS; b++)
                     button_tables[t * BUTTONS + b] = uint8_t(200 + b % 50);
         },
         [](const Bytes& d) { EXPECT_EQ(d, download_of(std::vector<uint8_t>(expected_values()))); }},
        {"each output sends its own template's buttons",
         [] {
             for (int k = 0; k < TEMPLATES * BUTTONS; k++)
                 button_tables[k] = uint8_t(k * 7 + k / 64);
             for (int o = 0; o < CHANNELS; o++)
                 output_button_templates[o] = uint8_t((o * 5) % 64);
         },
         [](const Bytes& d) {
             EXPECT_EQ(d[1 + 64 * 1], button_tables[5 * BUTTONS] & 0x7F) << "output 002 on template 06";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        start_up_image();
        c.setup();
        s.key(KEY_F7).passes(1);
        s.check([&](Session& s) {
            Bytes d = download_sent(s);
            ASSERT_EQ(d.size(), size_t(DOWNLOAD_SIZE));
            EXPECT_EQ(d, download_of(expected_values()));
            c.also(d);
        });
        run_editor(s);
    }
}

// The box as the send leaves it (the caller puts back what it covered): its frame and texts,
// and one block after the 11th output and after every 10 more. A line that stops taking bytes
// after n outputs shows how far the bar got.
TEST(Download, ProgressBarGainsABlockAfterOutput11AndEvery10More)
{
    struct {
        int outputs_taken;  // the line stops after these outputs' bytes; 256: it takes them all
        int blocks;
    } cases[] = {{10, 0}, {11, 1}, {20, 1}, {21, 2}, {250, 24}, {251, 25}, {256, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs_taken);
        Session s;
        start_up_image();
        if (c.outputs_taken < CHANNELS)
            s.stall_line_after(size_t(1 + 64 * c.outputs_taken));
        if (c.outputs_taken < CHANNELS)
            s.until_text("Download Did Not Complete").key(KEY_ESC);
        int result = -1;
        s.run_function([&] {
            setup_ports();
            setmouse_TEXT();
            gotoxy(40, 3);
            result = transmit_buttons(23, 6);
        });
        EXPECT_EQ(result, c.outputs_taken < CHANNELS ? 0 : 1);
        EXPECT_EQ(s.text(23, 6, 37), "╔════════[ SENDING BUTTONS ]════════╗");
        EXPECT_EQ(s.text(23, 7, 5) + s.text(53, 7, 7), "║ 0%  100% ║");
        EXPECT_EQ(s.text(23, 8, 37), "║ Please Wait<Transmitting Buttons> ║");
        EXPECT_EQ(s.text(23, 9, 37), "╚" + repeat("═", 35) + "╝");
        EXPECT_TRUE(s.colours_are(34, 6, 15, WHITE, BROWN));
        EXPECT_TRUE(s.colours_are(25, 8, 11, WHITE, BROWN));
        EXPECT_TRUE(s.colours_are(36, 8, 22, LIGHTGRAY, BROWN));
        EXPECT_EQ(s.text(28, 7, 25), repeat("█", c.blocks) + repeat("▒", 25 - c.blocks));
        EXPECT_TRUE(s.colours_are(28, 7, 25, BLUE, LIGHTGRAY));
        EXPECT_EQ(s.cursor_x(), 40) << "the cursor goes back where it was";
        EXPECT_EQ(s.cursor_y(), 3);
        EXPECT_EQ(s.cursor_shape(), CURSOR_UNDERLINE);
        EXPECT_TRUE(s.pointer_visible());
    }
}

// A line that stops taking bytes holds the terminal about a second, not for good: the send stops
// there, says so, and the editor comes back as it was.
TEST(Download, StoppedLineEndsTheSendWithAMessage)
{
    Session s;
    start_up_image();
    std::string before;
    long long started = 0;
    size_t sent_before = 0;
    s.check([&](Session& s) {
        before = s.screen_snapshot();
        sent_before = s.line_out().size();
        s.stall_line_after(5000);
        started = pc_clock_ms();
    });
    s.key(KEY_F7).until_text("Download Did Not Complete");
    s.check([&](Session& s) {
        const long long line_time_ms = 5000LL * 10 * 1000 / 19200;
        EXPECT_LE(pc_clock_ms() - started, line_time_ms + 1500)
            << "held past the line time and a stalled byte's wait";
        EXPECT_EQ(s.text(23, 6, 37), "╔════════[    SEND ERROR   ]════════╗");
        EXPECT_EQ(s.text(25, 7, 26), " Download Did Not Complete");
        EXPECT_EQ(s.line_out().size(), sent_before + 5000) << "nothing after the byte the line refused";
        s.stall_line_after(SIZE_MAX);
    });
    s.key(KEY_ESC).passes(2);
    s.check([&](Session& s) {
        EXPECT_EQ(s.screen_snapshot(), before);
        EXPECT_EQ(screen_active, SCREEN_BUTTON_EDITOR);
    });
    EXPECT_EQ(run_editor(s), harness::STILL_RUNNING);
}

}  // namespace
