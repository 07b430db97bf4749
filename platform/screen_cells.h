// The console's 80 x 25 cells as the presenter and the harness read them, with the cursor and the
// mouse pointer.
// Nothing above platform/ uses this header; tests/harness and the benchmarks do.
#pragma once
#include <cstdint>

namespace pc {

enum { SCREEN_COLS = 80, SCREEN_ROWS = 25 };

struct ScreenCell {
    uint8_t ch;    // code page 437
    uint8_t attr;  // foreground low nibble, background bits 4-6
};

// The 80 x 25 cells, row by row.
const ScreenCell* screen_cells();
// Increases with every change of a cell, the cursor or its shape.
uint64_t screen_generation();
// The rows (bit y - 1 for row y) with a cell written since the last call; the presenter's, so
// that it compares only those with what it shows.
uint32_t take_rows_written();
int cursor_column();  // absolute, 1-based
int cursor_row();
int cursor_shape();    // 0 hidden, 2 underline
bool pointer_shown();  // mouse pointer visible (show count > 0)
int pointer_x();       // pixels
int pointer_y();
bool pointer_left_down();  // the left button as the driver has it, queued changes included

}  // namespace pc
