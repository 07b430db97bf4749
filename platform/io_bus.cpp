// The I/O bus: port addresses to devices (an 8250 at each COM base, the 8259 at 0x20/0x21;
// anything else reads 0xFF), and the servicing that stands in for the hardware running on its own.
#include <vector>

#include "platform/clock_source.h"
#include "platform/console_internal.h"
#include "platform/hardware.h"
#include "platform/interrupt_delivery.h"
#include "platform/io_bus.h"
#include "platform/line_registry.h"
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
// The interrupt outputs, noted after every call that may change a UART's state (bit n-1: COMn),
// so that the many accesses that deliver nothing cost no look at the UARTs.
uint8_t asserting = 0;
bool moving = false;  // a line's receive or send is running (a line calling back finds no work)
long bytes_received = 0;

void note_output(int com) {
    const uint8_t bit = uint8_t(1u << (com - 1));
    asserting = uarts[com - 1].irq_asserted() ? uint8_t(asserting | bit) : uint8_t(asserting & ~bit);
}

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
        Uart8250& uart = uarts[com - 1];
        if (!uart.has_line()) continue;
        bool receive = com != hold_com && uart.receive_room() && !irq_handler_running(com_ports[com - 1].irq);
        // Most accesses come from a handler or find the transmitter idle: nothing to move then.
        if (!receive && !uart.transmitter_working()) continue;
        if (uart.service_line(receive)) {
            moved = true;
            ++bytes_received;
        }
        note_output(com);
    }
    return moved;
}

// Delivery has work only when the PIC would let a request through, which is rare among the
// accesses of a program (inside a handler its IRQ is in service).
void deliver() {
    if (the_pic.next_irq(irq_requests(), 0) >= 0) deliver_interrupts();
}

void service(int hold_com) {
    move_bytes(hold_com);
    deliver();
}

void lower_timeout(int64_t& timeout_us, int64_t us) {
    if (us >= 0 && (timeout_us < 0 || us < timeout_us)) timeout_us = us;
}

// The program polls for an empty transmitter: the screen is presented (a progress bar fills while
// a long message goes out; a box is up before a stalled line holds its first byte), a shutdown
// that a signal asked for runs (a send of minutes must not hold off a terminate), and the program
// sleeps until the shift register has finished its byte or the stalled line is tried again.
void wait_for_transmitter(const Uart8250& uart) {
    present_screen_only();
    run_pending_shutdown();
    int64_t due = uart.transmitter_wait_us();
    if (due > 0) clock_sleep_us(due);
}

}  // namespace

Pic8259& pic() { return the_pic; }

// COM1 and COM3 share IRQ 4, COM2 and COM4 IRQ 3.
uint8_t irq_requests() {
    static_assert(com_ports[0].irq == 4 && com_ports[2].irq == 4 && com_ports[1].irq == 3 &&
                  com_ports[3].irq == 3);
    return uint8_t((asserting & 0x05 ? 1u << 4 : 0u) | (asserting & 0x0A ? 1u << 3 : 0u));
}

void service_hardware() { service(0); }

void line_changed(int com, Line* line) {
    uarts[com - 1].connect(line);
    note_output(com);
}

void hardware_poll() {
    for (int com = 1; com <= 4; ++com) {
        if (!uarts[com - 1].has_line()) continue;
        uarts[com - 1].sample_modem_status();
        note_output(com);
    }
    deliver();
    for (int i = 0; i < POLL_BURST; ++i) {
        const uint8_t before = asserting;
        if (move_bytes(0)) {
            deliver();
            continue;
        }
        // No byte came, but time may have freed a transmitter: a cause raised now is delivered
        // now (one that was there already waits for what holds it back, as before).
        if (asserting & ~before) deliver();
        break;
    }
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
    asserting = 0;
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
    if (com == 0) return 0xFF;
    pc::Uart8250& uart = pc::uarts[com - 1];
    if (!uart.has_line() && pc::line_for_touch(com) == nullptr) return 0xFF;
    unsigned offset = port - pc::com_ports[com - 1].base;
    if (uart.polling_for_transmitter(offset)) pc::wait_for_transmitter(uart);
    pc::service(uart.is_receive_buffer(offset) ? com : 0);
    uint8_t value = uart.read(offset);
    pc::note_output(com);
    pc::deliver();
    return value;
}

void outportb(unsigned port, uint8_t value) {
    port &= 0xFFFF;
    if (port == pc::PIC_COMMAND || port == pc::PIC_DATA) {
        pc::service(0);
        pc::the_pic.write(port, value);
        pc::deliver();
        return;
    }
    int com = pc::com_at(port);
    if (com == 0) return;
    pc::Uart8250& uart = pc::uarts[com - 1];
    if (!uart.has_line() && pc::line_for_touch(com) == nullptr) return;
    pc::service(0);
    uart.write(port - pc::com_ports[com - 1].base, value);
    pc::note_output(com);
    pc::deliver();
}
