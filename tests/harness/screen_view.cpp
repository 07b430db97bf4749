// What the operator sees: cells, texts, the cursor and pointer, and the screen dump that every
// failure prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "harness/harness.h"
#include "platform/screen_cells.h"

namespace harness {
namespace {

// Columns and rows count from 1, as on the operator's screen, so a zero coordinate is already off
// it.
bool on_screen(int col, int row)
{
    return col >= 1 && col <= pc::SCREEN_COLS && row >= 1 && row <= pc::SCREEN_ROWS;
}

// The cells lie row after row in one flat array: with 80 columns, (3, 2) is index 1 * 80 + 2 = 82.
// The coordinates are not checked here, so callers keep them on the screen.
const pc::ScreenCell& raw_cell(int col, int row)
{
    return pc::screen_cells()[(row - 1) * pc::SCREEN_COLS + (col - 1)];
}

}  // namespace

// An off-screen cell records a failure but still returns a blank, so the test goes on to its other
// findings.
Cell screen_cell(int col, int row)
{
    if (!on_screen(col, row)) {
        ADD_FAILURE() << "cell (" << col << ", " << row << ") is off the screen";
        return {' ', 0, 0};
    }
    const pc::ScreenCell& c = raw_cell(col, row);
    // The low four attribute bits are the foreground and the next three the background; the top
    // bit is dropped. Both 0x1E and 0x9E therefore give 14 on 1.
    return {c.ch, uint8_t(c.attr & 0x0F), uint8_t((c.attr >> 4) & 0x07)};
}

// The length counts cells, not UTF-8 bytes. Only the start must be on the screen; the text stops
// quietly at the right edge, so ten cells from column 75 come back as six.
std::string screen_text(int col, int row, int len)
{
    std::string out;
    if (!on_screen(col, row)) {
        ADD_FAILURE() << "text at (" << col << ", " << row << ") is off the screen";
        return out;
    }
    for (int c = col; c < col + len && c <= pc::SCREEN_COLS; ++c)
        out += cp437_to_utf8(raw_cell(c, row).ch);
    return out;
}

Cell Session::cell(int col, int row) const
{
    return screen_cell(col, row);
}

std::string Session::text(int col, int row, int len) const
{
    return screen_text(col, row, len);
}

std::string Session::row_text(int row) const
{
    return text(1, row, pc::SCREEN_COLS);
}

// Code points are compared rather than bytes, so an index in the line is also a column. The
// topmost, then leftmost match wins, and a text that runs over a row's end is not found. An empty
// text would match at once at (1, 1), so it counts as not found.
std::pair<int, int> Session::find_text(const std::string& wanted) const
{
    const std::vector<char32_t> points = utf8_code_points(wanted);
    if (points.empty())
        return {0, 0};
    for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
        const std::vector<char32_t> line = utf8_code_points(row_text(row));
        // The sum stays on the left because line.size() - points.size() would wrap round for a
        // text longer than the row.
        for (size_t col = 0; col + points.size() <= line.size(); ++col)
            if (std::equal(points.begin(), points.end(), line.begin() + long(col)))
                return {int(col) + 1, row};
    }
    return {0, 0};
}

bool Session::screen_contains(const std::string& wanted) const
{
    return find_text(wanted).first != 0;
}

bool Session::colours_are(int col, int row, int len, int fg, int bg) const
{
    for (int c = col; c < col + len; ++c) {
        Cell got = cell(c, row);
        if (got.fg != fg || got.bg != bg)
            return false;
    }
    return true;
}

// Two bytes a cell, the character and then its colours, so a whole screen of 80 by 25 takes 4000
// bytes. White space counts like any other character, and 14 on 1 is stored as 0x1E.
std::string Session::screen_snapshot(int first_row, int last_row) const
{
    std::string out;
    for (int row = first_row; row <= last_row; ++row)
        for (int col = 1; col <= pc::SCREEN_COLS; ++col) {
            Cell c = cell(col, row);
            out += char(c.ch);
            out += char(c.fg | c.bg << 4);
        }
    return out;
}

// The text block shows each row between bars; the colour block lists each row's runs of equal
// colours as first-last:fg/bg (decimal, the PC colour numbers).
std::string Session::screen_dump() const
{
    std::ostringstream out;
    out << "Screen (cursor at " << cursor_x() << "," << cursor_y()
        << (pc::cursor_shape() == 0 ? " hidden" : " shown") << "; pointer at " << pointer_column() << ","
        << pointer_row() << (pointer_visible() ? " shown" : " hidden") << "):\n";
    out << "   |         1         2         3         4         5         6         7         8|\n";
    out << "   |12345678901234567890123456789012345678901234567890123456789012345678901234567890|\n";
    char number[8];
    for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
        std::snprintf(number, sizeof number, "%2d ", row);
        out << number << "|" << row_text(row) << "|\n";
    }
    out << "Colours (columns:fg/bg):\n";
    for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
        std::snprintf(number, sizeof number, "%2d", row);
        out << number;
        int first = 1;
        // Going one column past the edge closes the last run as well; the column test in front
        // keeps raw_cell() from being asked for that extra column.
        for (int col = 2; col <= pc::SCREEN_COLS + 1; ++col) {
            if (col <= pc::SCREEN_COLS && raw_cell(col, row).attr == raw_cell(first, row).attr)
                continue;
            Cell c = cell(first, row);
            out << " " << first << "-" << col - 1 << ":" << int(c.fg) << "/" << int(c.bg);
            first = col;
        }
        out << "\n";
    }
    return out.str();
}

int Session::cursor_x() const
{
    return pc::cursor_column();
}

int Session::cursor_y() const
{
    return pc::cursor_row();
}

int Session::cursor_shape() const
{
    return pc::cursor_shape();
}

bool Session::pointer_visible() const
{
    return pc::pointer_shown();
}

int Session::pointer_column() const
{
    // A cell is 8 pixels wide and high: pixels 0 to 7 are column 1, and pixel 8 begins column 2.
    return pc::pointer_x() / 8 + 1;
}

int Session::pointer_row() const
{
    return pc::pointer_y() / 8 + 1;
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int count)
{
    std::string out;
    for (int k = 0; k < count; ++k)
        out += piece;
    return out;
}

}  // namespace harness
