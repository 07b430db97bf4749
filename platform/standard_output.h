// What the program has written to standard output, kept for tests.
// Nothing above platform/ uses this header; tests/harness does.
#pragma once

namespace pc {

// Everything the program has written to standard output (pc_printf) since the last reset.
const char* standard_output();

}  // namespace pc
