// The console back to power-on, between runs.
// Nothing above platform/ uses this header; tests/harness and the benchmarks do.
#pragma once

namespace pc {

// Puts the console state (cells, cursor, window, colours, key buffer, mouse) back to power-on.
void reset_console();

}  // namespace pc
