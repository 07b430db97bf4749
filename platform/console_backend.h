// The pluggable presenter: what shows the cells on a real terminal and gathers its input.
// Nothing above platform/ uses this header; tests/harness and the benchmarks do.
#pragma once

namespace pc {

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Called at every input poll and before every wait: present if the screen changed, gather
    // input (push_key, mouse_report), waiting at most wait_ms (-1: as long as nothing is due) for
    // something to arrive.
    virtual void poll(int wait_ms) = 0;
    // Presents the screen if it changed, nothing else (while the program waits for a UART's
    // transmitter).
    virtual void present() {}
    // Restores the real terminal (idempotent).
    virtual void shutdown() {}
};
// nullptr: headless (the default under test).
void set_console_backend(ConsoleBackend* backend);

}  // namespace pc
