// What the operator and a supervisor meet while the terminal sends or pauses: a terminate,
// hang-up or interrupt ends a send of minutes at once through the normal shutdown, and a send's
// box is on the screen before a line that holds its bytes makes the first one wait.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/console_internal.h"
#include "shell/dravik7.h"
#include "shell/exitfile.h"
#include "shell/kit/input.h"

namespace {

using harness::Session;
using Bytes = std::vector<uint8_t>;

const char exit_file[] = "SYSCLOSE.INF";

struct SendCase {
    const char* what;
    std::vector<std::string> args;
    std::vector<int> keys;  // from the main menu to the send
    uint8_t control;        // the send's first byte
};

const SendCase sends[] = {
    {"labels at 19200", {"/R=N"}, {'1', KEY_F7}, wire::INPUT_ALPHAS},
    {"buttons at 300", {"/R=N", "/B=300"}, {'3', KEY_F7}, wire::BUTTONS},
};

// The bytes from the first `control` the program sent on.
size_t sent_from(const Bytes& line, uint8_t control)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == control)
            return line.size() - i;
    return 0;
}

// A supervisor's signal in the middle of a send: the send is abandoned within a byte or two and
// the shutdown saves the exit file as "8" does, with the change the operator made before.
TEST(SendWaits, ASignalDuringASendEndsItAndSavesTheExitFile)
{
    for (const SendCase& c : sends) {
        for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig));
            Session s;
            size_t at_signal = 0;
            s.until_text("MAIN SYSTEM CONTROL MENU").check([&](Session& s) {
                memcpy(input_alphas[9], "KEPT    ", 8);
                s.watch_line_out([&, control = c.control](const Bytes& line) {
                    if (at_signal == 0 && sent_from(line, control) == 100) {
                        at_signal = line.size();
                        pc::request_shutdown(sig);
                    }
                });
            });
            for (int key : c.keys)
                s.key(key);
            s.passes(1);
            int code = s.run(c.args);
            s.watch_line_out(nullptr);
            EXPECT_EQ(code, 0);
            ASSERT_GT(at_signal, 0u) << "the send never got under way";
            EXPECT_LE(s.line_out().size(), at_signal + 2) << "the send went on after the signal";
            std::string file = s.read_file(exit_file);
            ASSERT_EQ(file.size(), size_t(SYSTEM_FILE_SIZE));
            EXPECT_EQ(file.substr(9 * 8, 8), "KEPT    ");
        }
    }
}

// The dialer's pause after the modem set-up is a wait like any other: the dial is not made.
TEST(SendWaits, ASignalDuringTheDialersPauseEndsTheProgram)
{
    Session s;
    bool asked = false;
    s.until_text("MAIN SYSTEM CONTROL MENU").check([&](Session& s) {
        s.watch_line_out([&](const Bytes& line) {
            if (!asked && !line.empty() && line.back() == '\r') {
                asked = true;
                pc::request_shutdown(SIGTERM);
            }
        });
    });
    s.key(KEY_F2).passes(1);
    int code = s.run({"/R=N", "/C=555"});
    s.watch_line_out(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(asked);
    const Bytes line = s.line_out();
    EXPECT_EQ(std::string(line.begin(), line.end()).find("ATDT"), std::string::npos);
    EXPECT_EQ(s.read_file(exit_file).size(), size_t(SYSTEM_FILE_SIZE));
}

// A line stopped by flow control holds the first byte: the operator must see the send's box
// while it waits, not an unchanged editor and then the error.
TEST(SendWaits, TheSendBoxIsShownBeforeAStalledLineHoldsTheFirstByte)
{
    struct {
        std::vector<int> keys;
        const char* box;
    } cases[] = {
        {{'1', KEY_F7}, "SENDING ALPHAS"},
        {{'3', KEY_F7}, "SENDING BUTTONS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        Session s;
        long long started = -1, shown_at = -1;
        s.until_text("MAIN SYSTEM CONTROL MENU");
        for (size_t i = 0; i + 1 < c.keys.size(); ++i)
            s.key(c.keys[i]);
        s.passes(2).check([&](Session& s) {
            s.stall_line_after(0);
            started = pc_clock_ms();
            s.watch_present([&](Session& s) {
                if (shown_at < 0 && s.screen_contains(c.box))
                    shown_at = pc_clock_ms();
            });
        });
        s.key(c.keys.back()).passes(1);
        s.run({"/R=N", "/Q=N"});
        s.watch_present(nullptr);
        ASSERT_GE(shown_at, 0) << "the box was never shown while the send waited";
        EXPECT_LT(shown_at - started, 100) << "shown only after the first byte had waited";
    }
}

}  // namespace
