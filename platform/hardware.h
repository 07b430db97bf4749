// Internal seam between the console half of the platform and the hardware half (I/O bus, UARTs,
// PIC, lines). The console calls these from every input poll and wait; nothing above platform/
// uses this header.
#pragma once
#include <vector>

namespace pc {

// Moves bytes between the lines and the UART models (a few per UART, each one through its receive
// interrupt when that is on; a UART whose byte has not been read takes no more), refreshes the
// modem status lines, and delivers pending interrupts when the interrupt flag is set and the IRQ
// is unmasked and not in service.
void hardware_poll();
// Adds the descriptors that the open lines wait on to fds, and lowers timeout_ms (-1 = no limit)
// to the time until an in-process line (sim, loopback, scripted) next has something to deliver,
// or to 1 ms while a transmit byte waits for its line. Lines whose UART cannot take a byte now
// are left out, so that a program not reading its port does not spin.
void hardware_wait_set(std::vector<int>& fds, int& timeout_ms);

}  // namespace pc

namespace pc {
// Back to power-on: no lines, UARTs and PIC reset, vectors cleared, interrupts enabled; the
// ports' settings are read again at the next touch. Tests call it between runs.
void reset_hardware();
}  // namespace pc
