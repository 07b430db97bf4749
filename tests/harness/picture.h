// Pictures of the screen for tests: the screen as it should be, cell by cell, put together from
// the texts a screen's description gives, and compared with what the operator sees; and the rows
// that changed between two snapshots.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace harness {

class Picture {
public:
    Picture();
    // The UTF-8 text from (col, row) in fg on bg; only cells put here are compared.
    void put(int col, int row, int fg, int bg, const std::string& utf8);
    // Every cell put here, compared with the screen; the differences, one a line ("" when none).
    std::string differences(const Session& s) const;

private:
    std::array<std::array<Cell, 80>, 25> cells_;
    std::array<std::array<bool, 80>, 25> known_;
};

// The rows (1 to 25) whose cells differ between two Session::screen_snapshot() results of the
// whole screen.
std::vector<int> changed_rows(const std::string& before, const std::string& after);

// Every cell with its colours, and the cursor: two equal pictures mean nothing changed.
std::string picture_with_cursor(const Session& s);

}  // namespace harness
