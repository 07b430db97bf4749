// The simulated frame: the controller card model and the Hayes modem in front of it, seen from
// the terminal's side of the line (bytes in, bytes out).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sim/controller.h"
#include "sim/modem.h"
#include "sim/wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Everything the card or the modem has for the terminal.
template <class FarEnd>
Bytes drain(FarEnd& far_end)
{
    Bytes out;
    while (far_end.pending())
        out.push_back(far_end.next_byte());
    return out;
}

// Drains one port and leaves whatever waits on the others, so a test can compare what each port
// was sent.
Bytes drain_port(sim::Controller& card, int port)
{
    Bytes out;
    while (card.pending(port))
        out.push_back(card.next_byte(port));
    return out;
}

std::string text_of(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// All the bytes arrive at the same moment `now`, so no time passes for the card inside a message.
// A test that needs time to run must move it between calls.
void send(sim::Controller& card, const Bytes& bytes, int64_t now = 0)
{
    for (uint8_t b : bytes)
        card.receive(b, now);
}

void send(sim::Modem& modem, const std::string& text, int64_t now = 0)
{
    for (char c : text)
        modem.receive(static_cast<uint8_t>(c), now);
}

// One frame as the terminal would take it apart, written here independently of the card's own
// reader: control byte, data bytes, check byte, end byte.
struct Decoded {
    uint8_t control = 0;
    // For a frame of pairs one value stands for two wire bytes. For a frame of characters it
    // stands for one.
    Bytes values;  // rebuilt pairs, or characters
    bool check_ok = false;
};

// The caller has to say whether the data bytes are characters (0xFC and 0xFB) or pairs, since
// nothing in the bytes themselves tells the two apart. It needs a whole frame with a check byte,
// so a one-byte reply such as 0xF4 must not be passed in.
Decoded decode(const Bytes& frame, bool characters)
{
    Decoded d;
    EXPECT_GE(frame.size(), 3u);
    EXPECT_EQ(frame.back(), 0xFF);
    d.control = frame[0];
    // A take (0xFE) has two address bytes after its control byte, one hex digit each, so its
    // values begin at index 3. In FE 02 05 48 01 48 FF the address is 0x25, output 37. The address
    // does not count towards the check byte.
    size_t first = frame[0] == 0xFE ? 3 : 1;
    size_t check_at = frame.size() - 2;
    uint8_t sum = 0;
    // Only control bytes and the end byte may have bit 7 set. messages_of depends on this to find
    // where a message opens.
    for (size_t i = 1; i < frame.size() - 1; ++i)
        EXPECT_LT(frame[i], 0x80) << "data byte " << i;
    if (characters) {
        for (size_t i = first; i < check_at; ++i)
            d.values.push_back(frame[i]);
    } else {
        EXPECT_EQ((check_at - first) % 2, 0u);
        // A pair carries the low seven bits first and bit 7 in the low bit of the second byte: 48
        // 01 gives 0x48 | 0x80 = 200.
        for (size_t i = first; i + 1 < check_at; i += 2)
            d.values.push_back(static_cast<uint8_t>((frame[i] & 0x7F) | ((frame[i + 1] & 1) << 7)));
    }
    for (uint8_t v : d.values)
        sum = static_cast<uint8_t>(sum + v);
    // The sum runs over the rebuilt values, not over the bytes on the wire. For input 200 that is
    // 0xC8 & 0x7F = 0x48, whereas adding the wire bytes 48 and 01 would give 0x49.
    d.check_ok = (sum & 0x7F) == frame[check_at];
    return d;
}

// Splits a byte stream from the card into its messages (each starts with a control byte).
std::vector<Bytes> messages_of(const Bytes& stream)
{
    std::vector<Bytes> out;
    for (uint8_t b : stream) {
        // 0xFF has bit 7 set as well but closes a message, so it stays with the bytes before it.
        // If the stream starts with something other than a control byte, an entry is opened
        // anyway, so that out.back() exists.
        bool opens = b >= 0x80 && b != 0xFF;
        if (opens || out.empty())
            out.push_back({});
        out.back().push_back(b);
    }
    return out;
}

// Gives all 256 labels the same text. `eight` must be exactly eight characters long: 256 * 8
// characters plus control, check and end byte make the 2051 bytes of a label message.
Bytes label_frame(uint8_t control, const std::string& eight)
{
    sim::FrameWriter w(control);
    for (int label = 0; label < 256; ++label)
        for (char c : eight)
            w.character(static_cast<uint8_t>(c));
    return w.finish();
}

// --- the framing ---------------------------------------------------------------------------------

TEST(Wire, MessagesAreBuiltByteForByte)
{
    // Output 37 is 0x25, sent as 02 05. Input 200 is 0xC8, sent as 48 01, and the check byte is
    // its low seven bits, 48.
    EXPECT_EQ(sim::take_message(37, 200), (Bytes{0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF}));
    EXPECT_EQ(sim::take_message(255, 0), (Bytes{0xFE, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0xFF}));

    // 256 pairs take 512 bytes, so the check byte is at index 513 and the end byte at 514. The
    // values add up to 256, whose low seven bits are zero.
    sim::FrameWriter map(0xF6);
    for (int o = 0; o < 256; ++o)
        map.pair(1);
    Bytes m = map.finish();
    ASSERT_EQ(m.size(), 515u);
    EXPECT_EQ(m[1], 0x01);
    EXPECT_EQ(m[2], 0x00);
    EXPECT_EQ(m[513], 0x00);

    Bytes alpha = label_frame(0xFC, "ABCDEFGH");
    ASSERT_EQ(alpha.size(), 2051u);
    EXPECT_EQ(alpha[2049], 0x00);
    sim::FrameWriter one_off(0xFC);
    for (int label = 0; label < 256; ++label)
        for (char c : std::string(label == 9 ? "ABCDEFGI" : "ABCDEFGH"))
            one_off.character(static_cast<uint8_t>(c));
    EXPECT_EQ(one_off.finish()[2049], 0x01);
}

TEST(Wire, ReaderTakesOnlyTheLowBitsOfAddressesAndPairs)
{
    sim::FrameReader reader({0xF5});
    // The spare bits are set on purpose. 1F and 12 keep their low four bits, giving output 0xF2,
    // and of the 03 only the lowest bit counts, giving 0x05 | 0x80 = 0x85.
    Bytes frame{0xFE, 0x1F, 0x12, 0x05, 0x03, 0x05, 0xFF};  // value 0x85, check 0x85 & 0x7F
    sim::ReadResult last = sim::ReadResult::more;
    for (uint8_t b : frame)
        last = reader.take(b);
    ASSERT_EQ(last, sim::ReadResult::frame);
    EXPECT_EQ(reader.frame().output(), 0xF2);
    ASSERT_EQ(reader.frame().values.size(), 1u);
    EXPECT_EQ(reader.frame().values[0], 0x85);
}

// --- the controller card: answers -----------------------------------------------------------------

TEST(Controller, StartsWithAPlausibleStudioFrame)
{
    sim::Controller card;
    // Labels are eight characters, padded with blanks and not ended by a zero in the message, so
    // the blanks belong to the expected text.
    EXPECT_EQ(card.input_label(0), "CAM 1   ");
    EXPECT_EQ(card.input_label(32), "VTR A   ");
    EXPECT_EQ(card.output_label(2), "MON 3   ");
    EXPECT_EQ(card.output_label(64), "TX 1    ");
    EXPECT_EQ(card.input_label(255), "SPARE 20");
    std::set<uint8_t> routed;
    // Varied routes matter to the tests that compare a map message with the table: if most outputs
    // showed the same input, a message with its entries in the wrong places could still match.
    for (int o = 0; o < 256; ++o)
        routed.insert(card.route(o));
    EXPECT_GT(routed.size(), 200u) << "routes are not all alike";
}

TEST(Controller, AnswersEachRequestWithItsMessages)
{
    struct Case {
        uint8_t request;
        std::vector<std::pair<uint8_t, size_t>> answer;  // control byte and length of each message
    };
    // The lengths follow from the tables: 3 + 2 * 256 = 515 for the map, 3 + 2 * (256 + 4096) =
    // 8707 for the buttons and 3 + 256 * 8 = 2051 for each set of labels. The order of the four
    // answers to 0xF2 is checked too.
    const Case cases[] = {
        {0xF5, {{0xF4, 1}}},
        {0xF1, {{0xF6, 515}}},
        {0xF2, {{0xF6, 515}, {0xFD, 8707}, {0xFC, 2051}, {0xFB, 2051}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.request));
        sim::Controller card;
        card.receive(c.request, 0);
        std::vector<Bytes> got = messages_of(drain(card));
        ASSERT_EQ(got.size(), c.answer.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i][0], c.answer[i].first);
            EXPECT_EQ(got[i].size(), c.answer[i].second);
            // The one-byte 0xF4 reply has no data and no check byte, so it is kept away from
            // decode.
            if (got[i].size() > 1) {
                bool characters = got[i][0] == 0xFC || got[i][0] == 0xFB;
                EXPECT_TRUE(decode(got[i], characters).check_ok);
            }
        }
    }
}

TEST(Controller, ConfigurationMessagesCarryTheCardsTables)
{
    sim::Controller card;
    card.receive(0xF2, 0);
    std::vector<Bytes> got = messages_of(drain(card));
    ASSERT_EQ(got.size(), 4u);
    const sim::CardConfig& config = card.config();

    Decoded map = decode(got[0], false);
    ASSERT_EQ(map.values.size(), 256u);
    for (int o = 0; o < 256; ++o)
        EXPECT_EQ(map.values[o], config.routes[o]) << o;

    Decoded buttons = decode(got[1], false);
    // The button message holds 256 template numbers, one for each output, followed by the 64
    // templates of 64 entries each: 256 + 4096 = 4352. Entry b of template t is therefore at 256 +
    // t * 64 + b.
    ASSERT_EQ(buttons.values.size(), 4352u);
    for (int o = 0; o < 256; ++o)
        EXPECT_EQ(buttons.values[o], config.output_templates[o]);
    for (int i = 0; i < 4096; ++i)
        EXPECT_EQ(buttons.values[256 + i], config.button_tables[i]);
    // Bit 7 travels: template 3 holds inputs 192 and up.
    EXPECT_EQ(buttons.values[256 + 3 * 64 + 5], 197);

    Decoded inputs = decode(got[2], true), outputs = decode(got[3], true);
    // The labels follow one another without separators, so 16 characters are the first two labels
    // and output 64 begins at character 64 * 8 = 512.
    EXPECT_EQ(std::string(inputs.values.begin(), inputs.values.begin() + 16), "CAM 1   CAM 2   ");
    EXPECT_EQ(std::string(outputs.values.begin() + 64 * 8, outputs.values.begin() + 65 * 8), "TX 1    ");
}

TEST(Controller, ExecutesATakeAndReportsIt)
{
    sim::Controller card;
    // The card reports a take in the same form as the request, so the bytes that come back equal
    // the bytes sent.
    send(card, sim::take_message(37, 200));
    EXPECT_EQ(card.route(37), 200);
    EXPECT_EQ(drain(card), (Bytes{0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF}));
    // The map now shows it.
    card.receive(0xF1, 0);
    Decoded map = decode(drain(card), false);
    EXPECT_EQ(map.values[37], 200);
}

TEST(Controller, AnswersTheAskingPortAndReportsTakesOnEveryPort)
{
    sim::Controller card;
    // Port 0 is there from the start, so the first port opened is number 1.
    int second = card.open_port(), third = card.open_port();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 2);

    card.receive(0xF5, 0, second);
    EXPECT_TRUE(drain_port(card, 0).empty());
    EXPECT_EQ(drain_port(card, second), Bytes{0xF4});
    EXPECT_TRUE(drain_port(card, third).empty());

    // A take from one port, split by a poll on another (each port reads on its own).
    Bytes take = sim::take_message(37, 200);
    // The poll goes in on port 0 after FE 02 05 have arrived on the third port. On a single port
    // it would cut the take short. Here the take still completes, and port 0 gets its 0xF4 before
    // the report because the poll was answered first.
    for (size_t i = 0; i < take.size(); ++i) {
        card.receive(take[i], 0, third);
        if (i == 2)
            card.receive(0xF5, 0, 0);
    }
    EXPECT_EQ(drain_port(card, 0), (Bytes{0xF4, 0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF}));
    EXPECT_EQ(drain_port(card, second), take);
    EXPECT_EQ(drain_port(card, third), take);

    // A closed port hears no more, and its number is the next one handed out.
    card.close_port(second);
    send(card, sim::take_message(1, 2));
    EXPECT_FALSE(card.pending(second));
    card.receive(0xF5, 0, second);
    EXPECT_FALSE(card.pending(second));
    EXPECT_EQ(card.open_port(), second);
    EXPECT_FALSE(card.pending(second)) << "a reopened port starts empty";
}

TEST(Controller, AFloodOfRequestsKeepsTheBacklogBoundedAndItsFramesWhole)
{
    std::vector<std::string> said;
    sim::Controller card;
    card.set_log([&](const std::string& line) { said.push_back(line); });
    card.receive(0xF1, 0);
    // Elements of a braced list are evaluated from left to right, so the two bytes are stored in
    // the order the card sent them. Taking them makes this message partly sent, and it can then no
    // longer be dropped without leaving the terminal half a frame.
    Bytes got{card.next_byte(), card.next_byte()};  // a map message is on its way
    // 200 requests with four messages each make 800 messages, far more than the backlog holds.
    // Most have to be crowded out, hence the bound of 700 below.
    for (int i = 0; i < 200; ++i)
        card.receive(0xF2, 0);
    send(card, sim::take_message(9, 10));
    Bytes rest = drain(card);
    EXPECT_LE(rest.size(), sim::OUTBOX_LIMIT);
    EXPECT_GT(card.counts().crowded_out, 700);
    bool told = false;
    for (const std::string& line : said)
        told |= line.find("old answers dropped") != std::string::npos;
    EXPECT_TRUE(told);

    // The two bytes read earlier are the start of the first message in `rest`, so they have to be
    // joined again before the stream is split.
    got.insert(got.end(), rest.begin(), rest.end());
    std::vector<Bytes> messages = messages_of(got);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front().size(), 515u) << "the message on its way is finished";
    for (const Bytes& m : messages)
        EXPECT_TRUE(decode(m, m[0] == 0xFC || m[0] == 0xFB).check_ok);
    EXPECT_EQ(messages.back(), sim::take_message(9, 10));
    // 0xFB is the last message of an answer to 0xF2. Finding it just before the take's report
    // shows that the newest answers were kept and that the report was queued behind them.
    EXPECT_EQ(messages[messages.size() - 2][0], 0xFB) << "whole answers go, oldest first";
}

TEST(Controller, KeepsLabelDownloads)
{
    sim::Controller card;
    // A download uses the control byte and layout of the card's own label message. That is why the
    // later answer to 0xF2 can be compared with the same frame, byte for byte.
    send(card, label_frame(0xFB, "STUDIO 4"));
    EXPECT_TRUE(drain(card).empty()) << "a download has no answer";
    EXPECT_EQ(card.output_label(0), "STUDIO 4");
    EXPECT_EQ(card.output_label(255), "STUDIO 4");
    EXPECT_EQ(card.input_label(0), "CAM 1   ") << "only the output labels change";
    card.receive(0xF2, 0);
    std::vector<Bytes> got = messages_of(drain(card));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3], label_frame(0xFB, "STUDIO 4"));
}

// `panels` holds 32 buttons for each of the 256 outputs, output after output. As pairs, the 8192
// values take 16384 bytes, and with control, check and end byte the frame has 16387.
Bytes button_download(const std::vector<uint8_t>& panels)
{
    sim::FrameWriter w(0xFD);
    for (uint8_t v : panels)
        w.pair(v);
    return w.finish();
}

TEST(Controller, KeepsButtonDownloadsAndReportsThemAsTemplates)
{
    // Outputs in groups of 8 share a button set; every set differs.
    std::vector<uint8_t> panels(256 * 32);
    // The first button of group g is g * 7 + 128 modulo 256. As 31 * 7 = 217 is below 256, all 32
    // groups differ there, and 32 sets fit into the 64 templates. The 128 and the wrapping cast
    // give values on both sides of 0x80, so bit 7 is tested as well.
    for (int o = 0; o < 256; ++o)
        for (int b = 0; b < 32; ++b)
            panels[o * 32 + b] = static_cast<uint8_t>((o / 8) * 7 + b * 3 + 128);
    sim::Controller card;
    Bytes download = button_download(panels);
    ASSERT_EQ(download.size(), 16387u);
    send(card, download);
    EXPECT_TRUE(drain(card).empty());
    EXPECT_EQ(card.counts().button_downloads, 1);

    const sim::CardConfig& config = card.config();
    EXPECT_TRUE(std::equal(panels.begin(), panels.end(), config.panel_buttons.begin()));
    for (int o = 0; o < 256; ++o) {
        EXPECT_EQ(config.output_templates[o], o / 8) << "templates in order of first appearance";
        // A panel has 32 buttons but a template has 64 entries, hence the two different strides.
        // Only the first 32 entries of a template are compared.
        for (int b = 0; b < 32; ++b)
            EXPECT_EQ(config.button_tables[config.output_templates[o] * 64 + b], panels[o * 32 + b]);
    }
}

TEST(Controller, MoreButtonSetsThanTemplatesTakeTheClosestTemplate)
{
    std::vector<uint8_t> panels(256 * 32);
    for (int o = 0; o < 256; ++o)
        for (int b = 0; b < 32; ++b)
            panels[o * 32 + b] = static_cast<uint8_t>(b);
    // Outputs 0 to 31 get 200 on button o, and outputs 32 to 63 get 201 on button o - 32. Each of
    // these sets is new, so output o takes template o and all 64 are used up. The unchanged row of
    // the later outputs is already a 65th set.
    for (int o = 0; o < 64; ++o)
        panels[o * 32 + (o % 32)] = static_cast<uint8_t>(200 + o / 32);  // 64 sets
    // Output 100 differs from output 5's set at button 6 alone, and from each of the other 63 at
    // two buttons or more. Its closest template is therefore number 5.
    panels[100 * 32 + 5] = 200;                                          // close to output 5's set
    panels[100 * 32 + 6] = 250;
    sim::Controller card;
    send(card, button_download(panels));
    const sim::CardConfig& config = card.config();
    EXPECT_EQ(config.output_templates[100], 5);
    for (int o = 0; o < 256; ++o)
        EXPECT_LT(config.output_templates[o], 64);
}

TEST(Controller, DropsBadFramesWithoutAWord)
{
    Bytes good = sim::take_message(10, 20);
    Bytes bad_check = good;
    // Index 5 is the check byte: good is FE 00 0A 14 00 14 FF, and this turns its 14 into 15.
    bad_check[5] ^= 1;
    Bytes long_frame{0xFE, 0x00, 0x0A};
    long_frame.resize(3 + 20001, 0x00);
    long_frame.push_back(0xFF);
    struct Case {
        const char* what;
        Bytes bytes;
        Bytes answer;
    };
    // The wrong-length case has a correct check byte, so it is the extra data byte that gets it
    // dropped. A control byte inside a frame ends that frame and is then obeyed itself: the poll
    // is answered and the second 0xFE opens a take of input 21 to output 11, while the leftovers
    // of the first take have no effect.
    const Case cases[] = {
        {"wrong check byte", bad_check, {}},
        {"wrong length", {0xFE, 0x00, 0x0A, 0x14, 0x00, 0x00, 0x14, 0xFF}, {}},
        {"nothing stored", {0xFE, 0x00, 0xFF}, {}},
        {"data outside a frame", {0x0A, 0x14, 0x00, 0x14, 0xFF}, {}},
        {"end byte alone", {0xFF}, {}},
        {"addressed frame", {0xF8, 0x00, 0x0A, 0x14, 0x00, 0x14, 0xFF}, {}},
        {"take cut by a poll", {0xFE, 0x00, 0x0A, 0xF5, 0x14, 0x00, 0x14, 0xFF}, {0xF4}},
        {"take cut by another frame",
         {0xFE, 0x00, 0x0A, 0x14, 0xFE, 0x00, 0x0B, 0x15, 0x00, 0x15, 0xFF},
         sim::take_message(11, 21)},
        {"more than 20000 bytes", long_frame, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Controller card;
        uint8_t before = card.route(10);
        send(card, c.bytes);
        EXPECT_EQ(card.route(10), before);
        EXPECT_EQ(drain(card), c.answer);
        // The card still listens afterwards.
        card.receive(0xF5, 0);
        EXPECT_EQ(drain(card), Bytes{0xF4});
    }

    // 20000 stored bytes are a frame (of no use here); the 20001st is refused as it comes.
    sim::Controller card;
    // `most` is long_frame with its tail cut off and its last zero turned into the end byte. It
    // arrives as a complete frame, so it is counted as ignored and not as rejected.
    Bytes most(long_frame.begin(), long_frame.end() - 2);
    most.back() = 0xFF;
    send(card, most);
    EXPECT_EQ(card.counts().ignored, 1);
    EXPECT_EQ(card.counts().rejected, 0);
    send(card, long_frame);
    EXPECT_EQ(card.counts().rejected, 2) << "the 20001st byte, then the stray end byte";
}

TEST(Controller, SurvivesAnyByteSequence)
{
    // Anyone on the machine can reach framesim's port: random bytes, rich in control bytes, with
    // every option on, must leave a card that still answers.
    std::mt19937 random(99);
    sim::ControllerOptions options;
    options.takes_per_second = 50;
    options.corrupt_rate = 0.3;
    options.drop_rate = 0.1;
    sim::Controller card(options);
    sim::Controller plain_card;
    sim::Modem modem(plain_card, sim::ModemOptions{5, 19200});
    const uint8_t likely[] = {0xF1, 0xF2, 0xF5, 0xFB, 0xFC, 0xFD, 0xFE,
                              0xFF, 'A',  'T',  'D',  '\r', 0x00, 0x01};
    for (int i = 0; i < 100000; ++i) {
        uint32_t r = random();
        // Three bytes in four are plain random ones and one in four comes from the list. Without
        // the list, bytes that open frames or spell a dial command would be too rare to get far
        // into the card and the modem.
        uint8_t b = (r & 3) ? static_cast<uint8_t>(r >> 8) : likely[(r >> 8) % sizeof likely];
        // Ten bytes share each millisecond, so the loop covers about ten seconds. That is time
        // enough for panel takes to fall due and for a dial with its 5 ms delay to connect.
        card.receive(b, i / 10);
        modem.receive(b, i / 10);
        if (i % 1000 == 0) {
            drain(card);
            drain(modem);
        }
    }
    drain(card);
    card.receive(0xFF, 30000);
    card.receive(0xF5, 30000);
    Bytes tail = drain(card);
    // The poll's reply may be among the messages dropped, so an empty tail is accepted. If there
    // is output, it must end with a poll reply or with the end byte of a whole frame.
    EXPECT_TRUE(tail.empty() || tail.back() == 0xF4 || tail.back() == 0xFF);
    EXPECT_GT(card.counts().polls, 0);
    EXPECT_GT(card.counts().rejected, 0);
}

// --- the controller card: options -----------------------------------------------------------------

TEST(Controller, OtherPanelsTakeAtTheGivenRate)
{
    sim::ControllerOptions options;
    options.takes_per_second = 4;
    options.seed = 7;
    sim::Controller card(options);
    // The first call sets the card's clock and makes no takes for the time before it. At four
    // takes a second the next one is due 250 ms later, at 1250.
    card.advance(1000);  // power-up
    EXPECT_EQ(card.ms_until_event(1000), 250);
    card.advance(1999);
    // By 1999 the takes of 1250, 1500 and 1750 have been made. Those of 2000, 2250, 2500, 2750 and
    // 3000 follow in the next step, which makes eight in all.
    EXPECT_EQ(messages_of(drain(card)).size(), 3u);
    card.advance(3000);
    std::vector<Bytes> takes = messages_of(drain(card));
    ASSERT_EQ(takes.size(), 5u);
    std::map<uint8_t, uint8_t> last_report;
    for (const Bytes& t : takes) {
        ASSERT_EQ(t.size(), 7u);
        Decoded d = decode(t, false);
        EXPECT_TRUE(d.check_ok);
        // A later take may go to an output that was already taken, and only the last report for an
        // output can match its route. The map therefore overwrites earlier ones. The key is the
        // output number put together from the two address bytes.
        last_report[static_cast<uint8_t>((t[1] << 4) | t[2])] = d.values[0];
    }
    for (auto [output, input] : last_report)
        EXPECT_EQ(card.route(output), input) << "a reported take is a made take";
    EXPECT_EQ(card.counts().takes_from_panels, 8);

    // The same seed gives the same takes; another seed others.
    auto run = [](uint32_t seed) {
        sim::ControllerOptions o;
        o.takes_per_second = 10;
        o.seed = seed;
        sim::Controller c(o);
        c.advance(0);
        c.advance(2000);
        return drain(c);
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(Controller, RatesThatAreNotWholeMillisecondsHoldOverTime)
{
    // These intervals are 333.3, 3.33 and 1.43 ms. Rounded to whole milliseconds, 300 a second
    // would become one take every 3 ms, or 3333 in ten seconds where 3000 are expected. At 700 a
    // second, several takes fall due within one 10 ms step.
    for (double rate : {3.0, 300.0, 700.0}) {
        SCOPED_TRACE(rate);
        sim::ControllerOptions options;
        options.takes_per_second = rate;
        sim::Controller card(options);
        for (int64_t now = 0; now <= 10000; now += 10)
            card.advance(now);
        // The last take is due at exactly 10000, and a fraction of rounding could put it just
        // behind that. One more millisecond brings it in without reaching the next one, due at
        // about 10001.4.
        card.advance(10001);
        EXPECT_EQ(card.counts().takes_from_panels, static_cast<int>(rate * 10));
    }
}

TEST(Controller, GoesQuietAfterTheGivenTime)
{
    sim::ControllerOptions options;
    options.quiet_after_ms = 5000;
    options.takes_per_second = 1;
    sim::Controller card(options);
    // The card's time starts with this byte at 100, so the 5000 ms are over at 5100: 5099 is still
    // answered and 5100 is not.
    card.receive(0xF5, 100);
    EXPECT_EQ(drain(card), Bytes{0xF4});
    card.receive(0xF5, 5099);
    // Panel takes made since the last drain are in this output along with the poll reply, so only
    // the fact that something came is checked.
    EXPECT_FALSE(drain(card).empty());
    card.receive(0xF5, 5100);
    send(card, sim::take_message(1, 2), 5200);
    card.advance(20000);
    EXPECT_TRUE(card.quiet());
    EXPECT_TRUE(drain(card).empty()) << "neither answers nor panel takes";
    EXPECT_NE(card.route(1), 2) << "a dead card makes no takes";
    EXPECT_EQ(card.ms_until_event(20000), -1);
}

TEST(Controller, DropsAndCorruptsAtTheGivenRates)
{
    sim::ControllerOptions all_dropped;
    all_dropped.drop_rate = 1;
    sim::Controller silent(all_dropped);
    silent.receive(0xF2, 0);
    send(silent, sim::take_message(3, 4));
    EXPECT_TRUE(drain(silent).empty());
    EXPECT_EQ(silent.route(3), 4) << "a lost report still leaves the take made";

    sim::ControllerOptions all_corrupt;
    all_corrupt.corrupt_rate = 1;
    all_corrupt.seed = 11;
    sim::Controller damaged(all_corrupt);
    damaged.receive(0xF2, 0);
    for (int i = 0; i < 50; ++i)
        send(damaged, sim::take_message(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5)));
    damaged.receive(0xF5, 0);
    std::vector<Bytes> got = messages_of(drain(damaged));
    // Four messages answer 0xF2, 50 report takes and one answers the poll. The count also shows
    // that damage sets no bit 7 in the data and leaves the end bytes alone, or the stream would
    // not split into these 55.
    ASSERT_EQ(got.size(), 55u);
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        SCOPED_TRACE(i);
        bool characters = got[i][0] == 0xFC || got[i][0] == 0xFB;
        ASSERT_GT(got[i].size(), 1u);
        EXPECT_FALSE(decode(got[i], characters).check_ok) << "the terminal must see the damage";
    }
    EXPECT_EQ(got.back(), Bytes{0xF4}) << "the poll reply has no check byte to expose damage";

    // A rate in between hits about that share, the same way for the same seed.
    auto replies = [](uint32_t seed) {
        sim::ControllerOptions o;
        o.drop_rate = 0.25;
        o.seed = seed;
        sim::Controller c(o);
        for (int i = 0; i < 400; ++i)
            c.receive(0xF5, i);
        return drain(c);
    };
    // Each reply is one byte, so the size is the number of replies. With a quarter dropped about
    // 300 of 400 are left, and the limits allow 40 either way.
    size_t n = replies(5).size();
    EXPECT_GT(n, 260u);
    EXPECT_LT(n, 340u);
    EXPECT_EQ(replies(5).size(), n);
}

// --- the modem -----------------------------------------------------------------------------------

TEST(Modem, AnswersCommandsInWords)
{
    struct Case {
        const char* sent;
        const char* answer;
    };
    // The modem echoes each byte as it comes and runs the line at the return. ATE0 is therefore
    // still echoed itself, and only the AT after it is not. ATQ1 silences even its own OK. 300 is
    // too large for a register, \x08 takes back the X so that Z is run, and a line without AT gets
    // no answer.
    const Case cases[] = {
        {"AT\r", "AT\r\r\nOK\r\n"},
        {"at\r", "at\r\r\nOK\r\n"},
        {"ATE0F1M1Q0V1X4&N10S6=8\r", "ATE0F1M1Q0V1X4&N10S6=8\r\r\nOK\r\n"},
        {"ATE0\rAT\r", "ATE0\r\r\nOK\r\n\r\nOK\r\n"},
        {"ATS7=30S7?\r", "ATS7=30S7?\r\r\n030\r\n\r\nOK\r\n"},
        {"ATG\r", "ATG\r\r\nERROR\r\n"},
        {"ATS7=300\r", "ATS7=300\r\r\nERROR\r\n"},
        {"ATDT\r", "ATDT\r\r\nERROR\r\n"},
        {"ATQ1\rAT\r", "ATQ1\rAT\r"},
        {"ATX\x08Z\r", "ATX\x08Z\r\r\nOK\r\n"},
        {"hello\r", "hello\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        sim::Controller card;
        sim::Modem modem(card);
        send(modem, c.sent);
        EXPECT_EQ(text_of(drain(modem)), c.answer);
        EXPECT_FALSE(modem.carrier());
    }
}

struct DialedModem : ::testing::Test {
    sim::Controller card;
    // Members are initialised in the order they are declared, so the card has to stand above the
    // modem that is built on it.
    sim::Modem modem{card, sim::ModemOptions{1500, 19200}};
    void dial(int64_t at)
    {
        // With echo off and the OK drained, what a test reads after dial() is the outcome of the
        // call alone.
        send(modem, "ATE0\r", at);
        send(modem, "ATDT9,555-1234\r", at);
        drain(modem);
    }
};

TEST_F(DialedModem, ConnectsAfterTheDelayThenPassesTheLine)
{
    dial(1000);
    EXPECT_EQ(modem.state(), sim::Modem::State::dialing);
    EXPECT_EQ(modem.number(), "9,555-1234");
    EXPECT_EQ(modem.ms_until_event(1000), 1500);
    modem.advance(2499);
    EXPECT_TRUE(drain(modem).empty());
    EXPECT_FALSE(modem.carrier());
    modem.advance(2500);
    EXPECT_EQ(text_of(drain(modem)), "\r\nCONNECT 19200\r\n");
    EXPECT_TRUE(modem.carrier());

    modem.receive(0xF5, 2600);
    EXPECT_EQ(drain(modem), Bytes{0xF4});
    for (uint8_t b : sim::take_message(5, 6))
        modem.receive(b, 2700);
    EXPECT_EQ(card.route(5), 6);
    EXPECT_EQ(drain(modem), sim::take_message(5, 6));
    // The card receives these three bytes as data outside a frame and drops them, so the silence
    // shows that the modem did not take them for a command.
    send(modem, "AT\r", 2800);
    EXPECT_TRUE(drain(modem).empty()) << "on line, text goes to the card, not the modem";
}

TEST_F(DialedModem, AnyByteWhileDialingAborts)
{
    dial(0);
    modem.receive(27, 700);
    EXPECT_EQ(text_of(drain(modem)), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.state(), sim::Modem::State::command);
    // The call would have connected at 1500. Going well past that shows that the abort also
    // cancelled the pending connection.
    modem.advance(5000);
    EXPECT_FALSE(modem.carrier());
    EXPECT_TRUE(drain(modem).empty()) << "an aborted dial never connects";
    send(modem, "AT\r", 5000);
    EXPECT_EQ(text_of(drain(modem)), "\r\nOK\r\n");
}

TEST_F(DialedModem, DroppingDtrHangsUp)
{
    dial(0);
    modem.advance(1500);
    drain(modem);
    ASSERT_TRUE(modem.carrier());
    modem.set_dtr(false, 2000);
    EXPECT_FALSE(modem.carrier());
    EXPECT_EQ(text_of(drain(modem)), "\r\nNO CARRIER\r\n");
    modem.set_dtr(true, 2100);
    // The modem is back in command state with echo off, so the poll byte is neither passed on nor
    // echoed.
    modem.receive(0xF5, 2200);
    EXPECT_TRUE(drain(modem).empty()) << "off line, the card is not reached";
    EXPECT_EQ(card.counts().polls, 0);

    // And a dial in progress is cut the same way.
    send(modem, "ATD5\r", 3000);
    modem.set_dtr(false, 3100);
    modem.advance(9000);
    EXPECT_FALSE(modem.carrier());
    EXPECT_EQ(text_of(drain(modem)), "\r\nNO CARRIER\r\n") << "a dial has no OK of its own";
}

TEST(Modem, CardActivityIsHeardOnlyOnLine)
{
    sim::ControllerOptions options;
    options.takes_per_second = 10;
    sim::Controller card(options);
    sim::Modem modem(card, sim::ModemOptions{100, 9600});
    modem.advance(0);
    // At ten takes a second the card has made takes for three seconds by now. They must not be
    // kept for the caller who connects later.
    modem.advance(3000);
    EXPECT_TRUE(drain(modem).empty());
    // One line turns echo off and dials. It was typed while echo was still on, so it appears in
    // the output once.
    send(modem, "ATE0DT1\r", 3000);
    modem.advance(3100);
    EXPECT_EQ(text_of(drain(modem)), "ATE0DT1\r\r\nCONNECT 9600\r\n");
    modem.advance(3200);
    std::vector<Bytes> takes = messages_of(drain(modem));
    EXPECT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes.at(0).size(), 7u);
}

}  // namespace
