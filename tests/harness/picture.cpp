/*
 * Holds an expected screen and compares it with the Session's. put() marks the cells it writes in
 * known_ and differences() skips the unmarked ones, so a test describes just the part it cares
 * about. The free functions work on snapshot strings instead.
 */
#include "harness/picture.h"

#include <sstream>

namespace harness {

Picture::Picture()
{
    for (auto& row : cells_)
        row.fill({' ', 7, 0});
    for (auto& row : known_)
        row.fill(false);
}

void Picture::put(int col, int row, int fg, int bg, const std::string& utf8)
{
    for (char ch : utf8_to_cp437(utf8)) {
        // Text past an edge is dropped, not wrapped: four characters put at column 79 fill 79 and
        // 80.
        if (col >= 1 && col <= 80 && row >= 1 && row <= 25) {
            cells_[size_t(row - 1)][size_t(col - 1)] = {uint8_t(ch), uint8_t(fg), uint8_t(bg)};
            known_[size_t(row - 1)][size_t(col - 1)] = true;
        }
        // Moves on for dropped characters too, so "abc" put at column 0 shows b in column 1.
        col++;
    }
}

std::string Picture::differences(const Session& s) const
{
    std::ostringstream out;
    for (int row = 1; row <= 25; row++)
        for (int col = 1; col <= 80; col++) {
            if (!known_[size_t(row - 1)][size_t(col - 1)])
                continue;
            Cell want = cells_[size_t(row - 1)][size_t(col - 1)];
            Cell got = s.cell(col, row);
            if (got.ch != want.ch || got.fg != want.fg || got.bg != want.bg)
                out << "(" << col << "," << row << ") want '" << cp437_to_utf8(want.ch) << "' "
                    << int(want.fg) << "/" << int(want.bg) << " got '" << cp437_to_utf8(got.ch) << "' "
                    << int(got.fg) << "/" << int(got.bg) << "\n";
        }
    return out.str();
}

std::vector<int> changed_rows(const std::string& before, const std::string& after)
{
    std::vector<int> rows;
    // Row 2 is bytes 160 to 319. Both strings must cover the whole screen, as compare throws when
    // a row starts past the end.
    for (int row = 1; row <= 25; row++)
        if (before.compare(size_t((row - 1) * 160), 160, after, size_t((row - 1) * 160), 160) != 0)
            rows.push_back(row);
    return rows;
}

std::string picture_with_cursor(const Session& s)
{
    return s.screen_snapshot() + "@" + std::to_string(s.cursor_x()) + "," + std::to_string(s.cursor_y());
}

}  // namespace harness
