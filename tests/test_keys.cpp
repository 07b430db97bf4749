// The terminal's key sequences and mouse reports as the program's BIOS key words and mouse
// driver reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using pc::InputEvent;
using pc::KeyDecoder;

// Feeds the bytes as one read to a fresh decoder. The flush stands for the line going quiet: it
// turns a held ESC into the Esc key and gives up on an unfinished sequence. With then_quiet false
// only what feed itself yields comes back.
std::vector<InputEvent> decode(const std::string& bytes, bool then_quiet = true)
{
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed(bytes.data(), bytes.size(), out);
    if (then_quiet)
        d.flush(out);
    return out;
}

// Mouse events are passed over, so an empty result says only that no key came out.
std::vector<uint16_t> keys_of(const std::vector<InputEvent>& events)
{
    std::vector<uint16_t> out;
    for (const auto& e : events)
        if (e.kind == InputEvent::KEY)
            out.push_back(e.key);
    return out;
}

// The program's key code: the character, or the scan code + 128 for an extended key.
int key_code(uint16_t word)
{
    // A zero low byte marks an extended key. Up, 0x4800, gives 0x48 + 128 = 200. The mask wraps
    // the sum to a byte: Ctrl+PgUp, 0x8400, gives 132 + 128 = 260, which becomes 4.
    return (word & 0xFF) ? (word & 0xFF) : ((word >> 8) + 128) & 0xFF;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    int code;
};

TEST(KeyDecoder, EveryKeyOfTheTableInItsNormalAndApplicationForms)
{
    // Codes from 128 up are the scan code plus 128, so F1 with scan code 0x3B is 59 + 128 = 187.
    // Forms that different terminals send for one key must share one code.
    const KeyCase cases[] = {
        {"Backspace (DEL)", "\x7f", 8},
        {"Backspace (BS)", "\x08", 8},
        {"Tab", "\t", 9},
        {"Enter", "\r", 13},
        {"Enter as LF", "\n", 13},
        {"Keypad Enter (application)", "\033OM", 13},
        {"Space", " ", 32},
        {"Shift+Tab", "\033[Z", 143},
        {"F1 (SS3)", "\033OP", 187},
        {"F1 (vt220)", "\033[11~", 187},
        {"F1 (Linux console)", "\033[[A", 187},
        {"F2", "\033OQ", 188},
        {"F3", "\033OR", 189},
        {"F4", "\033OS", 190},
        {"F4 (vt220)", "\033[14~", 190},
        {"F5", "\033[15~", 191},
        {"F6", "\033[17~", 192},
        {"F7", "\033[18~", 193},
        {"F8", "\033[19~", 194},
        {"F9", "\033[20~", 195},
        {"F10", "\033[21~", 196},
        {"Up", "\033[A", 200},
        {"Up (application)", "\033OA", 200},
        {"Down", "\033[B", 208},
        {"Down (application)", "\033OB", 208},
        {"Right", "\033[C", 205},
        {"Right (application)", "\033OC", 205},
        {"Left", "\033[D", 203},
        {"Left (application)", "\033OD", 203},
        {"Home", "\033[H", 199},
        {"Home (application)", "\033OH", 199},
        {"Home (vt220)", "\033[1~", 199},
        {"Home (rxvt)", "\033[7~", 199},
        {"End", "\033[F", 207},
        {"End (application)", "\033OF", 207},
        {"End (vt220)", "\033[4~", 207},
        {"End (rxvt)", "\033[8~", 207},
        {"PgUp", "\033[5~", 201},
        {"PgDn", "\033[6~", 209},
        {"Ins", "\033[2~", 210},
        {"Del", "\033[3~", 211},
        {"Ctrl+PgUp", "\033[5;5~", 4},
        {"Ctrl+PgDn", "\033[6;5~", 246},
        {"Ctrl+PgUp (rxvt)", "\033[5^", 4},
        {"Ctrl+PgDn (rxvt)", "\033[6^", 246},
        {"Shift+Up is Up", "\033[1;2A", 200},
        {"Ctrl+D", "\x04", 4},
        {"Ctrl+A", "\x01", 1},
        {"a", "a", 97},
        {"digit", "7", '7'},
        {"Keypad 7 (application)", "\033Ow", '7'},
        {"Keypad minus (application)", "\033Om", '-'},
    };
    for (const auto& c : cases) {
        auto keys = keys_of(decode(c.bytes));
        // keys[0] below needs this to hold, so a row with no key or several ends the test here
        // instead of reading past the vector.
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(key_code(keys[0]), c.code) << c.name;
    }
}

// Compares whole words, because key_code folds different keys together: Ctrl+PgUp (0x8400) and
// Ctrl+D (0x2004) both come out as 4 there.
TEST(KeyDecoder, WordsCarryTheirPcScanCodes)
{
    EXPECT_EQ(keys_of(decode("\033[5;5~")), std::vector<uint16_t>{0x8400});  // Ctrl+PgUp
    EXPECT_EQ(keys_of(decode("\033[6;5~")), std::vector<uint16_t>{0x7600});  // Ctrl+PgDn
    EXPECT_EQ(keys_of(decode("\033OD")), std::vector<uint16_t>{0x4B00});     // Left (cgets)
    EXPECT_EQ(keys_of(decode("\033")), std::vector<uint16_t>{0x011B});       // Esc
    EXPECT_EQ(keys_of(decode("\r")), std::vector<uint16_t>{0x1C0D});
    EXPECT_EQ(keys_of(decode("\x04")), std::vector<uint16_t>{0x2004});  // Ctrl+D
    EXPECT_EQ(keys_of(decode("A")), std::vector<uint16_t>{0x1E41});
}

// An ESC may be a key or the start of a sequence, so feed holds it back and pending() reports it.
// Either later bytes complete the sequence into one key, or flush settles it as Esc.
TEST(KeyDecoder, LoneEscWaitsForTheTerminalToGoQuiet)
{
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed("\033", 1, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("[A", 2, out);  // the rest of the sequence arrives in a later read
    EXPECT_EQ(keys_of(out), std::vector<uint16_t>{0x4800});
    EXPECT_FALSE(d.pending());

    out.clear();
    d.feed("\033", 1, out);
    d.flush(out);
    EXPECT_EQ(keys_of(out), std::vector<uint16_t>{0x011B});
}

TEST(KeyDecoder, EscFollowedByOrdinaryKeysGivesEachKey)
{
    // An octal escape takes at most three digits, so this literal is ESC and then the character 8.
    // ESC and 8 form no sequence, so both count as keys.
    EXPECT_EQ(keys_of(decode("\0338")), (std::vector<uint16_t>{0x011B, 0x0938}));
    EXPECT_EQ(keys_of(decode("\033\033")), (std::vector<uint16_t>{0x011B, 0x011B}));
}

// A slow link splits a report anywhere; the part before the quiet and the part after it must
// never become keys ("8" ends the program at the main menu, "7" starts a fetch), and what is
// typed after the report still counts.
TEST(KeyDecoder, ASequenceSplitByAQuietLineIsDroppedWithItsTail)
{
    // An X10 report carries button, column and row as single bytes, each raised by 32. The column
    // byte '8' (24 + 32) and row byte '7' (23 + 32) are also menu keys, so a leaked tail would
    // show up as a key.
    const std::string x10 = std::string("\033[M") + char(32 + 35) + '8' + '7';
    const std::string reports[] = {"\033[<35;18;10M", "\033[<0;17;10m", "\033[5;5~", "\033OP", x10};
    for (const std::string& report : reports) {
        // Starting at 2 puts the ESC and at least one more byte before the quiet. A cut at 1 gives
        // a real Esc key and is tested after the loop.
        for (size_t cut = 2; cut < report.size(); ++cut) {
            SCOPED_TRACE(report.substr(1) + " cut after " + std::to_string(cut));
            KeyDecoder d;
            std::vector<InputEvent> out;
            d.feed(report.data(), cut, out);
            d.flush(out);
            // The added 8 is the typed key and the only one that may come out. For the report ESC
            // [5;5~ cut after 4 bytes, the rest is "5~8": the 5 and ~ are dropped and 8 gives
            // 0x0938.
            std::string rest = report.substr(cut) + "8";
            d.feed(rest.data(), rest.size(), out);
            d.flush(out);
            EXPECT_EQ(keys_of(out), std::vector<uint16_t>{0x0938});
        }
    }
    // Cut right after the ESC: that much is the Esc key, the rest is still no key.
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed("\033", 1, out);
    d.flush(out);
    // The 12 bytes are the 11 of the tail and the typed 8. No flush is needed, as an ordinary
    // character is settled at once.
    d.feed("[<35;18;10M8", 12, out);
    EXPECT_EQ(keys_of(out), (std::vector<uint16_t>{0x011B, 0x0938}));
}

// An X10 prefix whose payload never came, then another report or a key: payload bytes are 32 or
// more, so an ESC or a control byte starts afresh instead of being eaten as the broken report's
// payload (which typed "0;55;5M" into a label). Each case: the bytes before the quiet (none: no
// quiet), the bytes after it, and what they give.
TEST(KeyDecoder, AnX10ReportCutShortGivesWayToWhatFollows)
{
    const std::string sgr_press = "\033[<0;55;5M";
    struct {
        const char* what;
        std::string before, after;
        std::vector<uint16_t> keys;
        int mouse_reports;  // each a press at column 55, row 5
    } cases[] = {
        {"prefix, quiet, SGR report", "\033[M", sgr_press, {}, 1},
        {"prefix and one payload byte, quiet, SGR report", "\033[M ", sgr_press, {}, 1},
        {"prefix and SGR report in one read", "", "\033[M" + sgr_press, {}, 1},
        {"prefix, payload byte, SGR report in one read", "", "\033[M!" + sgr_press, {}, 1},
        {"prefix, quiet, Enter", "\033[M", "\r", {0x1C0D}, 0},
        {"prefix and Enter in one read", "", "\033[M\r8", {0x1C0D, 0x0938}, 0},
        {"bare CSI, quiet, M and SGR report", "\033[", "M" + sgr_press, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder d;
        std::vector<InputEvent> out;
        if (!c.before.empty()) {
            d.feed(c.before.data(), c.before.size(), out);
            d.flush(out);
        }
        d.feed(c.after.data(), c.after.size(), out);
        d.flush(out);
        EXPECT_EQ(keys_of(out), c.keys);
        int reports = 0;
        for (const InputEvent& e : out)
            if (e.kind == InputEvent::MOUSE) {
                ++reports;
                EXPECT_EQ(e.x, 54 * 8);
                EXPECT_EQ(e.y, 4 * 8);
                EXPECT_TRUE(e.left_down);
            }
        EXPECT_EQ(reports, c.mouse_reports);
    }
}

// Waiting for the tail of a dropped sequence must end at the first byte that cannot belong to one.
// Otherwise the user's next Enter or Esc would be lost.
TEST(KeyDecoder, AfterADroppedSequenceTheNextKeyIsNotSwallowed)
{
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed("\033[1;", 5, out);
    d.flush(out);
    d.feed("\r", 1, out);  // no part of a sequence
    d.feed("\033", 1, out);
    d.flush(out);  // a lone Esc is still the Esc key
    EXPECT_EQ(keys_of(out), (std::vector<uint16_t>{0x1C0D, 0x011B}));
}

// The ordinary letter after a sequence shows where the swallowing stops: x and q must still
// arrive, as 0x2D78 and 0x1071.
TEST(KeyDecoder, UnknownSequencesAndTerminalRepliesAreSwallowedWhole)
{
    EXPECT_EQ(keys_of(decode("\033[99~x")), std::vector<uint16_t>{0x2D78});
    EXPECT_EQ(keys_of(decode("\033[?1;2cq")), std::vector<uint16_t>{0x1071});  // device attributes
    EXPECT_EQ(keys_of(decode("\033[I\033[O")), std::vector<uint16_t>{});       // focus in/out
}

TEST(KeyDecoder, NonAsciiCharactersArriveAsTheirCodePage437Byte)
{
    // Characters outside ASCII have no scan code, so the high byte is 0 and é is 0x0082. In these
    // literals a hex escape runs on through every hex digit, so a letter placed right after one
    // must not be a to f; x and y end it.
    struct {
        std::string utf8;
        std::vector<uint16_t> words;
    } cases[] = {
        {"\xc3\xa9", {0x0082}},           // é
        {"\xc3\x9c", {0x009A}},           // Ü
        {"\xe2\x96\x92", {0x00B1}},       // ▒
        {"\xc3\xa0x", {0x0085, 0x2D78}},  // à then x
        {"\xe2\x82\xac", {}},             // € is not in code page 437
        {"\xc3", {}},                     // cut short
        {"\x80y", {0x1579}},              // a stray continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys_of(decode(c.utf8)), c.words) << c.utf8;
}

// Two bytes of a three-byte character must be held without an event until the third arrives in a
// later read.
TEST(KeyDecoder, UtfEightSplitAcrossReadsIsJoined)
{
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.feed("\xe2\x96", 2, out);
    EXPECT_TRUE(out.empty());
    d.feed("\x91", 1, out);
    EXPECT_EQ(keys_of(out), std::vector<uint16_t>{0x00B0});  // ░
}

// The expected x and y are in pixels of 8 by 8 cells counted from 0, while reports count cells
// from 1: column 10, row 5 gives (10 - 1) * 8 = 72 and (5 - 1) * 8 = 32.
struct MouseStep {
    std::string bytes;
    int x, y;
    bool left;
};

// One decoder serves all the steps, so button state can carry over from one report to the next.
// Each step must give exactly one event without a flush, since a report is complete at its last
// byte.
void expect_mouse(const std::vector<MouseStep>& steps)
{
    KeyDecoder d;
    for (const auto& s : steps) {
        std::vector<InputEvent> out;
        d.feed(s.bytes.data(), s.bytes.size(), out);
        ASSERT_EQ(out.size(), 1u) << s.bytes.substr(1);
        EXPECT_EQ(out[0].kind, InputEvent::MOUSE) << s.bytes.substr(1);
        EXPECT_EQ(out[0].x, s.x) << s.bytes.substr(1);
        EXPECT_EQ(out[0].y, s.y) << s.bytes.substr(1);
        EXPECT_EQ(out[0].left_down, s.left) << s.bytes.substr(1);
    }
}

// The final letter tells press (M) from release (m), and 32 added to the button number marks
// motion. So 32 is a drag with the left button down and 35 is motion with none.
TEST(MouseReports, SgrPressDragReleaseAndMotion)
{
    expect_mouse({
        {"\033[<35;10;5M", 72, 32, false},  // motion, no button
        {"\033[<0;10;5M", 72, 32, true},    // left press
        {"\033[<32;12;6M", 88, 40, true},   // drag
        {"\033[<0;12;6m", 88, 40, false},   // left release
        {"\033[<2;1;1M", 0, 0, false},      // right press leaves the left up
        {"\033[<2;1;1m", 0, 0, false},
        {"\033[<64;80;25M", 632, 192, false},  // wheel: position only
    });
}

// Two quick clicks in one read must stay four events in order; merging them into the last state
// would lose both presses.
TEST(MouseReports, PressAndReleaseInOneReadAreBothReported)
{
    std::vector<InputEvent> out = decode("\033[<0;3;4M\033[<0;3;4m\033[<0;5;4M\033[<0;5;4m");
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(out[0].left_down);
    EXPECT_FALSE(out[1].left_down);
    EXPECT_TRUE(out[2].left_down);
    EXPECT_FALSE(out[3].left_down);
    // Column 5 gives (5 - 1) * 8 = 32, which tells the second click from the first one at column
    // 3.
    EXPECT_EQ(out[2].x, 32);
}

// This form has no release letter: button value 3 means released, and 35 is motion with no button.
// Column 2, row 3 gives x 8, y 16.
TEST(MouseReports, OlderX10Reports)
{
    expect_mouse({
        {std::string("\033[M") + char(32 + 0) + char(32 + 2) + char(32 + 3), 8, 16, true},
        {std::string("\033[M") + char(32 + 3) + char(32 + 2) + char(32 + 3), 8, 16, false},
        {std::string("\033[M") + char(32 + 35) + char(32 + 80) + char(32 + 25), 632, 192, false},
    });
}

}  // namespace
