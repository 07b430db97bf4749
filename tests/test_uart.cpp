// The PC serial hardware as a program sees it through inportb/outportb: the 8250 at the COM bases,
// the 8259, the vector table and the interrupt flag, with a recording line behind COM2.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "harness/fake_clock.h"
#include "platform/clock_source.h"
#include "platform/console_backend.h"
#include "platform/hardware.h"
#include "platform/ports.h"
#include "test_uart_line.h"

using namespace uart_test;

namespace {

constexpr unsigned COM2 = 0x2F8;
enum { RBR = 0, IER = 1, IIR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7 };

uint8_t reg(unsigned r)
{
    return inportb(COM2 + r);
}
void set(unsigned r, uint8_t v)
{
    outportb(COM2 + r, v);
}

void program_line(uint16_t divisor, uint8_t lcr)
{
    set(LCR, 0x80);
    set(RBR, uint8_t(divisor & 0xFF));
    set(IER, uint8_t(divisor >> 8));
    set(LCR, lcr);
}

// A handler for IRQ 3 that takes every received byte and acknowledges the interrupt, counting
// its runs; eoi = false leaves the IRQ in service.
std::vector<uint8_t> taken;
int runs = 0;
bool send_eoi = true;
void com2_handler()
{
    ++runs;
    while ((reg(IIR) & 0x06) == 0x04)
        taken.push_back(reg(RBR));
    if (send_eoi)
        outportb(0x20, 0x20);
}

class Uart : public ::testing::Test {
protected:
    void SetUp() override
    {
        line = fresh_hardware_with_line(2);
        taken.clear();
        runs = 0;
        send_eoi = true;
    }
    void TearDown() override { pc::reset_hardware(); }

    // The UART raising receive interrupts on IRQ 3 into com2_handler.
    void open_receive_interrupts()
    {
        setvect(0x0B, com2_handler);
        set(IER, 0x01);
        set(MCR, 0x0B);
        outportb(0x21, inportb(0x21) & 0xF7);
    }

    std::shared_ptr<LineRecord> line;
};

TEST_F(Uart, AddressesWithoutADeviceReadFF)
{
    for (unsigned port : {0x100u, 0x3F8u, 0x3FEu, 0x2E8u, 0x3E8u, 0x2F0u, 0x300u}) {
        EXPECT_EQ(inportb(port), 0xFF) << std::hex << port;
        outportb(port, 0x00);  // goes nowhere
        EXPECT_EQ(inportb(port), 0xFF) << std::hex << port;
    }
    // COM2 answers: its scratch register keeps what is written.
    set(SCR, 0x5A);
    EXPECT_EQ(reg(SCR), 0x5A);
}

TEST_F(Uart, DivisorAndLineControlSetTheLineWhenTheLatchCloses)
{
    struct Case {
        uint16_t divisor;
        uint8_t lcr;
        LineRecord::Format format;
    };
    const Case cases[] = {
        {6, 0x03, {19200, 8, 'N', 1}}, {0x180, 0x1E, {300, 7, 'E', 2}}, {1, 0x0B, {115200, 8, 'O', 1}},
        {3, 0x00, {38400, 5, 'N', 1}}, {12, 0x29, {9600, 6, 'M', 1}},   {2, 0x3B, {57600, 8, 'S', 1}},
    };
    for (const Case& c : cases) {
        line->formats.clear();
        program_line(c.divisor, c.lcr);
        ASSERT_EQ(line->formats.size(), 1u) << c.divisor;
        EXPECT_EQ(line->formats[0], c.format) << c.divisor;
        EXPECT_EQ(reg(LCR), c.lcr);
    }
    // The divisor bytes read back under DLAB; nothing went out as data.
    set(LCR, 0x83);
    EXPECT_EQ(reg(RBR), 0x02);
    EXPECT_EQ(reg(IER), 0x00);
    EXPECT_TRUE(line->sent.empty());
    // Setting the same format again does not disturb the line.
    line->formats.clear();
    set(LCR, 0x3B);
    EXPECT_TRUE(line->formats.empty());
}

TEST_F(Uart, ModemControlDrivesDtrAndRtsExceptInLoopback)
{
    line->controls.clear();
    set(MCR, 0x01);
    set(MCR, 0x03);
    set(MCR, 0x13);  // loopback: the outputs are held off
    set(MCR, 0x0B);
    set(MCR, 0x00);
    std::vector<std::pair<bool, bool>> expected{
        {true, false}, {true, true}, {false, false}, {true, true}, {false, false}};
    EXPECT_EQ(line->controls, expected);
}

TEST_F(Uart, LoopbackEchoesBytesAndOutputsAndReportsOverrun)
{
    set(MCR, 0x10 | 0x08);  // loopback with OUT2 only: carrier detect alone
    EXPECT_EQ(reg(MSR) & 0xF0, 0x80);
    set(MCR, 0x10 | 0x0F);
    EXPECT_EQ(reg(MSR) & 0xF0, 0xF0);

    set(RBR, 'a');
    EXPECT_EQ(reg(LSR) & 0x01, 0x01);
    EXPECT_EQ(reg(RBR), 'a');
    EXPECT_EQ(reg(LSR) & 0x01, 0x00);

    set(RBR, 'b');
    set(RBR, 'c');  // before 'b' was read
    EXPECT_EQ(reg(LSR) & 0x03, 0x03);
    EXPECT_EQ(reg(LSR) & 0x02, 0x00) << "reading the status clears the error";
    EXPECT_EQ(reg(RBR), 'c');
    EXPECT_TRUE(line->sent.empty()) << "loopback sends nothing to the line";
}

TEST_F(Uart, ModemStatusFollowsTheLineWithDeltaBits)
{
    EXPECT_EQ(reg(MSR), 0xB0);                        // CTS, DSR, DCD; no change yet
    line->modem_status = pc::LINE_CTS | pc::LINE_RI;  // DSR and DCD drop, RI rises
    EXPECT_EQ(reg(MSR), 0x50 | 0x02 | 0x08);
    EXPECT_EQ(reg(MSR), 0x50) << "reading clears the deltas";
    line->modem_status = pc::LINE_CTS;  // RI falls: trailing edge
    EXPECT_EQ(reg(MSR), 0x10 | 0x04);
    line->modem_status = 0;
    pc::hardware_poll();  // a change seen by the poll is kept for the next read
    line->modem_status = pc::LINE_CTS;
    EXPECT_EQ(reg(MSR), 0x10 | 0x01);
}

TEST_F(Uart, BytesWaitInTheLineUntilTheReceiveBufferIsRead)
{
    line->queue({1, 2, 3, 4, 5});
    for (int i = 0; i < 20; ++i)
        pc::hardware_poll();
    EXPECT_EQ(line->to_receive.size(), 4u) << "the UART holds one byte";
    std::vector<uint8_t> got;
    while (reg(LSR) & 0x01)
        got.push_back(reg(RBR));
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(reg(LSR) & 0x1E, 0) << "no overrun";
}

TEST_F(Uart, LineErrorsShowWithTheirByteUntilTheStatusIsRead)
{
    line->queue({0x41}, pc::LINE_PARITY);
    line->queue({0x00}, pc::LINE_BREAK | pc::LINE_FRAMING);
    EXPECT_EQ(reg(LSR), 0x60 | 0x01 | 0x04);
    EXPECT_EQ(reg(RBR), 0x41);
    EXPECT_EQ(reg(LSR), 0x60 | 0x01 | 0x10 | 0x08);
    EXPECT_EQ(reg(RBR), 0x00);
    EXPECT_EQ(reg(LSR), 0x60);
}

TEST_F(Uart, InterruptIdentificationByPriority)
{
    EXPECT_EQ(reg(IIR), 0x01);
    set(IER, 0x02);  // transmitter interrupt with the register empty: raised at once
    EXPECT_EQ(reg(IIR), 0x02);
    EXPECT_EQ(reg(IIR), 0x01) << "reading the cause acknowledges it";
    set(RBR, 'x');
    EXPECT_EQ(reg(IIR), 0x02) << "the byte went out: empty again";

    line->queue({7}, pc::LINE_OVERRUN);
    set(IER, 0x0F);
    EXPECT_EQ(reg(IIR), 0x06);  // line status first
    reg(LSR);
    EXPECT_EQ(reg(IIR), 0x04);  // then the data
    reg(RBR);
    EXPECT_EQ(reg(IIR), 0x01);
    line->modem_status = 0;
    pc::hardware_poll();
    EXPECT_EQ(reg(IIR), 0x00);  // modem status last
    reg(MSR);
    EXPECT_EQ(reg(IIR), 0x01);
}

TEST_F(Uart, ReceiveInterruptRunsOnlyWhenEnabledUnmaskedAndNotInService)
{
    line->queue({10, 11, 12});
    open_receive_interrupts();
    run_line_dry(*line);
    EXPECT_EQ(taken, (std::vector<uint8_t>{10, 11, 12}));
    EXPECT_EQ(runs, 3) << "one interrupt per byte as it arrives";

    // Interrupt flag clear: the byte waits in the UART, the rest in the line.
    taken.clear();
    disable();
    line->queue({20, 21});
    for (int i = 0; i < 10; ++i)
        pc::hardware_poll();
    EXPECT_TRUE(taken.empty());
    enable();
    run_line_dry(*line);
    EXPECT_EQ(taken, (std::vector<uint8_t>{20, 21}));

    // Masked at the PIC.
    taken.clear();
    outportb(0x21, inportb(0x21) | 0x08);
    line->queue({30});
    for (int i = 0; i < 10; ++i)
        pc::hardware_poll();
    EXPECT_TRUE(taken.empty());
    outportb(0x21, inportb(0x21) & 0xF7);
    EXPECT_EQ(taken, (std::vector<uint8_t>{30}));

    // OUT2 off: the UART's interrupt does not reach the bus.
    taken.clear();
    set(MCR, 0x03);
    line->queue({40});
    for (int i = 0; i < 10; ++i)
        pc::hardware_poll();
    EXPECT_TRUE(taken.empty());
    set(MCR, 0x0B);
    EXPECT_EQ(taken, (std::vector<uint8_t>{40}));
}

TEST_F(Uart, WithoutEndOfInterruptTheIrqStaysInService)
{
    send_eoi = false;
    line->queue({1, 2});
    open_receive_interrupts();
    run_line_dry(*line);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(taken, (std::vector<uint8_t>{1}));
    outportb(0x20, 0x0B);  // read the in-service register
    EXPECT_EQ(inportb(0x20), 0x08);
    send_eoi = true;
    outportb(0x20, 0x20);  // the end of interrupt lets the waiting byte in
    EXPECT_EQ(taken, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(inportb(0x20), 0x00);
}

// COM1 on IRQ 4 and COM2 on IRQ 3, each handler enabling interrupts at once as the serial
// library's does: IRQ 3 may interrupt the IRQ 4 handler, never the other way round.
std::vector<std::string> order;
LineRecord* com1_line;
LineRecord* com2_line;
void nesting_handler(unsigned base, const char* name)
{
    order.push_back(std::string(name) + "+");
    enable();
    while ((inportb(base + IIR) & 0x06) == 0x04)
        inportb(base + RBR);
    for (int i = 0; i < 3; ++i)
        inportb(base + LSR);  // time for the other port to be heard
    order.push_back(std::string(name) + "-");
    outportb(0x20, 0x20);
}
void com1_nesting()
{
    nesting_handler(0x3F8, "com1");
}
void com2_nesting()
{
    nesting_handler(COM2, "com2");
}

TEST_F(Uart, AHigherPriorityIrqInterruptsALowerOneOnly)
{
    auto com1 = std::make_shared<LineRecord>();
    pc::attach_line(1, std::make_unique<RecordingLine>(com1));
    com1_line = com1.get();
    setvect(0x0C, com1_nesting);
    setvect(0x0B, com2_nesting);
    for (unsigned base : {0x3F8u, COM2}) {
        outportb(base + IER, 0x01);
        outportb(base + MCR, 0x0B);
    }
    outportb(0x21, 0xA0);  // IRQ 3 and 4 unmasked

    order.clear();
    com1->queue({1});
    pc::hardware_poll();  // COM1's byte is in; its handler runs
    ASSERT_EQ(order.size(), 2u);
    order.clear();
    disable();
    com1->queue({2});
    pc::hardware_poll();
    line->queue({3});
    pc::hardware_poll();
    // Both pending: IRQ 3 first and whole, then IRQ 4.
    enable();
    EXPECT_EQ(order, (std::vector<std::string>{"com2+", "com2-", "com1+", "com1-"}));

    order.clear();
    // COM2's byte arrives while the IRQ 4 handler runs: it is served at once, inside.
    com2_line = line.get();
    setvect(0x0C, [] {
        order.push_back("com1+");
        enable();
        inportb(0x3F8 + RBR);
        com2_line->queue({4});
        for (int i = 0; i < 3; ++i)
            inportb(0x3F8 + LSR);
        order.push_back("com1-");
        outportb(0x20, 0x20);
    });
    com1->queue({5});
    pc::hardware_poll();
    EXPECT_EQ(order, (std::vector<std::string>{"com1+", "com2+", "com2-", "com1-"}));

    // And the other way: COM1's byte waits until the IRQ 3 handler has ended.
    order.clear();
    setvect(0x0C, com1_nesting);
    setvect(0x0B, [] {
        order.push_back("com2+");
        enable();
        inportb(COM2 + RBR);
        com1_line->queue({6});
        for (int i = 0; i < 3; ++i)
            inportb(COM2 + LSR);
        order.push_back("com2-");
        outportb(0x20, 0x20);
    });
    line->queue({7});
    pc::hardware_poll();
    EXPECT_EQ(order, (std::vector<std::string>{"com2+", "com2-", "com1+", "com1-"}));
}

TEST_F(Uart, AHandlerThatNeverClearsItsCauseDoesNotHangTheProgram)
{
    setvect(0x0B, [] {
        ++runs;
        outportb(0x20, 0x20);
    });
    line->queue({1});
    set(IER, 0x01);
    set(MCR, 0x0B);
    outportb(0x21, 0xB0);
    int before = runs;
    pc::hardware_poll();
    EXPECT_LE(runs - before, 2);
}

TEST_F(Uart, UnwindingThroughAHandlerLeavesTheMachineUsable)
{
    setvect(0x0B, [] { throw 1; });
    line->queue({1});
    set(IER, 0x01);
    set(MCR, 0x0B);
    EXPECT_THROW(outportb(0x21, 0xB0), int);
    // The flag is back on and the IRQ is free to run again once its end of interrupt comes.
    setvect(0x0B, com2_handler);
    outportb(0x20, 0x20);
    EXPECT_EQ(taken, std::vector<uint8_t>{1});
    line->queue({2});
    run_line_dry(*line);
    EXPECT_EQ(taken, (std::vector<uint8_t>{1, 2}));
}

TEST_F(Uart, TransmitHoldsAByteWhileTheLineIsStalledThenDropsIt)
{
    set(RBR, 'a');
    EXPECT_EQ(line->sent, (std::vector<uint8_t>{'a'}));
    EXPECT_EQ(reg(LSR) & 0x60, 0x60);

    line->accepting = false;
    set(RBR, 'b');
    EXPECT_EQ(reg(LSR) & 0x20, 0x00) << "held while the line cannot take it";
    line->accepting = true;
    EXPECT_EQ(reg(LSR) & 0x20, 0x20);
    EXPECT_EQ(line->sent, (std::vector<uint8_t>{'a', 'b'}));

    // A line that never takes it: polling for "empty" ends (after about two seconds), the byte is
    // dropped, and the following bytes go at once while the line stays stalled.
    line->accepting = false;
    set(RBR, 'c');
    while ((reg(LSR) & 0x20) == 0) {
    }
    set(RBR, 'd');
    EXPECT_EQ(reg(LSR) & 0x20, 0x20);
    line->accepting = true;
    set(RBR, 'e');
    EXPECT_EQ(line->sent, (std::vector<uint8_t>{'a', 'b', 'e'}));
}

TEST_F(Uart, WaitSetHasTheLinesThatCanDeliver)
{
    line->fd = 42;
    line->next_event = 7;
    std::vector<pc::WaitFd> fds;
    int64_t timeout = 100000;
    pc::hardware_wait_set(fds, timeout);
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_EQ(fds[0].fd, 42);
    EXPECT_EQ(timeout, 7000);

    // A UART still holding a byte takes nothing more from its line: no reason to wake.
    line->queue({1});
    pc::hardware_poll();
    fds.clear();
    timeout = -1;
    pc::hardware_wait_set(fds, timeout);
    EXPECT_TRUE(fds.empty());
    EXPECT_EQ(timeout, -1);
}

TEST_F(Uart, AttachedLinesDecideAndResetBringsBackPowerOn)
{
    setvect(0x0B, com2_handler);
    outportb(0x21, 0x00);
    set(MCR, 0x03);
    program_line(6, 0x03);
    disable();

    // A new line gets the speed, format and outputs the UART has now.
    auto second = std::make_shared<LineRecord>();
    pc::attach_line(2, std::make_unique<RecordingLine>(second));
    EXPECT_EQ(pc::line_of(2) != nullptr, true);
    ASSERT_EQ(second->formats.size(), 1u);
    EXPECT_EQ(second->formats[0], (LineRecord::Format{19200, 8, 'N', 1}));
    EXPECT_EQ(second->controls, (std::vector<std::pair<bool, bool>>{{true, true}}));

    pc::attach_line(2, nullptr);
    EXPECT_EQ(reg(SCR), 0xFF) << "no UART without a line";

    pc::reset_hardware();
    EXPECT_EQ(getvect(0x0B), nullptr);
    EXPECT_EQ(inportb(0x21), 0xB8);
    EXPECT_EQ(pc::line_of(2), nullptr);
    // The interrupt flag is set again: an unmasked request is taken.
    pc::attach_line(2, std::make_unique<RecordingLine>(line));
    EXPECT_EQ(reg(LCR), 0x00);
    EXPECT_EQ(reg(LSR), 0x60);
    line->queue({9});
    open_receive_interrupts();
    run_line_dry(*line);
    EXPECT_EQ(taken, std::vector<uint8_t>{9});
}

TEST_F(Uart, APortWithoutAnAttachedLineOpensItsSettingAtTheFirstTouch)
{
    pc::reset_hardware();
    const char* saved = getenv("DRAVIK7_COM4");
    setenv("DRAVIK7_COM4", "/nonexistent/dravik7-test-device", 1);
    EXPECT_EQ(inportb(0x2E8 + SCR), 0xFF) << "a device that cannot be opened: no UART";
    EXPECT_EQ(pc::line_of(4), nullptr);
    if (saved)
        setenv("DRAVIK7_COM4", saved, 1);
    else
        unsetenv("DRAVIK7_COM4");
}

}  // namespace

// The line's pace, on the fake clock: characters take their time at the programmed rate and
// format, the screen is presented while the program waits for the transmitter, and a line that
// delivers in bursts is let in no faster than its rate.
class Pace : public Uart {
protected:
    void SetUp() override
    {
        Uart::SetUp();
        pc::set_clock_source(&clock);
    }
    void TearDown() override
    {
        pc::set_console_backend(nullptr);
        pc::set_clock_source(nullptr);
        Uart::TearDown();
    }
    // Sends the bytes as putc_com does: waits for the holding register, then writes.
    void send(int count)
    {
        for (int i = 0; i < count; ++i) {
            while ((reg(LSR) & 0x20) == 0) {
            }
            set(RBR, uint8_t(i));
        }
    }
    int64_t elapsed_us() { return clock.now_us() - start_us; }
    harness::FakeClock clock;
    int64_t start_us = clock.now_us();
};

TEST_F(Pace, EachCharacterTakesItsTimeAtTheRateAndFormat)
{
    struct Case {
        uint16_t divisor;
        uint8_t lcr;
        int64_t character_us;
    };
    const Case cases[] = {
        {6, 0x03, 520},       // 19200 8N1: 10 bits
        {12, 0x1E, 1145},     // 9600 7E2: 11 bits
        {1, 0x03, 86},        // 115200 8N1
        {0x180, 0x00, 23333}  // 300 5N1: 7 bits
    };
    for (const Case& c : cases) {
        line = fresh_hardware_with_line(2);
        program_line(c.divisor, c.lcr);
        start_us = clock.now_us();
        send(100);
        // Two bytes go at once (the holding and the shift register), then one per character.
        EXPECT_EQ(elapsed_us(), 98 * c.character_us) << c.divisor;
        EXPECT_EQ(line->sent.size(), 100u);
        // The last character is still being shifted out, then the transmitter is empty.
        EXPECT_EQ(reg(LSR) & 0x40, 0);
        clock.sleep_us(2 * c.character_us);
        EXPECT_EQ(reg(LSR) & 0x60, 0x60);
    }
}

// Counts the presents and what the screen was at each.
class PresentCounter : public pc::ConsoleBackend {
public:
    void poll(int) override {}
    void present() override { ++presents; }
    int presents = 0;
};

TEST_F(Pace, TheScreenIsPresentedWhileTheProgramWaitsForTheTransmitter)
{
    PresentCounter backend;
    pc::set_console_backend(&backend);
    program_line(6, 0x03);
    send(655);  // one block of the progress bar of the largest message
    EXPECT_EQ(backend.presents, 653);
    EXPECT_EQ(elapsed_us(), 653 * 520);
}

TEST_F(Pace, AnUnprogrammedUartIsNotPacedAndAPauseIsNotMadeUpLater)
{
    send(10);
    EXPECT_EQ(elapsed_us(), 0);
    program_line(6, 0x03);
    send(2);
    clock.advance(1000);  // the line stands idle
    start_us = clock.now_us();
    send(3);
    EXPECT_EQ(elapsed_us(), 520);
}

TEST_F(Pace, ABurstyLineIsLetInAtItsRateAfterABacklogOfHalfASecond)
{
    line->bursty = true;
    open_receive_interrupts();
    program_line(6, 0x03);
    line->queue(std::vector<uint8_t>(100000, 0x55));  // a flood
    run_line_dry(*line, 5000);
    EXPECT_EQ(taken.size(), 961u);  // half a second at 19200 baud
    clock.advance(5);               // 9.6 characters' time, and what was left of the backlog's
    run_line_dry(*line, 5000);
    EXPECT_EQ(taken.size(), 961u + 10);
    clock.advance(10000);  // a busy ten seconds leave no more than the backlog
    run_line_dry(*line, 5000);
    EXPECT_EQ(taken.size(), 961u + 10 + 961);

    // The wait sleeps until a few bytes may come in rather than spinning on the descriptor.
    line->fd = 42;
    std::vector<pc::WaitFd> fds;
    int64_t timeout = -1;
    pc::hardware_wait_set(fds, timeout);
    EXPECT_TRUE(fds.empty());
    EXPECT_GT(timeout, 7 * 520);
    EXPECT_LE(timeout, 8 * 520);
}

// A clock that can be set back, as the system clock can be.
class SettableClock : public pc::ClockSource {
public:
    int64_t now_ms() override { return us / 1000; }
    void sleep_ms(unsigned ms) override { us += int64_t(ms) * 1000; }
    int64_t now_us() override { return us; }
    void sleep_us(int64_t d) override { us += d > 0 ? d : 0; }
    int64_t us = harness::FakeClock::start_ms * 1000;
};

TEST_F(Pace, AFloodGoesOnAtItsRateWhenTheClockIsSetBack)
{
    SettableClock settable;
    pc::set_clock_source(&settable);
    line->bursty = true;
    open_receive_interrupts();
    program_line(6, 0x03);
    line->queue(std::vector<uint8_t>(100000, 0x55));
    run_line_dry(*line, 5000);
    EXPECT_EQ(taken.size(), 961u);
    // Ten seconds back: no debt from before holds the line up, and no credit is given either.
    settable.us -= 10000000;
    run_line_dry(*line, 5000);
    EXPECT_EQ(taken.size(), 962u);
    settable.us += 5000;  // 9.6 characters
    run_line_dry(*line, 5000);
    EXPECT_EQ(taken.size(), 971u);
}

// A handler for IRQ 3 that notes each cause it finds and clears it as a serial library does.
std::vector<uint8_t> causes;
void cause_handler()
{
    for (uint8_t id; (id = reg(IIR)) != 0x01;) {
        causes.push_back(id);
        if (id == 0x06)
            reg(LSR);
        else if (id == 0x04)
            reg(RBR);
        else if (id == 0x00)
            reg(MSR);
    }
    outportb(0x20, 0x20);
}

// A cause that comes from time passing or from the line reaches the handler at the next poll of
// the hardware, without the program touching the UART; one that an access uncovers (loopback
// ended with a byte waiting) at that access.
TEST_F(Pace, CausesThatComeWithoutAnAccessReachTheHandler)
{
    struct Case {
        const char* what;
        uint8_t ier;
        void (*before)(LineRecord&);  // sets the cause up, with interrupts on
        void (*cause)(LineRecord&, harness::FakeClock&);
        uint8_t expected;
    };
    const Case cases[] = {
        {"the holding register frees after a character", 0x02,
         [](LineRecord&) {
             set(RBR, 1);  // straight into the shift register: empty at once
             set(RBR, 2);  // waits for the shift register
         },
         [](LineRecord&, harness::FakeClock& c) { c.advance(1); }, 0x02},
        {"a stalled line takes the byte", 0x02,
         [](LineRecord& l) {
             l.accepting = false;
             set(RBR, 1);
         },
         [](LineRecord& l, harness::FakeClock& c) {
             l.accepting = true;
             c.advance(1);
         },
         0x02},
        {"a modem line changes", 0x08, [](LineRecord&) {},
         [](LineRecord& l, harness::FakeClock&) { l.modem_status = 0; }, 0x00},
        {"a byte comes with a parity error", 0x05, [](LineRecord&) {},
         [](LineRecord& l, harness::FakeClock&) { l.queue({7}, pc::LINE_PARITY); }, 0x06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line = fresh_hardware_with_line(2);
        program_line(6, 0x03);
        setvect(0x0B, cause_handler);
        set(MCR, 0x0B);
        outportb(0x21, inportb(0x21) & 0xF7);
        set(IER, c.ier);
        c.before(*line);
        causes.clear();
        c.cause(*line, clock);
        pc::hardware_poll();
        ASSERT_FALSE(causes.empty());
        EXPECT_EQ(causes.front(), c.expected);
    }

    // In loopback the output reaches no IRQ; ending it with the byte unread raises it at once.
    line = fresh_hardware_with_line(2);
    setvect(0x0B, cause_handler);
    outportb(0x21, inportb(0x21) & 0xF7);
    set(IER, 0x01);
    set(MCR, 0x1B);
    causes.clear();
    set(RBR, 'x');
    EXPECT_TRUE(causes.empty());
    set(MCR, 0x0B);
    EXPECT_EQ(causes, std::vector<uint8_t>{0x04});
}
