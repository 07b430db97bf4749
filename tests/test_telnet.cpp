// Telnet framing and the COM port control client: what an rfc2217: line takes off its connection
// and puts on it, with honest and hostile servers, every case cut at every byte.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/telnet.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Event = pc::TelnetDecoder::Event;
// IAC opens each Telnet command, so a data byte of 255 has to be sent twice. WILL and WONT speak
// of the sender's own side, DO and DONT of the other side.
constexpr uint8_t IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;
// The COM port control option of RFC 2217.
constexpr uint8_t CPO = 44;

struct Decoded {
    Bytes data;
    // N is a negotiation with command and option, S a complete subnegotiation with option and
    // payload, C a bare command, D an option whose subnegotiation was given up. In the example,
    // N251/44 is WILL for option 44.
    std::string events;  // "N251/44 S44:107,48 C241 D44"
};

// Turns the events into one line in the order they came, so that a case can state kind, order and
// payload in a single string.
std::string describe(const std::vector<Event>& events)
{
    std::string text;
    for (const Event& e : events) {
        if (!text.empty())
            text += ' ';
        switch (e.kind) {
        case Event::NEGOTIATION: text += "N" + std::to_string(e.code) + "/" + std::to_string(e.option); break;
        case Event::COMMAND: text += "C" + std::to_string(e.code); break;
        case Event::DROPPED: text += "D" + std::to_string(e.option); break;
        case Event::SUBNEGOTIATION:
            text += "S" + std::to_string(e.option) + ":";
            for (size_t i = 0; i < e.payload.size(); ++i)
                text += (i ? "," : "") + std::to_string(e.payload[i]);
            break;
        }
    }
    return text;
}

// Fed in two reads cut at `cut`.
Decoded decode(const Bytes& in, size_t cut)
{
    // One decoder serves both reads, because a command may begin in the first and end in the
    // second. Both feeds add to the same data and events, so the result must not depend on the
    // cut.
    pc::TelnetDecoder decoder;
    std::deque<uint8_t> data;
    std::vector<Event> events;
    decoder.feed(in.data(), cut, &data, &events);
    decoder.feed(in.data() + cut, in.size() - cut, &data, &events);
    return {Bytes(data.begin(), data.end()), describe(events)};
}

struct DecodeCase {
    const char* what;
    Bytes in;
    Bytes data;
    const char* events;
};

// A subnegotiation that never gets its IAC SE: 70 letters and then "AB". The letters repeat after
// 26, so the expected remainder can be computed from the position.
Bytes long_subnegotiation()
{
    Bytes b = {IAC, SB, CPO};
    for (int i = 0; i < 70; ++i)
        b.push_back(uint8_t('a' + i % 26));
    b.insert(b.end(), {0x41, 0x42});
    return b;
}

TEST(TelnetDecoder, DataComesOutUndoubledAndCommandsTakenOutWhereverTheReadsAreCut)
{
    // The first SUBNEGOTIATION_LIMIT payload bytes are lost with the dropped subnegotiation, and
    // from the next one on the bytes count as data again. The letter at position i of the
    // remainder is therefore number LIMIT + i of the original. The limit must not exceed 70, or
    // this unsigned size would wrap.
    Bytes after_long(70 - pc::TelnetDecoder::SUBNEGOTIATION_LIMIT, 0);
    for (size_t i = 0; i < after_long.size(); ++i)
        after_long[i] = uint8_t('a' + (pc::TelnetDecoder::SUBNEGOTIATION_LIMIT + i) % 26);
    after_long.insert(after_long.end(), {0x41, 0x42});
    // Two cases pin down what follows an IAC. Inside a subnegotiation, any command but SE or a
    // doubled IAC abandons it, and the new command still counts: D44, then N253/3. Outside one, a
    // byte that is no command, such as 0x41, makes both bytes data.
    const DecodeCase cases[] = {
        {"plain data", {0x01, 0x7E, 0xFE}, {0x01, 0x7E, 0xFE}, ""},
        {"a doubled 0xFF is one data byte", {0x12, IAC, IAC, 0x34}, {0x12, 0xFF, 0x34}, ""},
        {"a take ending in 0xFF", {0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, IAC, IAC}, {0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF}, ""},
        {"negotiation between data", {0x01, IAC, WILL, CPO, 0x02}, {0x01, 0x02}, "N251/44"},
        {"NOP and GA are taken out", {IAC, 241, 0x05, IAC, 249}, {0x05}, "C241 C249"},
        {"modem state", {IAC, SB, CPO, 107, 0xB0, IAC, SE, 0x09}, {0x09}, "S44:107,176"},
        {"a doubled IAC in a subnegotiation", {IAC, SB, CPO, 101, 0, 0, IAC, IAC, IAC, SE}, {}, "S44:101,0,0,255"},
        {"a subnegotiation cut by a command", {IAC, SB, CPO, 107, IAC, DO, 3, 0x07}, {0x07}, "D44 N253/3"},
        {"an endless subnegotiation is dropped, then data again", long_subnegotiation(), after_long, "D44"},
        {"IAC and no command: a peer that did not double its 0xFF", {IAC, 0x41}, {0xFF, 0x41}, ""},
        {"a stray SE", {IAC, SE, 0x10}, {0x10}, "C240"},
    };
    for (const DecodeCase& c : cases) {
        // Cuts at 0 and at the full length are included, which gives one empty read. Four bytes of
        // input are thus tried in five ways.
        for (size_t cut = 0; cut <= c.in.size(); ++cut) {
            Decoded d = decode(c.in, cut);
            EXPECT_EQ(d.data, c.data) << c.what << ", cut at " << cut;
            EXPECT_EQ(d.events, c.events) << c.what << ", cut at " << cut;
        }
    }
}

TEST(TelnetDecoder, AFloodOfSubnegotiationsKeepsItsMemoryBounded)
{
    pc::TelnetDecoder decoder;
    std::deque<uint8_t> data;
    std::vector<Event> events;
    Bytes open = {IAC, SB, 99};
    // 0x55 is neither IAC nor part of a command, so nothing in the flood can end the
    // subnegotiation; only the limit does.
    Bytes junk(100000, 0x55);
    decoder.feed(open.data(), open.size(), &data, &events);
    decoder.feed(junk.data(), junk.size(), &data, &events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Event::DROPPED);
    // Only the bytes up to the limit were held back. One event for 100000 bytes shows that the
    // drop is reported once and not again for each byte after it.
    EXPECT_EQ(data.size(), junk.size() - pc::TelnetDecoder::SUBNEGOTIATION_LIMIT);
}

// The client after its opening, with what it said cleared.
struct Client {
    pc::ComPortClient client;
    Bytes out;
    std::deque<uint8_t> data;
    Client()
    {
        client.start(&out);
        out.clear();
    }
    // Returns the answers to this input alone, since `out` is emptied first. `data` is not emptied
    // and gathers what arrives over several calls.
    Bytes hear(const Bytes& in)
    {
        out.clear();
        client.receive(in.data(), in.size(), &data, &out);
        return out;
    }
};

TEST(ComPortClient, OpensAskingForBinarySuppressGoAheadAndTheComPortOption)
{
    pc::ComPortClient client;
    Bytes out;
    client.start(&out);
    // Binary (0) and suppress go ahead (3) are asked for in both directions, the COM port option
    // with WILL alone. Its state stays ASKED until the server replies with DO or DONT.
    EXPECT_EQ(out, (Bytes{IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 3, IAC, DO, 3, IAC, WILL, CPO}));
    EXPECT_EQ(client.com_port(), pc::ComPortClient::ASKED);
}

TEST(ComPortClient, AnswersOnlyWhatChangesAMode)
{
    struct Case {
        const char* what;
        Bytes in;
        Bytes answer;
    } cases[] = {
        {"the DO BINARY it asked for", {IAC, DO, 0}, {}},
        {"the WILL SGA it asked for", {IAC, WILL, 3}, {}},
        {"echo is refused", {IAC, WILL, 1}, {IAC, DONT, 1}},
        {"an unknown option is refused", {IAC, DO, 99}, {IAC, WONT, 99}},
        {"a DONT for what was never on", {IAC, DONT, 99}, {}},
        {"a WONT for what was never on", {IAC, WONT, 1}, {}},
    };
    for (const Case& c : cases) {
        // A fresh client for each case, so that no option agreed in one case changes the answer in
        // the next.
        Client s;
        EXPECT_EQ(s.hear(c.in), c.answer) << c.what;
    }
    Client s;  // ser2net's own opening, as it sends it
    // Only the offer to echo needs an answer. The lines for options 0 and 3 confirm what the
    // client asked for itself, and DONT 1 concerns something that was never on.
    EXPECT_EQ(s.hear({IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 1, IAC, DONT, 1, IAC, DO, 0, IAC, WILL, 0}),
              (Bytes{IAC, DONT, 1}));
    EXPECT_EQ(s.hear({IAC, DO, 0, IAC, WILL, 0}), Bytes{}) << "a mode already in effect is not answered";
    EXPECT_EQ(s.hear({IAC, WONT, 0}), (Bytes{IAC, DONT, 0})) << "a mode turned off is agreed to once";
    EXPECT_EQ(s.hear({IAC, WONT, 0}), Bytes{});
}

// Puts the frame around a body but does not double anything in it, so a 0xFF value has to be
// written twice by the caller, as in {11, 0xFF, 0xFF}.
Bytes sub(std::initializer_list<uint8_t> body)
{
    Bytes b = {IAC, SB, CPO};
    b.insert(b.end(), body);
    b.insert(b.end(), {IAC, SE});
    return b;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ComPortClient, SendsThePortsSettingsOnceTheServerTakesTheOptionAndEveryChangeAfter)
{
    Client s;
    // Given before the server has agreed, the settings are kept and sent in one go when DO 44
    // arrives.
    s.client.set_format(19200, 8, 'N', 1, &s.out);
    s.client.set_control(true, true, &s.out);
    EXPECT_EQ(s.out, Bytes{}) << "nothing before the server agrees";
    // The modem state mask goes first, then speed, data bits, parity, stop bits and the two
    // control lines. The speed is four bytes, high byte first: 19200 is 0x4B00.
    EXPECT_EQ(s.hear({IAC, DO, CPO}),
              join({sub({11, 0xFF, 0xFF}), sub({1, 0, 0, 0x4B, 0x00}), sub({2, 8}), sub({3, 1}), sub({4, 1}),
                    sub({5, 8}), sub({5, 11})}));
    EXPECT_EQ(s.client.com_port(), pc::ComPortClient::ACCEPTED);

    s.out.clear();
    s.client.set_format(9600, 7, 'e', 2, &s.out);
    // 9600 is 0x2580, and the small 'e' is taken as even parity, value 3. A change of format does
    // not send the mask or the control lines again.
    EXPECT_EQ(s.out, join({sub({1, 0, 0, 0x25, 0x80}), sub({2, 7}), sub({3, 3}), sub({4, 2})}));
    s.out.clear();
    s.client.set_format(255, 8, 'O', 1, &s.out);  // a 0xFF in a value travels doubled
    // The speed 255 is 0, 0, 0, 0xFF. Of the three IACs at the end, two are the doubled value and
    // the third begins the closing IAC SE.
    EXPECT_EQ(Bytes(s.out.begin(), s.out.begin() + 10), (Bytes{IAC, SB, CPO, 1, 0, 0, 0, IAC, IAC, IAC}));
    s.out.clear();
    s.client.set_control(false, true, &s.out);
    // 9 switches DTR off and 11 switches RTS on. Both lines are sent although only the first has
    // changed.
    EXPECT_EQ(s.out, join({sub({5, 9}), sub({5, 11})}));
}

TEST(ComPortClient, ModemStateComesFromNotifyModemstate)
{
    Client s;
    uint8_t state = 0;
    // There is no state to give until the server has reported one; agreeing to the option is not
    // enough.
    EXPECT_FALSE(s.client.modem_state(&state));
    s.hear({IAC, DO, CPO});
    // 0xB3 has the two lowest delta bits set, which must not reach the caller. The 0x42 right
    // behind the frame is ordinary data and must not be lost with it.
    s.hear(join({sub({107, 0xB3}), {0x42}}));
    ASSERT_TRUE(s.client.modem_state(&state));
    EXPECT_EQ(state, 0xB0) << "DCD, DSR and CTS; the delta bits are the UART's own";
    EXPECT_EQ(s.data, (std::deque<uint8_t>{0x42}));
}

TEST(ComPortClient, AServerThatRefusesTheOptionLeavesPlainTelnetAndIsToldNothingMore)
{
    Client s;
    s.client.set_format(9600, 8, 'N', 1, &s.out);
    // A refusal gets no answer, and the bytes after it are still decoded as Telnet: the doubled
    // 0xFF comes out once.
    EXPECT_EQ(s.hear({IAC, DONT, CPO, 0x10, IAC, IAC}), Bytes{});
    EXPECT_EQ(s.client.com_port(), pc::ComPortClient::REFUSED);
    s.client.set_format(19200, 8, 'N', 1, &s.out);
    EXPECT_EQ(s.out, Bytes{});
    EXPECT_EQ(s.data, (std::deque<uint8_t>{0x10, 0xFF}));
}

TEST(ComPortClient, TwoClientsFacingEachOtherSettleInsteadOfLooping)
{
    // The worst peer: one that answers as this client does. Each side's answers go to the other
    // until neither has anything to say.
    pc::ComPortClient a, b;
    Bytes to_b, to_a;
    a.start(&to_b);
    b.start(&to_a);
    std::deque<uint8_t> data;
    int rounds = 0;
    // The limit of 20 rounds turns an endless exchange of answers into a failed test instead of
    // one that hangs.
    while ((!to_a.empty() || !to_b.empty()) && rounds < 20) {
        Bytes for_a, for_b;
        a.receive(to_a.data(), to_a.size(), &data, &for_b);
        b.receive(to_b.data(), to_b.size(), &data, &for_a);
        // Handed over only after both sides have listened, so each hears what the other said in
        // the round before.
        to_a = for_a;
        to_b = for_b;
        ++rounds;
    }
    EXPECT_LT(rounds, 20);
    EXPECT_TRUE(data.empty());
}

TEST(TelnetData, OnlyTheEscapeByteIsDoubled)
{
    Bytes out;
    // 0xF0 has the value of SE but is plain data without an IAC before it, so it goes out once.
    for (uint8_t b : {uint8_t(0x00), uint8_t(0xFE), uint8_t(0xFF), uint8_t(0xF0)})
        pc::telnet_put_data(b, &out);
    EXPECT_EQ(out, (Bytes{0x00, 0xFE, 0xFF, 0xFF, 0xF0}));
    // Two bytes are enough to tell: an IAC followed by a command. A doubled IAC is a data byte of
    // 255, and an IAC in second place says nothing about how the stream opens.
    EXPECT_TRUE(pc::opens_with_telnet(Bytes{IAC, DO, 1}.data(), 3));
    EXPECT_TRUE(pc::opens_with_telnet(Bytes{IAC, SB}.data(), 2));
    EXPECT_FALSE(pc::opens_with_telnet(Bytes{IAC, IAC}.data(), 2));
    EXPECT_FALSE(pc::opens_with_telnet(Bytes{0xF4, IAC}.data(), 2));
}

}  // namespace
