// Placeholder until the I/O bus lands: no UART, no lines. Deleted routine by routine.
#include "platform/hardware.h"
#include "platform/line.h"
namespace pc {
void hardware_poll() {}
void hardware_wait_set(std::vector<int>&, int&) {}
void attach_line(int, std::unique_ptr<Line>) {}
Line* line_of(int) { return nullptr; }
}  // namespace pc
