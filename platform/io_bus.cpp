// The I/O bus: port addresses to devices (an 8250 at each COM base, the 8259 at 0x20/0x21;
// anything else reads 0xFF), and the servicing that stands in for the hardware running on its own.
#include <vector>

#include "platform/backend.h"
#include "platform/console_internal.h"
#include "platform/hardware.h"
#include "platform/io_bus.h"
#include "platform/ports.h"
#include "platform/uart8250.h"

namespace pc {
namespace {

struct ComPort {
    unsigned base;
    int irq;
};
constexpr ComPort com_ports[4] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};
constexpr unsigned PIC_COMMAND = 0x20, PIC_DATA = 0x21;
// Bytes a console poll may move per UART: about the line rate of 19200 baud at the 5 ms slices of
// a pause, while a program that drains its ring still gets every byte as fast as it takes them.
constexpr int POLL_BURST = 8;

Uart8250 uarts[4];
Pic8259 the_pic;
bool moving = false;  // a line's receive or send is running (a line calling back finds no work)
long bytes_received = 0;

// COM number (1-4) whose UART decodes this address, or 0.
int com_at(unsigned port) {
    for (int i = 0; i < 4; ++i)
        if (port >= com_ports[i].base && port < com_ports[i].base + 8) return i + 1;
    return 0;
}

// Moves bytes for every UART that has a line, except that hold_com takes nothing from its line
// (its receive buffer is about to be read: a byte taken now would be read over and lost).
// Result: some UART took a byte.
bool move_bytes(int hold_com) {
    if (moving) return false;
    struct Moving {
        Moving() { moving = true; }
        ~Moving() { moving = false; }
    } guard;
    bool moved = false;
    for (int com = 1; com <= 4; ++com) {
        if (!line_of(com)) continue;
        bool receive = com != hold_com && !irq_handler_running(com_ports[com - 1].irq);
        if (uarts[com - 1].service_line(receive)) {
            moved = true;
            ++bytes_received;
        }
    }
    return moved;
}

void service(int hold_com) {
    move_bytes(hold_com);
    deliver_interrupts();
}

void lower_timeout(int64_t& timeout_us, int64_t us) {
    if (us >= 0 && (timeout_us < 0 || us < timeout_us)) timeout_us = us;
}

// The program polls for an empty transmitter: the screen is presented (a progress bar fills while
// a long message goes out) and the program sleeps until the shift register has finished its byte.
void wait_for_transmitter(const Uart8250& uart) {
    present_screen_only();
    int64_t due = uart.transmitter_busy_us();
    if (due > 0) clock_sleep_us(due);
}

}  // namespace

Pic8259& pic() { return the_pic; }

uint8_t irq_requests() {
    uint8_t lines = 0;
    for (int i = 0; i < 4; ++i)
        if (uarts[i].irq_asserted()) lines |= uint8_t(1u << com_ports[i].irq);
    return lines;
}

void service_hardware() { service(0); }

void line_changed(int com, Line* line) { uarts[com - 1].connect(line); }

void hardware_poll() {
    for (int com = 1; com <= 4; ++com)
        if (line_of(com)) uarts[com - 1].sample_modem_status();
    deliver_interrupts();
    for (int i = 0; i < POLL_BURST && move_bytes(0); ++i) deliver_interrupts();
}

long hardware_bytes_received() { return bytes_received; }

void hardware_wait_set(std::vector<WaitFd>& fds, int64_t& timeout_us) {
    for (int com = 1; com <= 4; ++com) {
        Line* line = line_of(com);
        if (!line) continue;
        const Uart8250& uart = uarts[com - 1];
        if (uart.transmit_stalled()) lower_timeout(timeout_us, 1000);
        lower_timeout(timeout_us, uart.transmit_due_us());
        // A UART still holding a byte takes nothing more: waking for its line would only spin.
        if (!uart.receive_room()) continue;
        // Nor does one whose line's pace lets nothing in yet: wake when it does.
        if (uart.receive_due_us() > 0) {
            lower_timeout(timeout_us, uart.receive_wake_us());
            continue;
        }
        if (int fd = line->wait_fd(); fd >= 0) fds.push_back(WaitFd{fd, line});
        int ms = line->next_event_ms();
        if (ms >= 0) lower_timeout(timeout_us, int64_t(ms) * 1000);
    }
}

void reset_hardware() {
    reset_lines();
    for (Uart8250& uart : uarts) uart.reset();
    the_pic.reset();
    reset_interrupts();
}

}  // namespace pc

uint8_t inportb(unsigned port) {
    port &= 0xFFFF;
    if (port == pc::PIC_COMMAND || port == pc::PIC_DATA) {
        pc::service(0);
        return pc::the_pic.read(port, pc::irq_requests());
    }
    int com = pc::com_at(port);
    if (com == 0 || pc::line_for_touch(com) == nullptr) return 0xFF;
    pc::Uart8250& uart = pc::uarts[com - 1];
    unsigned offset = port - pc::com_ports[com - 1].base;
    if (uart.polling_for_transmitter(offset)) pc::wait_for_transmitter(uart);
    pc::service(uart.is_receive_buffer(offset) ? com : 0);
    uint8_t value = uart.read(offset);
    pc::deliver_interrupts();
    return value;
}

void outportb(unsigned port, uint8_t value) {
    port &= 0xFFFF;
    if (port == pc::PIC_COMMAND || port == pc::PIC_DATA) {
        pc::service(0);
        pc::the_pic.write(port, value);
        pc::deliver_interrupts();
        return;
    }
    int com = pc::com_at(port);
    if (com == 0 || pc::line_for_touch(com) == nullptr) return;
    pc::service(0);
    pc::uarts[com - 1].write(port - pc::com_ports[com - 1].base, value);
    pc::deliver_interrupts();
}
