// The receive pump and its handlers: which frames change the system image, which are dropped,
// the result codes the callers see, and the take report on the crosspoint display. Bytes come in
// through a test line on COM2, the UART and its receive interrupt, as they would from the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/work_dir.h"
#include "platform/console.h"
#include "platform/console_reset.h"
#include "platform/program_exit.h"
#include "platform/screen_cells.h"
#include "platform/standard_output.h"
#include "server/server.h"
#include "shell/image/exit_status.h"
#include "shell/kit/input.h"
#include "test_link_line.h"
#include "xpoint_test.h"

namespace {

using namespace link_test;
using Bytes = std::vector<uint8_t>;

// Appends the unit the given number of times, so repeat({0x01, 0x00}, CHANNELS) with its 256
// channels is 512 bytes of pair data; times 0 gives an empty result.
Bytes repeat(const Bytes& unit, int times)
{
    Bytes out;
    for (int k = 0; k < times; ++k)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// Joins the parts in the order given, so that a frame reads as control byte, data, check byte and
// end byte. An empty part adds nothing.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each test starts from an open port and a seeded image. The tests rely on that seed: output k
// holds 255 - k, so an untouched outputs[37] reads 218.
class ReceiveParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned line is the test's end of the connection: feed() puts bytes into it, and
        // its sent member collects what the program transmits.
        line = open_test_port();
        seed_image();
    }
    void TearDown() override { close_test_port(); }

    // A member, so it is constructed before SetUp runs and destroyed after TearDown has closed the
    // port.
    harness::WorkDir dir;
    std::shared_ptr<LineState> line;
};

// One frame, what the call returns and how the image should look afterwards.
struct FrameCase {
    // Shown through SCOPED_TRACE, so a failing case is known by this text.
    const char* name;
    Bytes bytes;
    // 0 to 4 tell which message came last: take, map, button tables, input labels, output labels.
    // 99 stands for a rejected byte or frame. A handler that ignores a frame of the wrong length
    // does not alter the code.
    int16_t code;
    std::function<void(Image&)> change;  // nullptr: nothing changes
};

const Bytes eight_letters = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};

// Builds an input label frame in which each label is A to H except for one character. The check
// byte is passed in and not computed, so a case can pair good contents with a stale check.
Bytes labels_a_to_h(uint8_t last_of_label_9, uint8_t check)
{
    Bytes chars = repeat(eight_letters, CHANNELS);
    // Labels count from 0 with 8 characters each, so index 79 is the last character of label 9.
    // Changing H (0x48) to I (0x49) moves the matching check byte from 0 to 1.
    chars[9 * 8 + 7] = last_of_label_9;
    return cat({{wire::INPUT_ALPHAS}, chars, {check, wire::END_BYTE}});
}

// n must not exceed v.size(), as nothing here clamps it. first(take, 3) keeps the control byte and
// both address bytes.
std::vector<uint8_t> first(const std::vector<uint8_t>& v, size_t n)
{
    return {v.begin(), v.begin() + n};
}

// A good report but for the last output's template, 64 (shown as 65): nothing may index the
// tables with it.
Bytes template_65_report()
{
    // The values begin with one template number per output and the button tables follow, so index
    // CHANNELS - 1 belongs to output 255, the last one.
    Bytes v = button_values(5);
    v[CHANNELS - 1] = TEMPLATES;
    return v;
}

// Each case stands alone: its change applies to a freshly seeded image with got_mcu_xmap and
// got_sysinfo at 0. A new case must therefore set those flags in its change when the message sets
// them.
std::vector<FrameCase> frame_cases()
{
    // Every pair 0x01, 0x00 decodes to 1. Over 256 equal pairs the check byte comes to 0, which is
    // why the next frame, with 1 in that place, must be refused.
    Bytes map_of_ones = cat({{wire::MAP_MESSAGE}, repeat({0x01, 0x00}, CHANNELS), {0x00, wire::END_BYTE}});
    Bytes map_ones_bad_check =
        cat({{wire::MAP_MESSAGE}, repeat({0x01, 0x00}, CHANNELS), {0x01, wire::END_BYTE}});
    // Returns a change for a good map. The values are captured by copy because the returned
    // function is called long after the argument has gone. A map sets got_mcu_xmap as well as
    // got_sysinfo; the other tables set only got_sysinfo.
    auto set_map = [](const std::vector<uint8_t>& values) {
        return [values](Image& e) {
            memcpy(e.outputs, values.data(), CHANNELS);
            e.got_mcu_xmap = 1;
            e.got_sysinfo = 1;
        };
    };
    // A take carries the output as two 4-bit halves, high half first, then the input as its low 7
    // bits and its top bit. 0x02, 0x05 is output 0x25 = 37, and 0x48, 0x01 is 0x48 + 0x80 = 200.
    // In these takes the check byte equals the pair's first byte: neither the address nor the
    // second byte enters into it.
    return {
        // Frames applied.
        {"take of input 200 to output 37",
         {0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF},
         0,
         [](Image& e) { e.outputs[37] = 200; }},
        {"take of input 0 to output 255",
         {0xFE, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0xFF},
         0,
         [](Image& e) { e.outputs[255] = 0; }},
        {"only the low 4 bits of each address byte count",
         {0xFE, 0x1F, 0x12, 0x05, 0x00, 0x05, 0xFF},
         0,
         [](Image& e) { e.outputs[0xF2] = 5; }},
        {"high bits of the second address byte are ignored too",
         {0xFE, 0x70, 0x7A, 0x05, 0x00, 0x05, 0xFF},
         0,
         [](Image& e) { e.outputs[0x0A] = 5; }},
        {"only bit 0 of a pair's second byte counts",
         {0xFE, 0x00, 0x01, 0x05, 0x03, 0x05, 0xFF},
         0,
         [](Image& e) { e.outputs[1] = 0x85; }},
        {"map of every output on input 1, check byte 0", map_of_ones, 1,
         set_map(std::vector<uint8_t>(CHANNELS, 1))},
        {"map message", pair_frame(wire::MAP_MESSAGE, map_values(3)), 1, set_map(map_values(3))},
        {"button tables message", pair_frame(wire::BUTTONS, button_values(5)), 2,
         [](Image& e) {
             // The message holds the templates first and the button tables after them, so the
             // second copy starts CHANNELS values in.
             auto v = button_values(5);
             memcpy(e.output_button_templates, v.data(), CHANNELS);
             memcpy(e.button_tables, v.data() + CHANNELS, TEMPLATES * BUTTONS);
             e.got_sysinfo = 2;
         }},
        {"input labels A to H, check byte 0", labels_a_to_h('H', 0x00), 3,
         [](Image& e) {
             // Only the 8 characters are copied; the literal's terminator is left out.
             for (auto& label : e.input_alphas)
                 memcpy(label, "ABCDEFGH", 8);
             e.got_sysinfo = 3;
         }},
        {"input labels with one H made I, check byte 1", labels_a_to_h('I', 0x01), 3,
         [](Image& e) {
             for (auto& label : e.input_alphas)
                 memcpy(label, "ABCDEFGH", 8);
             // The same character as index 79 of the flat message: label 9, position 7.
             e.input_alphas[9][7] = 'I';
             e.got_sysinfo = 3;
         }},
        {"output labels", alpha_frame(wire::OUTPUT_ALPHAS, alpha_chars(1)), 4,
         [](Image& e) {
             // The characters arrive as one flat run, so label k starts at 8 * k; label 2, for
             // example, takes characters 16 to 23.
             auto v = alpha_chars(1);
             for (int k = 0; k < CHANNELS; ++k)
                 memcpy(e.output_alphas[k], v.data() + 8 * k, 8);
             e.got_sysinfo = 4;
         }},

        // Frames and bytes rejected.
        {"take with its check byte off by one", {0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF}, 99, nullptr},
        {"take ending after one address byte", {0xFE, 0x02, 0xFF}, 99, nullptr},
        {"take ending at once", {0xFE, 0xFF}, 99, nullptr},
        {"map ending with nothing stored", {0xF6, 0xFF}, 99, nullptr},
        {"end byte with no frame open", {0xFF}, 99, nullptr},
        {"data byte with no frame open", {0x05}, 99, nullptr},
        {"addressed frame with a good check byte", {0xF8, 0x01, 0x02, 0x05, 0x00, 0x05, 0xFF}, 99, nullptr},
        {"frame of a type without a handler", {0xF0, 0x05, 0x00, 0x05, 0xFF}, 99, nullptr},
        {"map with a wrong check byte", map_ones_bad_check, 99, nullptr},
        {"labels with one H made I and the old check byte", labels_a_to_h('I', 0x00), 99, nullptr},

        // Right check byte, wrong length: the parser passes them, their handlers ignore them.
        {"take with two pairs", pair_frame(wire::TAKE, {200, 200}, {0x02, 0x05}), 0, nullptr},
        {"map one pair short", pair_frame(wire::MAP_MESSAGE, first(map_values(3), 255)), 1, nullptr},
        {"map one pair long", pair_frame(wire::MAP_MESSAGE, cat({map_values(3), {9}})), 1, nullptr},
        {"button tables one pair short",
         pair_frame(wire::BUTTONS, first(button_values(5), CHANNELS + TEMPLATES * BUTTONS - 1)), 2, nullptr},
        {"button tables naming template 65 for the last output",
         pair_frame(wire::BUTTONS, template_65_report()), 2, nullptr},
        {"input labels one character short", alpha_frame(wire::INPUT_ALPHAS, first(alpha_chars(1), 2047)), 3,
         nullptr},
        {"output labels one character long", alpha_frame(wire::OUTPUT_ALPHAS, cat({alpha_chars(1), {'x'}})),
         4, nullptr},
    };
}

// Compares the complete image and not just the field a frame names, so a stray write elsewhere
// fails too. Rejected and ignored frames have no change and must leave the image equal to its
// seed.
TEST_F(ReceiveParser, AppliesGoodFramesAndDropsTheRestLeavingTheParserIdle)
{
    for (const FrameCase& c : frame_cases()) {
        SCOPED_TRACE(c.name);
        // Seeding anew for each case keeps one applied frame from hiding the failure of the next,
        // which may carry the same values.
        seed_image();
        got_mcu_xmap = got_sysinfo = 0;
        // Taken after the flags are cleared and before the frame is fed; taken any later it would
        // already contain the effect under test.
        Image expected = Image::current();
        if (c.change)
            c.change(expected);
        EXPECT_EQ(feed(*line, c.bytes), c.code);
        EXPECT_TRUE(Image::current() == expected);
        EXPECT_TRUE(parser_idle());
        EXPECT_TRUE(line->sent.empty()) << "the parser never answers the controller";
    }
}

// The parser has to keep its state between calls. Nothing may reach the image until the end byte,
// even when the check byte has already arrived.
TEST_F(ReceiveParser, FrameSpreadOverManyCallsAppliesAtItsEndByte)
{
    Bytes take = take_frame(37, 200);
    // Runs over every byte but the last. Each one leaves the frame open, and an open frame reports
    // 1 although this is a take, whose finished code is 0.
    for (size_t k = 0; k + 1 < take.size(); ++k)
        EXPECT_EQ(feed(*line, {take[k]}), 1) << "byte " << k;
    EXPECT_EQ(outputs[37], 255 - 37);
    EXPECT_EQ(feed(*line, {take.back()}), 0);
    EXPECT_EQ(outputs[37], 200);
}

// Code 1 means either an applied map or a frame still open, so a caller cannot tell these apart by
// the code alone. Earlier frames in the same call leave no trace in the result, and a poll reply
// keeps the code that the bytes before it produced.
TEST_F(ReceiveParser, CodeDescribesTheLastByteOfTheCall)
{
    Bytes map = pair_frame(wire::MAP_MESSAGE, map_values(0));
    Bytes take = take_frame(1, 2);
    struct {
        const char* name;
        Bytes bytes;
        int16_t code;
    } cases[] = {
        {"nothing waiting", {}, 0},
        {"a take, then a map", cat({take, map}), 1},
        {"a map, then a take", cat({map, take}), 0},
        {"a rejected byte, then a good frame",
         cat({{0xFF, 0x05}, alpha_frame(wire::INPUT_ALPHAS, alpha_chars(0))}), 3},
        {"a good frame, then a rejected byte", cat({take, {0x05}}), 99},
        {"a frame left open", cat({take, first(map, 40)}), 1},
        {"a poll reply alone", {wire::POLL_REPLY}, 0},
        {"a poll reply after a rejection", {0x05, wire::POLL_REPLY}, 99},
        {"a poll reply inside a frame", cat({first(map, 50), {wire::POLL_REPLY}}), 1},
        {"a poll reply after an output label message",
         cat({alpha_frame(wire::OUTPUT_ALPHAS, alpha_chars(0)), {wire::POLL_REPLY}}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        got_poll_response = 0;
        // Uses one_call and not feed because the rule concerns a single call: the expected code
        // belongs to the last byte that this call takes from the ring.
        EXPECT_EQ(one_call(c.bytes), c.code);
        EXPECT_TRUE(ring_empty()) << "one call drains the ring";
        // One case ends with a frame left open; without clearing, the following case's bytes would
        // be read as its continuation.
        clear_all_buffers();
    }
}

// A poll reply is a single byte that sets got_poll_response and also closes the frame in progress
// without applying it. The controller's remaining map bytes then arrive with no frame open and are
// refused one by one.
TEST_F(ReceiveParser, PollReplyInsideAMapLosesTheMap)
{
    Bytes map = pair_frame(wire::MAP_MESSAGE, map_values(3));
    Image before = Image::current();
    EXPECT_EQ(feed(*line, first(map, 101)), 1);  // control byte and 100 data bytes
    feed(*line, {wire::POLL_REPLY});
    EXPECT_EQ(got_poll_response, 1);
    EXPECT_TRUE(parser_idle());
    // Bytes 101 to 109 go in singly to show that each is refused on its own; the remainder, end
    // byte included, follows in one piece.
    for (size_t k = 101; k < 110; ++k)
        EXPECT_EQ(feed(*line, {map[k]}), 99) << "data byte " << k << " after the lost frame";
    EXPECT_EQ(feed(*line, Bytes(map.begin() + 110, map.end())), 99);
    EXPECT_TRUE(Image::current() == before);

    // The next frame is read normally.
    EXPECT_EQ(feed(*line, map), 1);
    EXPECT_EQ(memcmp(outputs, map_values(3).data(), CHANNELS), 0);
}

// A new control byte is enough to recover from a cut frame: the old bytes are discarded and must
// not mix with the new frame's data.
TEST_F(ReceiveParser, ControlByteInsideAFrameDropsItAndStartsANewOne)
{
    // Five bytes hold the control byte, the address and a complete pair, and lack only the check
    // and end bytes. Output 37 must still keep its seed value.
    Bytes cut_take = first(take_frame(37, 200), 5);
    EXPECT_EQ(feed(*line, cat({cut_take, take_frame(3, 10)})), 0);
    EXPECT_EQ(outputs[3], 10);
    EXPECT_EQ(outputs[37], 255 - 37);

    // 300 bytes are the control byte and 299 data bytes, so the cut falls inside a pair. Leftovers
    // would shift every later value of the second map.
    Bytes cut_map = first(pair_frame(wire::MAP_MESSAGE, map_values(1)), 300);
    EXPECT_EQ(feed(*line, cat({cut_map, pair_frame(wire::MAP_MESSAGE, map_values(2))})), 1);
    EXPECT_EQ(memcmp(outputs, map_values(2).data(), CHANNELS), 0);
}

TEST_F(ReceiveParser, LineErrorDropsTheFrameInProgress)
{
    Bytes take = take_frame(37, 200);
    feed(*line, first(take, 3));
    // The fourth byte, the low 7 bits of the input, arrives marked with a framing error. That ends
    // the frame, so the good bytes after it cannot complete the take.
    feed(*line, {take[3]}, pc::LINE_FRAMING);
    feed(*line, Bytes(take.begin() + 4, take.end()));
    EXPECT_EQ(outputs[37], 255 - 37);
    EXPECT_TRUE(parser_idle());

    // A line error leaves the code as the bytes before it made it.
    EXPECT_EQ(feed(*line, {wire::MAP_MESSAGE, 0x01}), 1);
    EXPECT_EQ(feed(*line, {0x00}, pc::LINE_PARITY), 99) << "the byte after the error is outside a frame";

    // The same take without an error is applied, which shows that no error state stays behind.
    EXPECT_EQ(feed(*line, take), 0);
    EXPECT_EQ(outputs[37], 200);
}

TEST_F(ReceiveParser, StoresAtMost20000BytesOfAFrame)
{
    // 20000 stored bytes with a matching check byte: passes the parser, the map handler ignores it.
    Bytes longest = cat({{wire::MAP_MESSAGE}, Bytes(TEMP_RECV_SIZE, 0x00), {wire::END_BYTE}});
    Image before = Image::current();
    EXPECT_EQ(feed(*line, longest), 1);
    EXPECT_TRUE(Image::current() == before);

    // The 20001st byte is refused and the frame is dropped; the rest is outside a frame.
    Bytes too_long = cat({{wire::MAP_MESSAGE}, Bytes(TEMP_RECV_SIZE, 0x00)});
    // No end byte was sent, so the frame is full but still open and the code is 1. The limit is
    // refused one byte later, not on reaching it.
    EXPECT_EQ(feed(*line, too_long), 1);
    EXPECT_EQ(temp_buffer_count, TEMP_RECV_SIZE);
    EXPECT_EQ(feed(*line, {0x00}), 99);
    EXPECT_TRUE(parser_idle());
    EXPECT_EQ(feed(*line, {0x00, 0x00, wire::END_BYTE}), 99);
    EXPECT_TRUE(Image::current() == before);

    // Same for an alpha frame, whose sum runs a byte behind.
    EXPECT_EQ(feed(*line, cat({{wire::INPUT_ALPHAS}, Bytes(TEMP_RECV_SIZE + 1, 'a'), {wire::END_BYTE}})), 99);
    EXPECT_TRUE(parser_idle());
}

// The crosspoint display: out_page 32, in_page 180; output 37 is on row 12.
class TakeOnDisplay : public ReceiveParser {
protected:
    void SetUp() override
    {
        // The base fixture must run first: it opens the port and seeds the map that the display is
        // drawn from.
        ReceiveParser::SetUp();
        // Selects the display without drawing it. The dots written below stay wherever the take
        // report draws nothing, so drawing outside the output's row shows up.
        screen_active = SCREEN_XPOINT_MAP;
        out_page = 32;
        in_page = 180;
        textbackground(BLACK);
        textcolor(WHITE);
        for (int row = 1; row <= 25; ++row) {
            gotoxy(1, row);
            cputs(std::string(79, '.').c_str());
        }
        // An arbitrary resting place away from the grid. Drawing has to move the cursor, so
        // finding it here again proves that it was put back.
        gotoxy(5, 3);
        mouse(MOUSE_SHOW);
        pointer_before = pc::pointer_shown();
    }
    bool pointer_before = false;
};

using harness::screen_cell;
using harness::screen_text;
using xpoint_test::grid_row;

TEST_F(TakeOnDisplay, RedrawsTheOutputsRowWithItsNewMark)
{
    EXPECT_EQ(feed(*line, {0xFE, 0x02, 0x05, 0x48, 0x01, 0x48, 0xFF}), 0);
    EXPECT_EQ(outputs[37], 200);

    // Output 37 is at row 37 - 32 + 7 = 12. Input 200 is 20 places into the page with two gaps
    // before it, so its mark is at 14 + 20 + 2 = 36.
    EXPECT_EQ(screen_text(14, 12, 65), grid_row(36));
    for (int col = 14; col < 14 + 65; ++col) {
        // Only the mark's cell is light green; the rest of the row keeps the grid's colour.
        EXPECT_EQ(screen_cell(col, 12).fg, col == 36 ? LIGHTGREEN : LIGHTGRAY) << "column " << col;
        EXPECT_EQ(screen_cell(col, 12).bg, BLUE) << "column " << col;
    }
    EXPECT_EQ(screen_text(1, 11, 79), std::string(79, '.')) << "the rows around are untouched";
    EXPECT_EQ(screen_text(1, 13, 79), std::string(79, '.'));
    EXPECT_EQ(wherex(), 5);
    EXPECT_EQ(wherey(), 3);
    EXPECT_EQ(pc::pointer_shown(), pointer_before) << "the pointer is put back as it was";
}

// The column is 14, plus the offset from in_page, plus the gaps passed. Input 188 gives 14 + 8 =
// 22, 189 passes the first gap and gives 14 + 9 + 1 = 24, and 239 gives 14 + 59 + 5 = 78, the last
// of the 65 columns. Inputs 179 and 240 lie just off the page.
TEST_F(TakeOnDisplay, XFollowsTheColumnRuleAndOnlyOnThePage)
{
    struct {
        int input, column;  // 0 = no mark
    } cases[] = {{180, 14}, {188, 22}, {189, 24}, {199, 35}, {229, 68}, {239, 78}, {179, 0}, {240, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.input);
        // Every case takes to output 40 again, so the comparison of the full row also shows that
        // the previous mark was erased.
        feed(*line, take_frame(40, uint8_t(c.input)));
        EXPECT_EQ(screen_text(14, 40 - 32 + 7, 65), grid_row(c.column));
    }
}

// Outputs 31 and 48 are the neighbours of the page's 32 to 47. The other cases use an output on
// the page with another screen active. Input 190 is on the input page, so it cannot be the reason
// that nothing is drawn.
TEST_F(TakeOnDisplay, TakeOffThePageOrOnAnotherScreenDrawsNothing)
{
    struct {
        int16_t screen;
        uint8_t output;
    } cases[] = {{SCREEN_XPOINT_MAP, 31},
                 {SCREEN_XPOINT_MAP, 48},
                 {SCREEN_MAIN_MENU, 37},
                 {SCREEN_ALPHA_EDITOR, 37},
                 {SCREEN_HELP, 37}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " output " << int(c.output));
        screen_active = c.screen;
        uint64_t generation = pc::screen_generation();
        feed(*line, take_frame(c.output, 190));
        EXPECT_EQ(outputs[c.output], 190);
        EXPECT_EQ(pc::screen_generation(), generation);
    }
}

// Both switches are on, so one applied take has to reach the shared map file and the log. Labels
// are 8 characters padded with blanks, and the log counts from 1: input 200 appears as 201 and
// output 37 as 038.
TEST_F(ReceiveParser, TakeReportUpdatesTheSharedMapAndTheTallyLog)
{
    run_server = 1;
    tally_active = 1;
    write_server_xpoint_file();  // xptmap.ndf as at start-up: counter 0, then the map
    memcpy(input_alphas[200], "CAMERA 1", 8);
    memcpy(output_alphas[37], "MONITOR ", 8);

    EXPECT_EQ(feed(*line, take_frame(37, 200)), 0);
    FILE* map = fopen("xptmap.ndf", "rb");
    ASSERT_NE(map, nullptr);
    // Larger than the expected 257 bytes, one counter byte and 256 map bytes, so a file that is
    // too long is noticed as well.
    uint8_t bytes[300];
    size_t n = fread(bytes, 1, sizeof bytes, map);
    fclose(map);
    ASSERT_EQ(n, 257u);
    EXPECT_EQ(bytes[0], 1) << "counter of the second write";
    EXPECT_EQ(bytes[1 + 37], 200);

    FILE* tally = fopen("tally.dat", "rb");
    ASSERT_NE(tally, nullptr);
    // Zero-filled and read one byte short, so that strstr always finds a terminator.
    char log[200] = {};
    fread(log, 1, sizeof log - 1, tally);
    fclose(tally);
    EXPECT_NE(strstr(log, "TAKE - CAMERA 1 [In 201] To MONITOR  [Out 038]"), nullptr) << log;

    // A rejected take touches neither.
    EXPECT_EQ(feed(*line, {0xFE, 0x02, 0x05, 0x48, 0x01, 0x47, 0xFF}), 99);
    tally = fopen("tally.dat", "rb");
    size_t lines = 0;
    for (int ch; (ch = fgetc(tally)) != EOF;)
        lines += ch == '\n';
    fclose(tally);
    EXPECT_EQ(lines, 1u);
}

using harness::file_bytes;

// A table the controller sends reaches the server's file as soon as it is applied, with the new
// contents; a frame that its handler ignores publishes nothing.
TEST_F(ReceiveParser, AppliedTablesReachTheServerFilesAndIgnoredOnesDoNot)
{
    const char* const files[] = {"xptmap.ndf", "butns.ndf", "alpha.ndf"};
    auto raw = [](const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); };
    const std::string new_label = raw(alpha_chars(1).data(), 8);
    struct {
        const char* name;
        Bytes frame;
        const char* file;                               // the file written, nullptr for none
        std::function<void(const std::string&)> check;  // its contents
    } cases[] = {
        {"map message", pair_frame(wire::MAP_MESSAGE, map_values(3)), "xptmap.ndf",
         [&](const std::string& got) {
             // Only the map is compared with the message; the leading byte is the write counter.
             // An ASSERT here leaves just this lambda, and the loop goes on with the next case.
             ASSERT_EQ(got.size(), 1u + CHANNELS);
             EXPECT_EQ(got.substr(1), raw(map_values(3).data(), CHANNELS));
         }},
        {"button tables message", pair_frame(wire::BUTTONS, button_values(5)), "butns.ndf",
         [&](const std::string& got) {
             Bytes v = button_values(5);
             // The file's order is the reverse of the message's: button tables first, then the
             // output templates.
             EXPECT_EQ(got, raw(v.data() + CHANNELS, TEMPLATES * BUTTONS) + raw(v.data(), CHANNELS));
         }},
        {"input labels", alpha_frame(wire::INPUT_ALPHAS, alpha_chars(1)), "alpha.ndf",
         [&](const std::string& got) {
             EXPECT_NE(got.find(new_label), std::string::npos);
             EXPECT_EQ(got.find("iiiiiiii"), std::string::npos) << "the old input labels";
         }},
        {"output labels", alpha_frame(wire::OUTPUT_ALPHAS, alpha_chars(1)), "alpha.ndf",
         [&](const std::string& got) {
             EXPECT_NE(got.find(new_label), std::string::npos);
             EXPECT_EQ(got.find("oooooooo"), std::string::npos) << "the old output labels";
         }},
        {"map one pair short", pair_frame(wire::MAP_MESSAGE, first(map_values(3), 255)), nullptr, nullptr},
        {"map with a wrong check byte",
         cat({{wire::MAP_MESSAGE}, repeat({0x01, 0x00}, CHANNELS), {0x01, wire::END_BYTE}}), nullptr,
         nullptr},
        {"button tables one pair short",
         pair_frame(wire::BUTTONS, first(button_values(5), CHANNELS + TEMPLATES * BUTTONS - 1)), nullptr,
         nullptr},
        {"button tables naming template 65", pair_frame(wire::BUTTONS, template_65_report()), nullptr,
         nullptr},
        {"input labels one character short", alpha_frame(wire::INPUT_ALPHAS, first(alpha_chars(1), 2047)),
         nullptr, nullptr},
    };
    run_server = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed_image();
        // With the old files gone, one that has contents after the feed can only come from this
        // frame.
        for (const char* f : files)
            remove(f);
        feed(*line, c.frame);
        for (const char* f : files) {
            // Checks all three files for every case, so a table written to the wrong file fails,
            // as does an ignored frame that writes anything.
            bool expected = c.file != nullptr && strcmp(c.file, f) == 0;
            EXPECT_EQ(!file_bytes(f).empty(), expected) << f;
        }
        if (c.file)
            c.check(file_bytes(c.file));
    }
}

// setup_ports: a port that cannot be opened ends the program with its line and status 0.
TEST(SetupPorts, EachFailureEndsTheProgramWithItsLine)
{
    // The first two cases have a line attached, so their failure must come from the port number or
    // the baud rate. The third has good settings and nothing to talk to.
    struct {
        const char* name;
        int16_t port;
        int16_t baud;
        bool line_attached;
        const char* text;
    } cases[] = {
        {"port outside 1 to 4", 5, 19200, true, "Error on initializing the baud rate,etc\n"},
        {"baud rate the UART cannot do", 2, 1234, true, "Error on initializing the baud rate,etc\n"},
        {"no UART answers", 2, 19200, false, "Error on intializing the interrupt handlers\n"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        close_test_port();
        reset_system_image();
        pc::reset_console();
        pc::reset_hardware();
        // Detaches all four ports so that a line left by an earlier test cannot answer in place of
        // the missing one.
        for (int com = 1; com <= 4; ++com)
            pc::attach_line(com, nullptr);
        if (c.line_attached)
            pc::attach_line(2, std::make_unique<harness::ScriptedLine>(std::make_shared<LineState>()));
        port = c.port;
        baudrate = c.baud;
        // The captured output is cumulative, so its length is noted here and only the text added
        // after it is compared.
        std::string before = pc::standard_output();
        // setup_ports leaves by throwing ProgramExit. If it returned normally, this -1 would
        // remain and be reported.
        int code = -1;
        try {
            setup_ports();
        } catch (const pc::ProgramExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, EXIT_NO_LINE) << "a line that cannot be set up is a failure";
        EXPECT_EQ(std::string(pc::standard_output()).substr(before.size()), c.text);
    }
    close_test_port();
}

// The counterpart to the failures: after a good set-up, a take passes through the opened line to
// the map.
TEST(SetupPorts, OpensTheLineAndLeavesTheParserIdle)
{
    auto line = open_test_port();
    EXPECT_TRUE(parser_idle());
    EXPECT_EQ(feed(*line, take_frame(5, 6)), 0);
    EXPECT_EQ(outputs[5], 6);
    close_test_port();
}

}  // namespace
