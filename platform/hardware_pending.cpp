// Placeholder until the I/O bus lands: no UART, no lines.
#include "platform/hardware.h"
#include "platform/line.h"
namespace pc {
void hardware_poll() {}
void hardware_wait_set(std::vector<int>&, int&) {}
}  // namespace pc
