// The frame sender: control byte, data, the check byte kept on the way, end byte, as the
// controller's reader takes them.
#include <gtest/gtest.h>

#include <vector>

#include "harness/harness.h"
#include "link/frame_send.h"
#include "link/serial.h"
#include "link/wire.h"
#include "shell/dravik7.h"
#include "sim/wire.h"

using harness::Session;

TEST(FrameSend, PairsAndCharactersWithTheirCheckByte)
{
    struct Case {
        const char* what;
        uint8_t control;
        void (*send)(outgoing_frame*);
        // The expected check byte is the sum of the values sent, modulo 256, with its top bit
        // dropped.
        uint8_t check;
        // Counts the control, check and end bytes too: 256 pairs make 1 + 512 + 2 = 515.
        size_t length;
    } cases[] = {
        {"map of input 1 everywhere", wire::MAP_MESSAGE,
         [](outgoing_frame* f) {
             for (int o = 0; o < 256; o++)
                 send_pair(f, 1);
         },
         0x00, 515},
        {"labels A to H", wire::INPUT_ALPHAS,
         [](outgoing_frame* f) {
             // A to H add up to 548, and 256 rounds of them come to a multiple of 256, hence check
             // 0.
             for (int k = 0; k < 2048; k++)
                 send_character(f, uint8_t('A' + k % 8));
         },
         0x00, 2051},
        {"labels A to H, one H made I", wire::OUTPUT_ALPHAS,
         [](outgoing_frame* f) {
             for (int k = 0; k < 2048; k++)
                 send_character(f, uint8_t(k == 7 ? 'I' : 'A' + k % 8));
         },
         0x01, 2051},
        {"pairs above 127", wire::BUTTONS,
         [](outgoing_frame* f) {
             // 200 + 129 = 329, which leaves 73. Adding the split bytes instead (72, 1, 1, 1)
             // would give 75, so this case tells the two sums apart.
             send_pair(f, 200);
             send_pair(f, 129);
         },
         uint8_t((200 + 129) % 256 % 128), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.run_function([&] {
            setup_ports();
            outgoing_frame frame = begin_frame(c.control);
            c.send(&frame);
            end_frame(&frame);
        });
        std::vector<uint8_t> out = s.line_out();
        // Must stop the test on a wrong length, since the lines below index from both ends of the
        // vector.
        ASSERT_EQ(out.size(), c.length);
        EXPECT_EQ(out.front(), c.control);
        EXPECT_EQ(out[out.size() - 2], c.check);
        EXPECT_EQ(out.back(), wire::END_BYTE);
        sim::FrameReader reader({sim::POLL, sim::POLL_REPLY, sim::MAP_REQUEST, sim::CONFIG_REQUEST});
        // Overwritten for each byte, so only the verdict on the end byte is compared.
        sim::ReadResult last = sim::ReadResult::more;
        for (uint8_t byte : out)
            last = reader.take(byte);
        EXPECT_EQ(last, sim::ReadResult::frame) << "the controller's reader accepts it";
    }
}

TEST(FrameSend, AddressBytesAreNotSummed)
{
    Session s;
    s.run_function([&] {
        setup_ports();
        outgoing_frame frame = begin_frame(wire::TAKE);
        send_address(&frame, 0xF2);
        send_pair(&frame, 0x85);
        end_frame(&frame);
    });
    // 0xF2 goes out as its high and low four bits, 0x85 as its low seven bits and then its top
    // bit. The check is 0x05 from 0x85 alone; counting the address bytes would make it 0x16.
    EXPECT_EQ(s.line_out(), (std::vector<uint8_t>{0xFE, 0x0F, 0x02, 0x05, 0x01, 0x05, 0xFF}));
}
