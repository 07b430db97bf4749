// Internal seam between the console half of the platform and the hardware half (I/O bus, UARTs,
// PIC, lines). The console calls these from every input poll and wait; nothing above platform/
// uses this header.
#pragma once
#include <cstdint>
#include <vector>

namespace pc {

class Line;

// Moves bytes between the lines and the UART models (a few per UART, each one through its receive
// interrupt when that is on; a UART whose byte has not been read takes no more), refreshes the
// modem status lines, and delivers pending interrupts when the interrupt flag is set and the IRQ
// is unmasked and not in service.
void hardware_poll();
// Bytes the UARTs have taken from their lines so far (a poll that moved some found work).
long hardware_bytes_received();
// A descriptor the wait watches for a line (the line hears what the wait saw).
struct WaitFd {
    int fd;
    Line* line;
};
// Adds the descriptors that the open lines wait on to fds, and lowers timeout_us (-1 = no limit)
// to the time until an in-process line (sim, loopback, scripted) next has something to deliver,
// a line is to be reopened, or 1 ms while a transmit byte waits for a stalled line. Lines whose
// UART cannot take a byte now are left out, so that a program not reading its port does not spin.
void hardware_wait_set(std::vector<WaitFd>& fds, int64_t& timeout_us);

}  // namespace pc

namespace pc {
// Puts back the settings that every open device line had when it was opened and removes the lock
// files taken for them; for a fatal signal (it makes only calls that are safe there).
void release_lines_at_crash();
// Back to power-on: no lines, UARTs and PIC reset, vectors cleared, interrupts enabled; the
// ports' settings are read again at the next touch. Tests call it between runs.
void reset_hardware();
}  // namespace pc
