// The whole terminal on a line that floods: bytes that arrive faster than the line's rate (a TCP
// peer streaming, a pty) come in no faster than the rate, so every loop still gets to its keys,
// its screen and its shutdown signals while the flood goes on.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "harness/harness.h"

using harness::Session;

namespace {

constexpr size_t FLOOD = 2000000;

TEST(Flood, KeysScreenAndShutdownAreServedWhileTheLineFloods)
{
    Session s;
    s.set_line_bursty(true);
    s.until_text("MAIN SYSTEM CONTROL MENU").line_in(std::vector<uint8_t>(FLOOD, 0x00));
    for (int i = 0; i < 5; ++i)
        s.advance(100).passes(3);
    s.key('4').until_text("Take Xpoint");
    s.advance(100).passes(3).check([](Session& t) {
        // No more than 0.6 s of 19200 baud and the half-second backlog has come in: the flood
        // is still there.
        size_t taken = FLOOD - t.line_in_pending();
        EXPECT_GT(taken, 1000u);
        EXPECT_LE(taken, 1153u + 961u);
    });
    s.signal(SIGTERM);
    EXPECT_EQ(s.run({"/R=N"}), 0);
    EXPECT_TRUE(s.file_exists("SYSCLOSE.INF"));
}

}  // namespace
