// Placeholder until the I/O bus lands: no UART, no lines. Deleted routine by routine.
#include "platform/hardware.h"
#include "platform/line.h"
#include "platform/line_open.h"
namespace pc {
void hardware_poll() {}
void hardware_wait_set(std::vector<int>&, int&) {}
void attach_line(int, std::unique_ptr<Line>) {}
Line* line_of(int) { return nullptr; }
}  // namespace pc
// Until the bus lands no UART answers: every port reads 0xFF.
#include "platform/ports.h"
uint8_t inportb(unsigned) { return 0xFF; }
void outportb(unsigned, uint8_t) {}
static interrupt_handler pending_vectors[256];
interrupt_handler getvect(int v) { return pending_vectors[v & 0xFF]; }
void setvect(int v, interrupt_handler h) { pending_vectors[v & 0xFF] = h; }
void disable() {}
void enable() {}
namespace pc {
void reset_hardware() {}
std::unique_ptr<Line> open_configured_line(int) { return nullptr; }
}  // namespace pc
