// Input from the outside: the keys and the mouse as the presenter or a test feeds them in.
// Nothing above platform/ uses this header; tests/harness and the benchmarks do.
#pragma once
#include <cstdint>

namespace pc {

void push_key(uint16_t bios_word);
int keys_waiting();
// The mouse as the terminal reports it: pixel position (clamped by the driver to its ranges)
// and the left button. A report beyond the 80 x 25 cells (a larger window) moves and presses
// nothing; a release there ends a press where the pointer is.
void mouse_report(int x_pixels, int y_pixels, bool left_down);
// Number of mouse state reads (function 3) so far.
long mouse_state_reads();

}  // namespace pc
