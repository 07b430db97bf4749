// The label file's bytes, the printed report and the alpha message: what lands on disk, on the
// printer and on the line, byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphas/label_file.h"
#include "alphas/report.h"
#include "alphas/transmit.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

using harness::Session;

std::string label_of(const char* prefix, int k)
{
    char text[32];
    snprintf(text, sizeof text, "%s%03d  ", prefix, k + 1);
    return text;
}

void set_label(char (*table)[ALPHA_SLOT], int k, const std::string& text)
{
    memset(table[k], 0, ALPHA_SLOT);
    memcpy(table[k], text.data(), text.size() < 8 ? text.size() : 8);
}

// Inputs "IN 001  "..., outputs "OUT001  "..., and a note on every input channel.
void fill_image()
{
    for (int k = 0; k < CHANNELS; ++k) {
        set_label(input_alphas, k, label_of("IN ", k));
        set_label(output_alphas, k, label_of("OUT", k));
        memset(input_chan_notes[k], 0, NOTE_SLOT);
        snprintf(input_chan_notes[k], NOTE_SLOT, "note of input %d", k + 1);
        memset(output_chan_notes[k], 0, NOTE_SLOT);
    }
    memset(input_chan_notes[7], 'n', NOTE_SLOT - 1);  // the longest note, 128 characters
}

std::string file_bytes_of(const char (*table)[ALPHA_SLOT], const char (*notes)[NOTE_SLOT])
{
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    EXPECT_EQ(write_alpha_file(file, table, notes), 1);
    fclose(file);
    std::string bytes(data, size);
    free(data);
    return bytes;
}

void load_bytes(const std::string& bytes, char (*table)[ALPHA_SLOT], char (*notes)[NOTE_SLOT])
{
    std::string copy = bytes;
    FILE* file = copy.empty() ? fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
    read_alpha_file(file, table, notes);
    fclose(file);
}

std::string slot_text(const char* slot, int size)
{
    return std::string(slot, size_t(size));
}

}  // namespace

TEST(LabelFile, HoldsLabelsThenWholeNoteSlotsAndLoadsIntoTheOtherSide)
{
    Session s;
    fill_image();
    input_chan_notes[3][100] = 'z';  // a byte past the terminator travels with its slot
    std::string bytes = file_bytes_of(input_alphas, input_chan_notes);
    ASSERT_EQ(bytes.size(), size_t(LABEL_FILE_SIZE));
    EXPECT_EQ(bytes.size(), 35072u);
    EXPECT_EQ(bytes.substr(0, 16), "IN 001  IN 002  ");
    EXPECT_EQ(bytes.substr(2040, 8), "IN 256  ");
    EXPECT_EQ(bytes.substr(2048, NOTE_SLOT), slot_text(input_chan_notes[0], NOTE_SLOT));
    EXPECT_EQ(bytes.substr(2048 + 3 * NOTE_SLOT, NOTE_SLOT), slot_text(input_chan_notes[3], NOTE_SLOT));
    EXPECT_EQ(bytes.substr(2048 + 255 * NOTE_SLOT), slot_text(input_chan_notes[255], NOTE_SLOT));

    load_bytes(bytes, output_alphas, output_chan_notes);
    for (int k = 0; k < CHANNELS; ++k) {
        EXPECT_EQ(slot_text(output_alphas[k], ALPHA_SLOT), slot_text(input_alphas[k], ALPHA_SLOT)) << k;
        EXPECT_EQ(slot_text(output_chan_notes[k], NOTE_SLOT), slot_text(input_chan_notes[k], NOTE_SLOT)) << k;
    }
}

// A label shorter than 8 characters, or holding a newline, must not shift the records after it.
TEST(LabelFile, ShortLabelsAndNewlinesKeepEveryRecordInPlace)
{
    Session s;
    fill_image();
    set_label(input_alphas, 4, "AB");
    set_label(input_alphas, 5, "X\nY   Z ");
    set_label(input_alphas, 6, "");
    std::string bytes = file_bytes_of(input_alphas, input_chan_notes);
    ASSERT_EQ(bytes.size(), 35072u);
    EXPECT_EQ(bytes.substr(32, 8), std::string("AB\0\0\0\0\0\0", 8));

    load_bytes(bytes, output_alphas, output_chan_notes);
    for (int k = 0; k < CHANNELS; ++k) {
        EXPECT_STREQ(output_alphas[k], input_alphas[k]) << k;
        EXPECT_STREQ(output_chan_notes[k], input_chan_notes[k]) << k;
    }
}

TEST(LabelFile, ShortFileReadsWhatIsThereAndKeepsEveryTerminator)
{
    struct Case {
        size_t length;
        int labels_read;       // whole labels taken from the file
        int partial_chars;     // characters of the next label, padded with blanks to 8
        int notes_bytes_read;  // bytes of the note area taken from the file
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {3, 0, 3, 0},
        {1000, 125, 0, 0},
        {2048, 256, 0, 0},
        {2048 + 10, 256, 0, 10},
        {2048 + 129 * 3 + 50, 256, 0, 129 * 3 + 50},
        {35071, 256, 0, 33023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Session s;
        fill_image();
        std::string full = file_bytes_of(input_alphas, input_chan_notes);
        // The note area of the file: every byte 'q', no terminator anywhere.
        std::string bytes = full.substr(0, 2048) + std::string(33024, 'q');
        bytes = bytes.substr(0, c.length);
        for (int k = 0; k < CHANNELS; ++k) {
            set_label(output_alphas, k, "old     ");
            memset(output_chan_notes[k], 0, NOTE_SLOT);
        }
        load_bytes(bytes, output_alphas, output_chan_notes);

        for (int k = 0; k < CHANNELS; ++k) {
            std::string want = k < c.labels_read ? label_of("IN ", k) : "old     ";
            if (k == c.labels_read && c.partial_chars > 0)
                want = label_of("IN ", k).substr(0, size_t(c.partial_chars)) +
                       std::string(size_t(8 - c.partial_chars), ' ');
            ASSERT_EQ(slot_text(output_alphas[k], ALPHA_SLOT), want + std::string(1, '\0')) << k;
        }
        for (int n = 0; n < CHANNELS; ++n) {
            for (int i = 0; i < NOTE_SLOT - 1; ++i) {
                int offset = n * NOTE_SLOT + i;
                uint8_t want = offset < c.notes_bytes_read ? 'q' : 0xFF;
                ASSERT_EQ(uint8_t(output_chan_notes[n][i]), want) << n << " " << i;
            }
            ASSERT_EQ(output_chan_notes[n][NOTE_SLOT - 1], 0) << n;
        }
    }
}

TEST(AlphaReport, PrintsHeadingTitleAndSixtyFourLinesOfFourLabels)
{
    Session s;
    fill_image();
    set_label(input_alphas, 2, "Short");
    bool screen_kept = false;
    s.run_function([&] {
        put_text_at(1, 1, WHITE, BLUE, "editor");
        std::string before = s.screen_snapshot();
        print_alphas(0);
        screen_kept = s.screen_snapshot() == before;  // the operator sees nothing of it
    });
    EXPECT_TRUE(screen_kept);
    std::string report = s.printer_text();

    ASSERT_EQ(report.substr(0, 4), "\n\r\n\r");
    EXPECT_EQ(report.substr(4, 28), std::string(15, ' ') + "V O R D A L\n\r");
    const std::string title = "                 User Report:  System Input Alpha Labels";
    size_t at = report.find(title);
    ASSERT_NE(at, std::string::npos);
    // The maker's lines: two ended by "\n\r", the telephone line by nothing of its own.
    std::string maker = report.substr(4, at - 4);
    ASSERT_GE(maker.size(), 4u);
    EXPECT_EQ(maker.substr(maker.size() - 4), "\n\r\n\r");
    size_t ends = 0;
    for (size_t p = maker.find("\n\r"); p != std::string::npos; p = maker.find("\n\r", p + 2))
        ++ends;
    EXPECT_EQ(ends, 4u);
    EXPECT_EQ(maker.find(std::string(15, ' ')), 0u);

    std::string body = report.substr(at + title.size());
    ASSERT_EQ(body.substr(0, 8), "\n\r\n\r\n\r\n\r");
    body = body.substr(8);
    EXPECT_EQ(body.substr(0, 78),
              " [001] IN 001          [002] IN 002    |   [003] Short        [004] IN 004  \n\r");
    ASSERT_EQ(body.size(), 81u * 64 - 3);  // the short label takes 3 characters less
    EXPECT_EQ(body.substr(body.size() - 81),
              " [253] IN 253          [254] IN 254    |   [255] IN 255          [256] IN 256  \n\r");
}

TEST(AlphaReport, OutputSideHasItsTitleAndLabels)
{
    Session s;
    fill_image();
    s.run_function([] { print_alphas(1); });
    std::string report = s.printer_text();
    EXPECT_NE(report.find("                 User Report:  System Output Alpha Labels\n\r\n\r\n\r\n\r"
                          " [001] OUT001          [002] OUT002    |   [003] OUT003  "),
              std::string::npos);
    EXPECT_EQ(report.find("Input"), std::string::npos);
}

// A printer that cannot be opened, or a command that fails, is named in a box instead of the
// report going nowhere; Esc closes the box and the screen comes back.
TEST(AlphaReport, PrinterFailureShowsTheSetting)
{
    const char* settings[] = {"/no/such/folder/prn", "|exit 3"};
    for (const char* setting : settings) {
        SCOPED_TRACE(setting);
        Session s;
        fill_image();
        setenv("DRAVIK7_PRN", setting, 1);
        std::string before;
        s.until_text("PRINTER ERROR")
            .check([&](Session& s) {
                std::string message = std::string(" DRAVIK7_PRN=") + setting;
                EXPECT_TRUE(s.screen_contains(message.substr(0, 32))) << s.screen_dump();
            })
            .key(KEY_ENTER)
            .check([](Session& s) { EXPECT_TRUE(s.screen_contains("PRINTER ERROR")); })
            .key(KEY_ESC);
        s.run_function([&] {
            put_text_at(1, 1, WHITE, BLUE, "editor");
            before = s.screen_snapshot();
            print_alphas(0);
        });
        EXPECT_EQ(s.screen_snapshot(), before);
    }
}

namespace {

// Runs the transmission of a side on an open port; the bytes it sent.
std::vector<uint8_t> transmit(Session& s, int inout)
{
    s.run_function([&] {
        setup_ports();
        s.clear_line_out();
        transmit_alphas(43, 17, inout);
    });
    return s.line_out();
}

void all_labels(const char* text)
{
    for (int k = 0; k < CHANNELS; ++k) {
        set_label(input_alphas, k, text);
        set_label(output_alphas, k, text);
    }
}

}  // namespace

TEST(AlphaMessage, ControlByteLabelsCheckByteAndEnd)
{
    struct Case {
        int inout;
        const char* first_label;
        uint8_t control, check;
    };
    const Case cases[] = {
        {0, "A       ", 0xFC, 33},  // 2,048 x 32 + 33 = 65,569: 33 modulo 256
        {1, "A       ", 0xFB, 33},
        {0, "        ", 0xFC, 0},
        {1, "ABCDEFGI", 0xFB, (32 * 2040 + 'A' + 'B' + 'C' + 'D' + 'E' + 'F' + 'G' + 'I') % 256 % 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_label);
        Session s;
        all_labels("        ");
        set_label(c.inout == 1 ? output_alphas : input_alphas, 0, c.first_label);
        std::vector<uint8_t> out = transmit(s, c.inout);
        ASSERT_EQ(out.size(), 2051u);
        EXPECT_EQ(out[0], c.control);
        EXPECT_EQ(std::string(out.begin() + 1, out.begin() + 9), c.first_label);
        EXPECT_EQ(std::string(out.begin() + 9, out.begin() + 2049), std::string(2040, ' '));
        EXPECT_EQ(out[2049], c.check);
        EXPECT_EQ(out[2050], 0xFF);
    }
}

TEST(AlphaMessage, AllLabelsAToHGiveCheckByteZero)
{
    Session s;
    all_labels("ABCDEFGH");
    std::vector<uint8_t> out = transmit(s, 0);
    EXPECT_EQ(out[2049], 0x00);
    set_label(input_alphas, 100, "ABCDEFGI");
    out = transmit(s, 0);
    EXPECT_EQ(out[2049], 0x01);
}

// A byte from 0x80 up would be a control byte inside the frame: it goes as a blank and the check
// byte sums what was sent; the table keeps its byte. NUL bytes go as stored.
TEST(AlphaMessage, HighBytesGoAsBlanksAndNulAsStored)
{
    Session s;
    all_labels("        ");
    memcpy(input_alphas[0],
           "\xC9\xFF"
           "AB\x80"
           "\0 C",
           8);
    std::vector<uint8_t> out = transmit(s, 0);
    ASSERT_EQ(out.size(), 2051u);
    const uint8_t want[8] = {' ', ' ', 'A', 'B', ' ', 0, ' ', 'C'};
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.begin() + 9), std::vector<uint8_t>(want, want + 8));
    for (size_t k = 1; k < 2049; ++k)
        EXPECT_LT(out[k], 0x80) << k;
    unsigned sum = 0;
    for (size_t k = 1; k < 2049; ++k)
        sum += out[k];
    EXPECT_EQ(out[2049], sum % 256 % 128);
    EXPECT_EQ(uint8_t(input_alphas[0][0]), 0xC9);
    EXPECT_EQ(uint8_t(input_alphas[0][4]), 0x80);
}

// The box while the labels go out: one block after label 10, one more after every 9 labels, 27
// at most; afterwards the screen is as it was, with the cursor where it stood.
TEST(AlphaMessage, ProgressBoxFillsItsTrackAndLeavesTheScreenAsItWas)
{
    Session s;
    all_labels("        ");
    std::string before;
    std::vector<std::pair<int, std::string>> tracks;  // labels sent, the track's cells
    std::string box_top, box_rows;
    s.run_function([&] {
        setup_ports();
        setmouse_TEXT();
        put_text_at(40, 16, WHITE, BLUE, "under the box ............................................");
        put_text_at(40, 19, WHITE, BLUE, "under the box ............................................");
        gotoxy(12, 7);
        setcursortype(CURSOR_UNDERLINE);
        before = s.screen_snapshot();
        s.clear_line_out();
        s.watch_line_out([&](const std::vector<uint8_t>& sent) {
            size_t n = sent.size() - 1;
            if (n == 0) {
                box_top = s.text(43, 17, 37);
                box_rows = s.text(43, 18, 37) + "|" + s.text(43, 19, 37) + "|" + s.text(43, 20, 37);
                EXPECT_TRUE(s.colours_are(43, 17, 5, LIGHTGRAY, BROWN));
                EXPECT_TRUE(s.colours_are(50, 17, 14, WHITE, BROWN));
                EXPECT_TRUE(s.colours_are(45, 19, 11, WHITE, BROWN));
                EXPECT_TRUE(s.colours_are(47, 18, 27, BLUE, LIGHTGRAY));
                EXPECT_EQ(s.cursor_shape(), CURSOR_HIDDEN);
                EXPECT_FALSE(s.pointer_visible());
            }
            // The first byte after a label shows the track as that label left it.
            if (n >= 9 && (n - 1) % 8 == 0)
                tracks.emplace_back(int((n - 1) / 8), s.text(47, 18, 28));
        });
        transmit_alphas(43, 17, 0);
        s.watch_line_out({});
    });
    EXPECT_EQ(box_top, "╔════[ SENDING ALPHAS ]═════════════╗");
    EXPECT_EQ(box_rows, "║ 0%▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒100% ║|"
                        "║ Please Wait <Transmitting Alphas> ║|"
                        "╚═══════════════════════════════════╝");
    ASSERT_EQ(tracks.size(), 256u);
    struct Step {
        int labels, blocks;
    };
    const Step steps[] = {{9, 0}, {10, 1}, {18, 1}, {19, 2}, {235, 26}, {244, 27}, {256, 27}};
    for (const Step& step : steps) {
        ASSERT_EQ(tracks[size_t(step.labels - 1)].first, step.labels);
        std::string track = tracks[size_t(step.labels - 1)].second;
        std::string want = harness::repeat("█", step.blocks) + harness::repeat("▒", 27 - step.blocks) + "1";
        EXPECT_EQ(track, want) << step.labels;
    }
    EXPECT_EQ(s.screen_snapshot(), before);
    EXPECT_EQ(s.cursor_x(), 12);
    EXPECT_EQ(s.cursor_y(), 7);
    EXPECT_EQ(s.cursor_shape(), CURSOR_UNDERLINE);
    EXPECT_TRUE(s.pointer_visible());
}
