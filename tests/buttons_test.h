// Shared by the pushbutton editor's tests: labels that tell every channel apart, the editor run
// on an open port, and readers for the cells, the header fields and the download.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "buttons/edbutens.h"
#include "channel_labels.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"

namespace buttons_test {

using channel_labels::input_label;
using channel_labels::output_label;

// PBnn of every template selects input nn, as at start-up; every output on template 01.
inline void identity_tables()
{
    for (int t = 0; t < TEMPLATES; t++)
        for (int b = 0; b < BUTTONS; b++)
            button_tables[t * BUTTONS + b] = uint8_t(b);
    std::memset(output_button_templates, 0, sizeof output_button_templates);
}

// The image as start-up leaves it, with those labels.
inline void start_up_image()
{
    channel_labels::name_channels();
    identity_tables();
}

// The editor as the main menu starts it, on an open port.
inline int run_editor(harness::Session& s)
{
    return s.run_function([] {
        setup_ports();
        setmouse_TEXT();
        edit_buttons();
    });
}

inline std::string number(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The label position of the cell in grid column c, row r.
inline int cell_col(int c)
{
    return 5 + 9 * c;
}
inline int cell_row(int r)
{
    return 5 + 3 * r;
}

// What the cell at label position (col, row) shows: "PBnn iii" over the label.
struct shown_cell {
    std::string head;   // "PB01 001"
    std::string label;  // 8 characters
};
inline shown_cell cell_at(const harness::Session& s, int col, int row)
{
    return {s.text(col, row - 1, 8), s.text(col, row, 8)};
}
// The cell of button b (0-63) of a page as it should be when it selects input.
inline shown_cell expected_cell(int b, int input)
{
    return {number("PB%02d", b + 1) + " " + number("%03d", input + 1), input_label(input)};
}
inline bool operator==(const shown_cell& a, const shown_cell& b)
{
    return a.head == b.head && a.label == b.label;
}
inline std::ostream& operator<<(std::ostream& out, const shown_cell& c)
{
    return out << "[" << c.head << "|" << c.label << "]";
}

// The header fields: output number, its label, the template number.
inline std::string header_output(const harness::Session& s)
{
    return s.text(22, 16, 3);
}
inline std::string header_label(const harness::Session& s)
{
    return s.text(29, 16, 8);
}
inline std::string header_template(const harness::Session& s)
{
    return s.text(52, 16, 2);
}

// The cursor is on the label position of grid column c, row r.
inline void expect_cursor_on(const harness::Session& s, int c, int r)
{
    EXPECT_EQ(s.cursor_x(), cell_col(c)) << s.screen_dump();
    EXPECT_EQ(s.cursor_y(), cell_row(r));
}

// A long message arrives over several passes, as it would at the line rate, so that the receive
// ring is drained between the pieces.
inline void feed(harness::Session& s, const std::vector<uint8_t>& bytes)
{
    const size_t piece = 1000;
    for (size_t at = 0; at < bytes.size(); at += piece)
        s.line_in(std::vector<uint8_t>(bytes.begin() + long(at),
                                       bytes.begin() + long(std::min(bytes.size(), at + piece))));
}

enum { DOWNLOAD_SIZE = 16387 };

// The download among the bytes sent (the heartbeat's requests and polls around it left out).
inline std::vector<uint8_t> download_sent(const harness::Session& s)
{
    std::vector<uint8_t> out = s.line_out();
    for (size_t k = 0; k < out.size(); k++)
        if (out[k] == 0xFD)
            return std::vector<uint8_t>(out.begin() + long(k),
                                        out.begin() + long(std::min(out.size(), k + DOWNLOAD_SIZE)));
    return {};
}

inline uint8_t button_of(int templ, int b)
{
    return button_tables[templ * BUTTONS + b];
}

}  // namespace buttons_test
