// How pc_exit ends the program: an exception that unwinds to pc_run or the harness.
// Nothing above platform/ uses this header; tests/harness does.
#pragma once

namespace pc {

// The exception pc_exit throws to unwind to pc_run or the harness.
struct ProgramExit {
    int code;
};

}  // namespace pc
