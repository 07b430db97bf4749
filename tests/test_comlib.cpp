// The serial port library on the PC hardware, with a recording line behind COM2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comlib/circ_buf.h"
#include "comlib/com.h"
#include "comlib/ibmcom.h"
#include "platform/hardware.h"
#include "platform/ports.h"
#include "test_uart_line.h"

using namespace uart_test;

namespace {

// Base I/O address of the port; the UART_* constants are offsets added to it. The port interrupts
// on IRQ3, which the PC delivers through vector 0x0B.
constexpr unsigned COM2 = 0x2F8;

// Does nothing; its address is what counts. Tests put it into vector 0x0B to see whether the
// library replaces it, leaves it alone or puts it back.
void other_handler() {}

// The ports' state lives in the library and not in the fixture, so it has to be undone after each
// test, or the next one would start with open ports, hooks or an old error code.
class Comlib : public ::testing::Test {
protected:
    void SetUp() override
    {
        line = fresh_hardware_with_line(2);
        ErrorLog(COM_NO_ERROR);
    }
    void TearDown() override
    {
        // The four ports are closed before any buffer is taken away, so no handler is left that
        // could store into storage that is gone. For a port that was never opened reset_port
        // answers 0, which is no failure here.
        for (int16_t port = 1; port <= 4; ++port)
            reset_port(port);
        for (int16_t port = 1; port <= 4; ++port) {
            reset_port_bufin(port);
            reset_port_bufout(port);
            // A hook left in place would run for the next test's bytes too.
            port_info(port)->rx_hook = nullptr;
        }
        // Comes after the closing calls, so that no code they leave behind is carried over.
        ErrorLog(COM_NO_ERROR);
        pc::reset_hardware();
    }

    // COM2 opened as the terminal opens it: 19200 8N1 into the caller's 4000 bytes.
    void open_com2()
    {
        // The order matters: storage has to be attached before init_handl, which otherwise takes a
        // block of its own. A failed ASSERT leaves only this helper; the calling test goes on with
        // a port that is not fully open.
        ASSERT_EQ(init_port(2, 19200, 'N', 8, 1), 1);
        ASSERT_EQ(set_port_bufin(2, storage, sizeof storage), 1);
        ASSERT_EQ(init_handl(2), 1);
    }

    // Lets the hardware run until the line has delivered everything queued.
    void receive(const std::vector<uint8_t>& bytes, uint8_t errors = 0)
    {
        // The error bits travel with the queued bytes, so a test that wants a good byte followed
        // by a bad one calls this twice.
        line->queue(bytes, errors);
        run_line_dry(*line);
    }

    std::shared_ptr<LineRecord> line;
    // Twice the library's own default of 2000 bytes, so the sizes tell the two apart. The array
    // belongs to the fixture and is not initialised; a test that checks untouched bytes fills it
    // first.
    char storage[4000];
};

TEST_F(Comlib, InitPortProgramsDivisorAndFormatInOrder)
{
    ASSERT_EQ(init_port(2, 19200, 'N', 8, 1), 1);
    // DLAB went on before the divisor bytes (else they would have been sent as data), and the
    // line heard of the new setting once, when DLAB went off with the whole divisor in place.
    EXPECT_TRUE(line->sent.empty());
    ASSERT_EQ(line->formats.size(), 1u);
    EXPECT_EQ(line->formats[0], (LineRecord::Format{19200, 8, 'N', 1}));
    EXPECT_EQ(inportb(COM2 + UART_LCR), 0x03);
    // Bit 7 brings the divisor latch to the first two register offsets while the low bits keep the
    // format 0x03. The divisor is 115200 / 19200 = 6, so the low byte reads 6 and the high byte 0.
    outportb(COM2 + UART_LCR, 0x83);
    EXPECT_EQ(inportb(COM2 + UART_DLL), 0x06);
    EXPECT_EQ(inportb(COM2 + UART_DLM), 0x00);
}

// Rates may be given in full or as a short code. 115200 does not fit into the 16-bit argument, so
// it is reached through the code 112. Parity letters are taken in either case.
TEST_F(Comlib, InitPortRatesAndFormats)
{
    struct Case {
        uint16_t baud;
        char parity;
        int16_t data, stop;
        LineRecord::Format format;
        uint8_t lcr;
    };
    // The last number is the line control byte. For 7 data bits, even parity and 2 stop bits it is
    // 2 (data bits less 5) + 4 (two stop bits) + 8 (parity on) + 0x10 (even) = 0x1E.
    const Case cases[] = {
        {3, 'e', 7, 2, {300, 7, 'E', 2}, 0x1E},       {300, 'E', 8, 1, {300, 8, 'E', 1}, 0x1B},
        {6, 'o', 5, 1, {600, 5, 'O', 1}, 0x08},       {1200, 'n', 6, 1, {1200, 6, 'N', 1}, 0x01},
        {24, 'N', 8, 1, {2400, 8, 'N', 1}, 0x03},     {4800, 'N', 8, 1, {4800, 8, 'N', 1}, 0x03},
        {96, 'N', 8, 1, {9600, 8, 'N', 1}, 0x03},     {19, 'N', 8, 1, {19200, 8, 'N', 1}, 0x03},
        {38400, 'O', 8, 2, {38400, 8, 'O', 2}, 0x0F}, {38, 'N', 8, 1, {38400, 8, 'N', 1}, 0x03},
        {56, 'N', 8, 1, {57600, 8, 'N', 1}, 0x03},    {112, 'N', 8, 1, {115200, 8, 'N', 1}, 0x03},
    };
    for (const Case& c : cases) {
        // Drops the record of the previous round, so that a count of 1 means this call reported
        // its format once.
        line->formats.clear();
        ASSERT_EQ(init_port(2, c.baud, c.parity, c.data, c.stop), 1) << c.baud;
        ASSERT_EQ(line->formats.size(), 1u) << c.baud;
        EXPECT_EQ(line->formats[0], c.format) << c.baud;
        EXPECT_EQ(inportb(COM2 + UART_LCR), c.lcr) << c.baud;
        init_port(2, 112, 'E', 5, 2);  // a setting no case uses, so that every case shows
    }
}

// Several cases are wrong in more than one way and so fix the order of the checks: port, rate,
// parity, stop bits, data bits. With parity 'N', 9 data bits and 3 stop bits, for example, the
// answer is 3, the stop bits, although the data bits are wrong too.
TEST_F(Comlib, InitPortFailuresKeepTheirOrderAndTouchNoRegister)
{
    struct Case {
        int16_t port;
        uint16_t baud;
        char parity;
        int16_t data, stop;
        int16_t code;
        const char* message;
    };
    const Case cases[] = {
        {2, 57600, 'N', 8, 1, 1, "Invalid Baud Rate"}, {2, 115, 'N', 8, 1, 1, "Invalid Baud Rate"},
        {2, 0, 'x', 9, 3, 1, "Invalid Baud Rate"},     {2, 19200, 'x', 9, 1, 2, "Invalid Parity"},
        {2, 19200, 'x', 8, 3, 2, "Invalid Parity"},    {2, 19200, 'N', 9, 3, 3, "Invalid Stop Bits"},
        {2, 19200, 'N', 8, 0, 3, "Invalid Stop Bits"}, {2, 19200, 'E', 4, 1, 4, "Invalid Data Bits"},
        {2, 19200, 'E', 9, 2, 4, "Invalid Data Bits"}, {5, 19200, 'N', 8, 1, 7, "Invalid Port Number"},
        {0, 0, 'x', 9, 3, 7, "Invalid Port Number"},
    };
    // A known format, 8 data bits with even parity, that a refused call must leave in place. The
    // record is cleared afterwards, because this write may itself be reported to the line.
    outportb(COM2 + UART_LCR, 0x1B);
    line->formats.clear();
    for (const Case& c : cases) {
        // Without this a call that logged nothing could pass on the code of the case before it.
        ErrorLog(COM_NO_ERROR);
        EXPECT_EQ(init_port(c.port, c.baud, c.parity, c.data, c.stop), 0) << c.message;
        EXPECT_EQ(ComErrorNum(), c.code) << c.baud << c.parity << c.data << c.stop;
        EXPECT_STREQ(CommErrorMsg(), c.message);
    }
    EXPECT_TRUE(line->formats.empty());
    EXPECT_EQ(inportb(COM2 + UART_LCR), 0x1B);
}

TEST_F(Comlib, EveryOperationRefusesABadPortNumber)
{
    char buf[8];
    // The values just below and just above the valid range 1 to 4, a negative one, and the largest
    // the argument can hold.
    for (int16_t bad : {int16_t(0), int16_t(5), int16_t(-1), int16_t(0x7FFF)}) {
        ErrorLog(COM_NO_ERROR);
        EXPECT_EQ(port_info(bad), nullptr);
        EXPECT_EQ(ComErrorNum(), COM_BAD_PORT);
        struct Op {
            const char* name;
            int result;
            int expected;
        };
        // Stands outside the table because it has no result to compare; that nothing reached the
        // line is checked after the loop.
        putc_com(bad, 'x');
        // The calls run in order while the table is built, before the first comparison. Failure
        // has no single value: the two checks answer -1, since 0 is a proper count or state, and
        // getc_com answers 0xFF, which can also be a received byte.
        const Op ops[] = {
            {"set_port_bufin", set_port_bufin(bad, buf, sizeof buf), 0},
            {"set_port_bufout", set_port_bufout(bad, buf, sizeof buf), 0},
            {"reset_port_bufin", reset_port_bufin(bad), 0},
            {"reset_port_bufout", reset_port_bufout(bad), 0},
            {"init_handl", init_handl(bad), 0},
            {"stop_port_interrupts", stop_port_interrupts(bad), 0},
            {"reset_port", reset_port(bad), 0},
            {"getc_com", getc_com(bad), 0xFF},
            {"check_port_hw", check_port_hw(bad), -1},
            {"check_port_buf", check_port_buf(bad), -1},
            {"com_status", com_status(bad), 0},
            {"clear_char_from_port", clear_char_from_port(bad), 0},
        };
        for (const Op& op : ops)
            EXPECT_EQ(op.result, op.expected) << op.name << " " << bad;
        EXPECT_EQ(ComErrorNum(), COM_BAD_PORT);
        EXPECT_STREQ(CommErrorMsg(), "Invalid Port Number");
        // The presence test has its own code for it.
        EXPECT_EQ(QueryPortUART(bad), 0);
        EXPECT_EQ(ComErrorNum(), COM_NO_HARDWARE);
        EXPECT_STREQ(CommErrorMsg(), "No Port Hardware");
    }
    EXPECT_TRUE(line->sent.empty());
}

TEST_F(Comlib, ErrorMessages)
{
    // The position in the table is the error code, so the order must follow the codes: entry 7,
    // for instance, is the text for a bad port number.
    const char* const messages[] = {
        "No Error",
        "Invalid Baud Rate",
        "Invalid Parity",
        "Invalid Stop Bits",
        "Invalid Data Bits",
        "Invalid Number of Bytes Wanted",
        "Unable to Malloc() Memory",
        "Invalid Port Number",
        "No Port Hardware",
        "Unable to Buffer Output",
    };
    for (int16_t code = 0; code <= 9; ++code) {
        ErrorLog(code);
        EXPECT_EQ(ComErrorNum(), code);
        EXPECT_STREQ(CommErrorMsg(), messages[code]);
    }
}

TEST_F(Comlib, PresenceTestUsesLoopbackAndLeavesModemControlAlone)
{
    // Both low modem control bits are set beforehand. The loopback test has to change this
    // register, so reading 0x03 afterwards shows that the old value was put back.
    outportb(COM2 + UART_MCR, 0x03);
    line->controls.clear();
    EXPECT_EQ(QueryPortUART(2), 1);
    EXPECT_EQ(inportb(COM2 + UART_MCR), 0x03);
    EXPECT_EQ(ComErrorNum(), COM_NO_ERROR);

    // No UART at COM1 (no line), nor at COM2 once its line is gone: the code stays as it was,
    // and init_handl installs nothing.
    ErrorLog(COM_BAD_PARITY);
    EXPECT_EQ(QueryPortUART(1), 0);
    pc::attach_line(2, nullptr);
    EXPECT_EQ(QueryPortUART(2), 0);
    // Placed in the vector first, so that a handler installed in spite of the missing UART would
    // be noticed.
    setvect(0x0B, other_handler);
    EXPECT_EQ(init_handl(2), 0);
    EXPECT_EQ(getvect(0x0B), other_handler);
    EXPECT_EQ(ComErrorNum(), COM_BAD_PARITY);
    EXPECT_EQ(port_info(2)->flags, 0);
}

TEST_F(Comlib, OpenAndCloseSetTheHardwareUpAndBack)
{
    setvect(0x0B, other_handler);
    // Opening may clear only the IRQ3 bit, so the whole mask is compared with its earlier value. A
    // set bit in this register blocks the interrupt; closing has to set bit 3 (0x08) again.
    const uint8_t mask_before = inportb(PIC_IMR);
    open_com2();
    EXPECT_EQ(getvect(0x0B), com_handler2);
    EXPECT_EQ(inportb(PIC_IMR), mask_before & IRQ3_MASK);
    EXPECT_EQ(inportb(COM2 + UART_IER), IER_RX_DATA);
    EXPECT_EQ(inportb(COM2 + UART_MCR), MCR_OPEN);
    EXPECT_EQ(line->controls.back(), std::make_pair(true, true));
    EXPECT_EQ(port_info(2)->flags, PORT_CALLER_RX | PORT_HANDLER);

    EXPECT_EQ(reset_port(2), 1);
    EXPECT_EQ(getvect(0x0B), other_handler);
    EXPECT_EQ(inportb(PIC_IMR) & 0x08, 0x08);
    EXPECT_EQ(inportb(COM2 + UART_IER), 0);
    EXPECT_EQ(inportb(COM2 + UART_MCR), 0);
    EXPECT_EQ(line->controls.back(), std::make_pair(false, false)) << "a modem hangs up";
    // With the flags cleared the port counts as not open, which is why the second reset_port below
    // answers 0.
    EXPECT_EQ(port_info(2)->flags, 0);
    EXPECT_EQ(port_info(2)->rx->buf_size, 0u);
    EXPECT_EQ(port_info(2)->rx->buf_first, nullptr);
    EXPECT_EQ(reset_port(2), 0) << "closed once";
}

TEST_F(Comlib, CallerStorageIsUsedAsGivenAndNeverReleased)
{
    // The pattern shows which bytes were written. Two bytes arrive, so storage[2] must still hold
    // 0x55, even after the close: closing does not wipe the caller's array.
    std::memset(storage, 0x55, sizeof storage);
    open_com2();
    const circ_buffer* rx = port_info(2)->rx;
    EXPECT_EQ(rx->buf_first, storage);
    // buf_last points at the last usable byte and not one past it: 4000 bytes end at offset 3999.
    EXPECT_EQ(rx->buf_last, storage + 3999);
    EXPECT_EQ(check_circ_buffer_size(rx), 4000);
    receive({'h', 'i'});
    EXPECT_EQ(std::string(storage, 2), "hi");
    EXPECT_EQ(reset_port(2), 1);  // a free of this array would fail under the sanitizer
    EXPECT_EQ(storage[2], 0x55);
}

TEST_F(Comlib, WithoutStorageTheLibraryTakesAndReleasesTwoThousandBytes)
{
    // No buffer was set, so init_handl has to allocate one. The clear PORT_CALLER_RX flag marks
    // the block as the library's to release.
    ASSERT_EQ(init_handl(2), 1);
    const circ_buffer* rx = port_info(2)->rx;
    EXPECT_NE(rx->buf_first, nullptr);
    EXPECT_EQ(rx->buf_size, 2000);
    EXPECT_EQ(port_info(2)->flags & PORT_CALLER_RX, 0) << "the block is the library's";
    receive({1, 2, 3});
    EXPECT_EQ(check_port_hw(2), 3);
    EXPECT_EQ(reset_port(2), 1);  // released here: the leak check would see it otherwise
    // The ring's descriptor outlives its storage, so the pointer taken before the close can still
    // be read.
    EXPECT_EQ(rx->buf_first, nullptr);
}

TEST_F(Comlib, ReceivedBytesReachTheRingThroughTheInterrupt)
{
    open_com2();
    // Static, so that the lambda can use it without a capture. It survives a repeated run of the
    // test, hence the clear.
    static std::vector<uint8_t> hooked;
    hooked.clear();
    port_info(2)->rx_hook = [](int16_t port, uint8_t byte) {
        EXPECT_EQ(port, 2);
        hooked.push_back(byte);
    };
    receive({0x10, 0xFF, 0x00, 0x7F});
    EXPECT_EQ(hooked, (std::vector<uint8_t>{0x10, 0xFF, 0x00, 0x7F}));
    EXPECT_EQ(check_port_hw(2), 4);
    std::vector<uint8_t> got;
    // The count is asked first because 0xFF from getc_com may be a real byte, as it is here, or
    // mean an empty ring.
    while (check_port_hw(2) > 0)
        got.push_back(getc_com(2));
    EXPECT_EQ(got, (std::vector<uint8_t>{0x10, 0xFF, 0x00, 0x7F}));
    EXPECT_EQ(inportb(0x20), 0) << "no request left";
}

TEST_F(Comlib, TheRingWrapsAndComesBackToItsStart)
{
    open_com2();
    const circ_buffer* rx = port_info(2)->rx;
    std::vector<uint8_t> sent, got;
    // The blocks are 750, 2500 and 750 bytes, each emptied before the next. Together they make
    // 4000, the size of the ring, so both pointers must have gone round exactly once and stand at
    // the start again.
    for (int round = 0; round < 3; ++round) {
        std::vector<uint8_t> block;
        for (int i = 0; i < (round == 1 ? 2500 : 750); ++i)
            block.push_back(uint8_t(sent.size() * 7 + i));
        sent.insert(sent.end(), block.begin(), block.end());
        receive(block);
        while (check_port_hw(2) > 0)
            got.push_back(getc_com(2));
    }
    EXPECT_EQ(sent.size(), 4000u);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(rx->put_ptr, rx->buf_first);
    EXPECT_EQ(rx->get_ptr, rx->buf_first);
    EXPECT_EQ(rx->fill, 0);
}

TEST_F(Comlib, AFullRingDropsTheNextByteUntilATake)
{
    open_com2();
    // One byte more than the ring holds. Byte i has the value i modulo 256, so the last one kept
    // is 3999, or 0x9F.
    std::vector<uint8_t> bytes(4001);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    receive(bytes);
    EXPECT_EQ(check_port_hw(2), 4000);
    // The overflow state is 1 once a byte was dropped and 0 again after a single take.
    EXPECT_EQ(check_port_buf(2), 1);
    EXPECT_EQ(getc_com(2), 0);
    EXPECT_EQ(check_port_buf(2), 0);
    // The 4001st (0xA0) was dropped: after the 3999 left comes nothing.
    std::vector<uint8_t> rest;
    while (check_port_hw(2) > 0)
        rest.push_back(getc_com(2));
    ASSERT_EQ(rest.size(), 3999u);
    EXPECT_EQ(rest.back(), uint8_t(3999));
}

TEST_F(Comlib, TakingFromAnEmptyRingChangesNothing)
{
    open_com2();
    // Copies the whole descriptor, so the comparison covers pointers, fill count and overflow mark
    // together.
    const circ_buffer before = *port_info(2)->rx;
    EXPECT_EQ(getc_com(2), 0xFF);
    const circ_buffer after = *port_info(2)->rx;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // A port that never had storage answers the same.
    EXPECT_EQ(getc_com(3), 0xFF);
}

TEST_F(Comlib, ALineErrorIsReportedOnceThenTheCount)
{
    open_com2();
    receive({'a'});
    receive({'b'}, pc::LINE_OVERRUN);
    // Kept in a variable because asking uses the report up: the second call returns the count. The
    // negative value is the negated line status, and 0x1E picks its four error bits: overrun 2,
    // parity 4, framing 8, break 0x10.
    int16_t first = check_port_hw(2);
    EXPECT_LT(first, 0);
    EXPECT_EQ(-first & 0x1E, 0x02);
    EXPECT_EQ(check_port_hw(2), 2) << "both bytes are in the ring";
    receive({'c'}, pc::LINE_PARITY | pc::LINE_FRAMING);
    // Parity and framing together give 4 + 8 = 0x0C. The byte is stored in spite of its error, so
    // the count then rises to 3.
    EXPECT_EQ(-check_port_hw(2) & 0x1E, 0x0C);
    EXPECT_EQ(check_port_hw(2), 3);
}

TEST_F(Comlib, ResetOfANeverOpenedPortTouchesNothing)
{
    // The registers are set by hand as if some other program were using the port. Resetting a port
    // that the library did not open must leave them so.
    outportb(COM2 + UART_MCR, 0x03);
    outportb(COM2 + UART_IER, 0x01);
    outportb(PIC_IMR, 0x00);
    // Cleared after the writes above, which change the modem lines themselves.
    line->controls.clear();
    EXPECT_EQ(reset_port(2), 0);
    EXPECT_EQ(inportb(COM2 + UART_MCR), 0x03);
    EXPECT_EQ(inportb(COM2 + UART_IER), 0x01);
    EXPECT_EQ(inportb(PIC_IMR), 0x00);
    EXPECT_TRUE(line->controls.empty());
}

TEST_F(Comlib, SendingPassesEveryByteNulsIncluded)
{
    open_com2();
    // The length decides and not a terminating zero: three bytes go out, A, 0 and B. A length of 0
    // counts as success and sends nothing.
    EXPECT_EQ(puts_com(2, "A\0B\0", 3), 1);
    putc_com(2, 0xFF);
    EXPECT_EQ(puts_com(2, "", 0), 1);
    EXPECT_EQ(line->sent, (std::vector<uint8_t>{'A', 0, 'B', 0xFF}));
    // The last byte is on its way still; the transmitter then empties by itself.
    while ((com_status(2) & LSR_THR_EMPTY) == 0) {
    }
    EXPECT_EQ(line->sent.size(), 4u);
}

TEST_F(Comlib, ClearCharDiscardsTheHeldByteOnly)
{
    // Interrupts not on: the UART holds the first byte, the rest waits in the line.
    line->queue({'x', 'y'});
    pc::hardware_poll();
    EXPECT_EQ(com_status(2) & LSR_DATA_READY, LSR_DATA_READY);
    EXPECT_EQ(clear_char_from_port(2), 1);
    EXPECT_EQ(line->to_receive.size(), 1u) << "no byte taken from the line just to be discarded";
    // Asking for the status lets the next byte move from the line into the UART, so 'y' is now
    // held there.
    EXPECT_EQ(com_status(2) & LSR_DATA_READY, LSR_DATA_READY);
    EXPECT_EQ(inportb(COM2 + UART_RBR), 'y');
    // Nothing held: a byte that has just reached the line is not pulled in to be thrown away.
    line->queue({'z'});
    EXPECT_EQ(clear_char_from_port(2), 1);
    EXPECT_EQ(line->to_receive.size(), 1u);
}

TEST_F(Comlib, BulkTakeAndPutWrapInTwoPieces)
{
    char ring[8];
    circ_buffer b;
    init_circ_buffer(&b, ring, sizeof ring);
    // The six letters fill offsets 0 to 5. After four are taken, "12" goes to offsets 6 and 7 and
    // "3456" to 0 to 3. The ring is then full with both pointers at 4, so only the fill count
    // tells full from empty.
    EXPECT_EQ(puts_circ_buffer("abcdef", 6, &b), 6);
    char out[16] = {};
    EXPECT_EQ(gets_circ_buffer(out, 4, &b), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(puts_circ_buffer("123456", 6, &b), 6);  // wraps after "12"
    EXPECT_EQ(check_circ_buffer_fill(&b), 8);
    EXPECT_EQ(puts_circ_buffer("z", 1, &b), 0) << "does not fit: nothing stored";
    EXPECT_EQ(check_circ_buffer_fill(&b), 8);
    // Set by hand to show that a bulk take clears the overflow mark. The take asks for 16, gets
    // the 8 that are there, and joins "ef12" from the end with "3456" from the start.
    b.over = 1;
    EXPECT_EQ(gets_circ_buffer(out, 16, &b), 8);
    EXPECT_EQ(std::string(out, 8), "ef123456");
    EXPECT_EQ(check_circ_buffer_over(&b), 0);
    EXPECT_EQ(gets_circ_buffer(out, 16, &b), 0);
    EXPECT_EQ(b.get_ptr, b.put_ptr);
    reset_circ_buffer(&b);
    EXPECT_EQ(b.get_ptr, ring);
    EXPECT_EQ(b.put_ptr, ring);
}

// A bulk move that ends exactly on the last byte of the storage leaves the pointer at the first
// byte, never one past the last.
TEST_F(Comlib, BulkMovesEndingOnTheLastByteWrapToTheStart)
{
    // Start 0 fills the whole ring in one move, 3 leaves five bytes to the end, and 7 leaves just
    // the last byte.
    for (uint16_t start : {0, 3, 7}) {
        SCOPED_TRACE(start);
        char ring[8];
        circ_buffer b;
        init_circ_buffer(&b, ring, sizeof ring);
        char out[8];
        // Putting and taking the same number moves both pointers to the start offset and leaves
        // the ring empty. For start 0 both calls move nothing and must return 0.
        ASSERT_EQ(puts_circ_buffer("xxxxxxx", start, &b), start);
        ASSERT_EQ(gets_circ_buffer(out, start, &b), start);
        const uint16_t to_end = uint16_t(sizeof ring - start);
        EXPECT_EQ(puts_circ_buffer("abcdefgh", to_end, &b), to_end);
        EXPECT_EQ(b.put_ptr, ring);
        EXPECT_EQ(gets_circ_buffer(out, to_end, &b), to_end);
        EXPECT_EQ(b.get_ptr, ring);
        EXPECT_EQ(std::string(out, to_end), std::string("abcdefgh", to_end));
        EXPECT_EQ(check_circ_buffer_fill(&b), 0);
    }
}

}  // namespace
