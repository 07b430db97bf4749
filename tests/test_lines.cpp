// The lines behind the UARTs: a device over a real pty pair, raw TCP against a socket of the
// test's own, the in-process frame paced by a clock the test turns, and the opener that reads
// DRAVIK7_COMn.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "comlib/com.h"
#include "harness/loopback.h"
#include "platform/clock_source.h"
#include "platform/hardware.h"
#include "platform/line_device.h"
#include "platform/line_lock.h"
#include "platform/line_open.h"
#include "platform/line_sim.h"
#include "platform/line_tcp.h"
#include "sim/wire.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Calls step until it returns true, for at most two seconds of real time.
template <class F>
bool eventually(F step)
{
    auto end = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < end) {
        if (step())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// Everything the line delivers until n bytes have come (or two seconds pass).
Bytes receive_n(pc::Line& line, size_t n, Bytes* errors = nullptr)
{
    Bytes got;
    eventually([&] {
        uint8_t b, e;
        while (got.size() < n && line.receive(&b, &e)) {
            got.push_back(b);
            if (errors)
                errors->push_back(e);
        }
        return got.size() >= n;
    });
    return got;
}

// Reads n bytes from a descriptor, waiting up to two seconds.
Bytes read_n(int fd, size_t n)
{
    Bytes got;
    eventually([&] {
        uint8_t buf[256];
        ssize_t k = read(fd, buf, std::min(sizeof buf, n - got.size()));
        if (k > 0)
            got.insert(got.end(), buf, buf + k);
        return got.size() >= n;
    });
    return got;
}

void write_all(int fd, const Bytes& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

// What a line notes of itself, one string each.
struct Notes {
    std::vector<std::string> seen;
    explicit Notes(pc::Line& line)
    {
        line.set_note_sink([this](const char* text) { seen.push_back(text); });
    }
};

// ---------------------------------------------------------------------------------------------
// Device line over a pty pair

struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slave = ptsname(master);
    }
    ~Pty() { close_master(); }
    void close_master()
    {
        if (master >= 0)
            close(master);
        master = -1;
    }
    termios attributes() const
    {
        termios t{};
        tcgetattr(master, &t);  // a pty master reports its slave's settings
        return t;
    }
};

// Whether the tty at path comes to hold n bytes for its reader within two seconds: what a pty's
// master writes reaches the slave through a kernel worker, later on a loaded machine.
bool queued_for_reader(const std::string& path, size_t n)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool all = eventually([&] {
        int queued = 0;
        return ioctl(fd, FIONREAD, &queued) == 0 && size_t(queued) >= n;
    });
    close(fd);
    return all;
}

// Bytes that a cooked tty would eat or change: CR, LF, ^C, ^D, ^Q, ^S, DEL, 0xFF, NUL.
const Bytes AWKWARD = {'A', 0x0D, 0x0A, 0x03, 0x04, 0x11, 0x13, 0x7F, 0xFF, 0x00, 0xFF, 0xFF, 'Z'};

TEST(DeviceLine, CarriesEveryByteBothWaysUnchangedAt19200_8N1)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    auto line = pc::DeviceLine::open(pty.slave);
    ASSERT_TRUE(line);
    line->set_format(19200, 8, 'N', 1);
    line->set_modem_control(true, true);

    EXPECT_EQ(line->next_event_ms(), -1);  // the descriptor tells when bytes come
    write_all(pty.master, AWKWARD);
    ASSERT_TRUE(queued_for_reader(pty.slave, AWKWARD.size()));  // all of it: one read takes it
    Bytes got = receive_n(*line, 1);
    // The rest is read already and the descriptor no longer shows it: the wait must not sleep.
    EXPECT_EQ(line->next_event_ms(), 0);
    Bytes errors;
    Bytes rest = receive_n(*line, AWKWARD.size() - 1, &errors);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, AWKWARD);
    EXPECT_EQ(errors, Bytes(AWKWARD.size() - 1, 0));
    EXPECT_EQ(line->next_event_ms(), -1);

    for (uint8_t b : AWKWARD)
        ASSERT_TRUE(line->send(b));
    EXPECT_EQ(read_n(pty.master, AWKWARD.size()), AWKWARD);
    // No echo either way: the far side got only what was sent, the line only what came.
    std::this_thread::sleep_for(20ms);
    uint8_t extra;
    EXPECT_EQ(read(pty.master, &extra, 1), -1);
    uint8_t b, e;
    EXPECT_FALSE(line->receive(&b, &e));
    EXPECT_GE(line->wait_fd(), 0);
}

struct FormatCase {
    unsigned baud;
    int data_bits;
    char parity;
    int stop_bits;
    speed_t speed;
    tcflag_t cflag;  // CSIZE, parity and stop bits
};

const FormatCase FORMATS[] = {
    {19200, 8, 'N', 1, B19200, CS8},
    {9600, 7, 'E', 2, B9600, CS7 | PARENB | CSTOPB},
    {300, 5, 'O', 1, B300, CS5 | PARENB | PARODD},
    {38400, 6, 'e', 1, B38400, CS6 | PARENB},
    {57600, 8, 'n', 2, B57600, CS8 | CSTOPB},
    {115200, 8, 'o', 1, B115200, CS8 | PARENB | PARODD},
    {2400, 7, 'M', 1, B2400, CS7 | PARENB | PARODD | CMSPAR},
    {1200, 7, 's', 1, B1200, CS7 | PARENB | CMSPAR},
    {16457, 8, 'N', 1, B19200, CS8},  // 115200 / 7: the nearest standard speed
};

TEST(DeviceLine, FormatBecomesTermiosSettings)
{
    for (const FormatCase& c : FORMATS) {
        SCOPED_TRACE(testing::Message() << c.baud << " " << c.data_bits << c.parity << c.stop_bits);
        termios t{};
        t.c_cflag = CS8 | CSTOPB | PARENB | PARODD | CMSPAR | CREAD;  // all of it replaced
        pc::set_termios_format(&t, c.baud, c.data_bits, c.parity, c.stop_bits);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.cflag);
        EXPECT_TRUE(t.c_cflag & CREAD);
    }
}

TEST(DeviceLine, PtyTermiosShowsTheSpeedAndStopBitsSetAndRawMode)
{
    Pty pty;
    auto line = pc::DeviceLine::open(pty.slave);
    ASSERT_TRUE(line);
    for (const FormatCase& c : FORMATS) {
        SCOPED_TRACE(testing::Message() << c.baud << " " << c.data_bits << c.parity << c.stop_bits);
        line->set_format(c.baud, c.data_bits, c.parity, c.stop_bits);
        termios t = pty.attributes();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSTOPB, c.cflag & CSTOPB);
        if (c.data_bits == 8 && c.parity == 'N') {
            EXPECT_EQ(t.c_cflag & (CSIZE | PARENB), tcflag_t(CS8));
        }
        // Raw, marking errors, no flow control, carrier ignored.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | IGNPAR | ISTRIP | IGNBRK | BRKINT), 0u);
        EXPECT_EQ(t.c_iflag & (PARMRK | INPCK), tcflag_t(PARMRK | INPCK));
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CRTSCTS), tcflag_t(CLOCAL));
    }
}

TEST(DeviceLine, NearestStandardSpeedOfEveryDivisorRate)
{
    const std::pair<unsigned, unsigned> cases[] = {
        {115200 / 0x180, 300}, {115200 / 0xC0, 600},
        {115200 / 0x60, 1200}, {115200 / 0x30, 2400},
        {115200 / 0x18, 4800}, {115200 / 0x0C, 9600},
        {115200 / 6, 19200},   {115200 / 3, 38400},
        {115200 / 2, 57600},   {115200, 115200},
        {115200 / 5, 19200},   {115200 / 1000, 110},
        {115200 / 65535, 50},  {0, 50},
    };
    for (auto [rate, expected] : cases)
        EXPECT_EQ(pc::nearest_standard_speed(rate), expected) << rate;
}

TEST(DeviceLine, ErrorMarksBecomeLineErrorsOnTheirByte)
{
    using pc::LINE_BREAK, pc::LINE_FRAMING, pc::LINE_PARITY, pc::LINE_OVERRUN;
    struct Case {
        const char* what;
        std::vector<Bytes> reads;  // as the kernel hands them over
        uint8_t counted;           // what the driver's counters grew by (on the first read)
        bool parity;
        Bytes bytes, errors;
    };
    const Case cases[] = {
        {"plain", {{0x41, 0x00, 0x42}}, 0, false, {0x41, 0x00, 0x42}, {0, 0, 0}},
        {"doubled 0xFF", {{0xFF, 0xFF, 0x41}}, 0, false, {0xFF, 0x41}, {0, 0}},
        {"framing", {{0x41, 0xFF, 0x00, 0x42}}, 0, false, {0x41, 0x42}, {0, LINE_FRAMING}},
        {"parity", {{0xFF, 0x00, 0x42}}, 0, true, {0x42}, {LINE_PARITY}},
        {"break", {{0xFF, 0x00, 0x00, 0x43}}, 0, false, {0x00, 0x43}, {LINE_BREAK, 0}},
        {"counted framing on a parity line",
         {{0xFF, 0x00, 0x42}},
         LINE_FRAMING,
         true,
         {0x42},
         {LINE_FRAMING}},
        {"counted break",
         {{0xFF, 0x00, 0x00}},
         LINE_BREAK | LINE_FRAMING,
         false,
         {0x00},
         {LINE_BREAK | LINE_FRAMING}},
        {"overrun goes with the next byte",
         {{}, {0x41, 0x42}},
         LINE_OVERRUN,
         false,
         {0x41, 0x42},
         {LINE_OVERRUN, 0}},
        {"mark split across reads",
         {{0x41, 0xFF}, {0x00}, {0x42, 0xFF}, {0xFF}},
         0,
         false,
         {0x41, 0x42, 0xFF},
         {0, LINE_FRAMING, 0}},
        {"0xFF then a stray byte", {{0xFF, 0x41}}, 0, false, {0xFF, 0x41}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::MarkDecoder decoder;
        std::deque<pc::MarkDecoder::Received> out;
        for (size_t k = 0; k < c.reads.size(); ++k)
            decoder.feed(c.reads[k].data(), c.reads[k].size(), k == 0 ? c.counted : 0, c.parity, &out);
        Bytes bytes, errors;
        for (auto r : out) {
            bytes.push_back(r.byte);
            errors.push_back(r.errors);
        }
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(DeviceLine, PtyHasNoModemLinesSoItShowsCtsDsrDcd)
{
    Pty pty;
    auto line = pc::DeviceLine::open(pty.slave);
    ASSERT_TRUE(line);
    line->set_modem_control(false, false);  // fails quietly on a pty
    EXPECT_EQ(line->modem_status(), pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD);
}

TEST(DeviceLine, NeverBecomesTheControllingTerminal)
{
    Pty pty;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();  // no controlling terminal: a plain open would make the pty ours
        auto line = pc::DeviceLine::open(pty.slave);
        int tty = open("/dev/tty", O_RDWR);
        _exit(line && tty < 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DeviceLine, TheProgramsOwnTerminalIsNeverTheLine)
{
    // In a session whose terminal is one pty: that terminal by any name, and the device of
    // standard input or output, are refused; another pty is a line as before.
    Pty own, other;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        int tty = open(own.slave.c_str(), O_RDWR);  // becomes the controlling terminal
        int code = 0;
        std::string error;
        if (tty < 0)
            _exit(100);
        if (pc::DeviceLine::open("/dev/tty", &error) || error != "the terminal the program runs in")
            code |= 1;
        if (pc::DeviceLine::open(own.slave, &error))
            code |= 2;  // by its name, not a standard file
        dup2(tty, 0);
        int null = open("/dev/null", O_RDWR);
        int other_fd = open(other.slave.c_str(), O_RDWR | O_NOCTTY);
        dup2(other_fd, 1);  // standard output another terminal
        if (pc::DeviceLine::open(other.slave, &error))
            code |= 4;
        dup2(null, 1);
        if (!pc::DeviceLine::open(other.slave, &error))
            code |= 8;
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 /dev/tty, 2 by name, 4 standard output, 8 another pty";
}

TEST(DeviceLine, CannotOpenSaysWhy)
{
    std::string error;
    EXPECT_FALSE(pc::DeviceLine::open("/dev/no-such-serial-device", &error));
    EXPECT_EQ(error, "No such file or directory");
    char name[] = "/tmp/dravik7-lines-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(pc::DeviceLine::open(name, &error));
    EXPECT_EQ(error, "not a serial device");
    close(fd);
    unlink(name);
}

// A path that is a link, as a pty bridge makes one, pointed at a new pair once the old one went.
struct PtyLink {
    std::string path;
    explicit PtyLink(const std::string& target)
    {
        path = ::testing::TempDir() + "dravik7-line-" + std::to_string(getpid());
        point_at(target);
    }
    ~PtyLink() { unlink(path.c_str()); }
    void point_at(const std::string& target)
    {
        unlink(path.c_str());
        EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0);
    }
};

TEST(DeviceLine, GoesSilentWhenTheFarSideClosesAndComesBackWithItsFormat)
{
    auto pty = std::make_unique<Pty>();
    PtyLink link(pty->slave);
    auto line = pc::DeviceLine::open(link.path, nullptr, 20);
    ASSERT_TRUE(line);
    Notes notes(*line);
    line->set_format(9600, 8, 'N', 2);
    ASSERT_TRUE(line->send('x'));
    EXPECT_EQ(read_n(pty->master, 1), Bytes{'x'});

    auto again = std::make_unique<Pty>();  // made while the first is open: another number
    pty->close_master();
    uint8_t b, e;
    EXPECT_FALSE(line->receive(&b, &e));
    EXPECT_FALSE(line->connected());
    EXPECT_EQ(line->wait_fd(), -1);
    EXPECT_FALSE(line->send('y'));
    EXPECT_EQ(line->modem_status(), 0);
    EXPECT_GE(line->next_event_ms(), 0);
    EXPECT_LE(line->next_event_ms(), 20);

    link.point_at(again->slave);
    EXPECT_TRUE(eventually([&] {
        line->receive(&b, &e);
        return line->connected();
    }));
    termios t = again->attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(CSTOPB));
    EXPECT_EQ(t.c_iflag & PARMRK, tcflag_t(PARMRK));
    write_all(again->master, {'o', 'k'});
    EXPECT_EQ(receive_n(*line, 2), (Bytes{'o', 'k'}));
    ASSERT_TRUE(line->send('!'));
    EXPECT_EQ(read_n(again->master, 1), Bytes{'!'});
    EXPECT_EQ(notes.seen, (std::vector<std::string>{"line lost: hang-up", "line back"}));
    std::string error;
    EXPECT_FALSE(pc::DeviceLine::open(link.path, &error)) << "the line reopened takes its locks again";
    EXPECT_EQ(error, "in use by " + pc::holder_text(getpid()));
}

// The kernel hands out the lowest free pty number, so the next pair made, by anyone, usually gets
// the path of the one that went: it is someone else's, and is neither opened nor set up.
TEST(DeviceLine, APtyNumberTakenByTheNextPairIsNotOpened)
{
    auto pty = std::make_unique<Pty>();
    std::string path = pty->slave;
    auto line = pc::DeviceLine::open(path, nullptr, 20);
    ASSERT_TRUE(line);
    pty->close_master();
    EXPECT_FALSE(line->send('y'));

    std::vector<std::unique_ptr<Pty>> others;
    std::unique_ptr<Pty> again;
    for (int i = 0; i < 8 && !again; ++i) {
        auto p = std::make_unique<Pty>();
        if (p->slave == path)
            again = std::move(p);
        else
            others.push_back(std::move(p));
    }
    if (!again)
        GTEST_SKIP() << "another process took " << path;

    termios before = again->attributes();
    EXPECT_FALSE(eventually([&] {
        uint8_t b, e;
        line->receive(&b, &e);
        line->send('z');
        return line->connected();
    }));
    EXPECT_EQ(again->attributes().c_lflag, before.c_lflag) << "left as its owner set it";
    write_all(again->master, {'k'});
    uint8_t b, e;
    EXPECT_FALSE(line->receive(&b, &e));
}

// A far side that goes in the middle of a send is a transmitter that stops taking bytes, for
// longer than a UART holds a refused byte, even when the path answers again at once: a bounded
// send stops and says so instead of going on into whatever answers under the name.
TEST(DeviceLine, AFarSideThatGoesTakesNoByteForLongerThanAStalledUartHoldsOne)
{
    auto pty = std::make_unique<Pty>();
    PtyLink link(pty->slave);
    auto line = pc::DeviceLine::open(link.path);
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->send('x'));
    auto again = std::make_unique<Pty>();
    pty->close_master();
    auto gone = std::chrono::steady_clock::now();
    EXPECT_FALSE(line->send('y'));
    link.point_at(again->slave);

    int refused = 0;
    while (std::chrono::steady_clock::now() < gone + 2s) {
        EXPECT_FALSE(line->send('z'));
        EXPECT_FALSE(line->connected());
        ++refused;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(eventually([&] {
        uint8_t b, e;
        line->receive(&b, &e);
        return line->connected();
    })) << "tried again after that";
}

// ---------------------------------------------------------------------------------------------
// TCP line

struct Listener {
    int fd = -1;
    int port = 0;
    explicit Listener(bool listening = true)
    {
        fd = harness::bind_loopback(&port);
        if (listening)
            listen(fd, 4);
    }
    ~Listener() { close(fd); }
    std::string setting() const { return "127.0.0.1:" + std::to_string(port); }
    // The next client, or -1 after two seconds; non-blocking. The line gets on with its
    // connecting meanwhile, as the UART's calls would make it.
    int accept_one(pc::TcpLine& line)
    {
        int c = -1;
        eventually([&] {
            line.connected();
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0)
                c = accept(fd, nullptr, nullptr);
            return c >= 0;
        });
        if (c >= 0)
            fcntl(c, F_SETFL, O_NONBLOCK);
        return c;
    }
};

// The reader the device and TCP lines share, over a pipe (which reads as a tty or a socket does).
class Resting : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0); }
    void TearDown() override
    {
        close(fds[0]);
        close(fds[1]);
    }
    void put(const std::string& text)
    {
        ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    }
    long look() { return reader.read(fds[0], buffer, sizeof buffer); }

    int fds[2] = {-1, -1};
    uint8_t buffer[4];
    pc::RestingReader reader;
};

TEST_F(Resting, AfterTheDrainItReadsWhenToldOrOnceTimeMayHaveGoneBy)
{
    put("ab");
    EXPECT_EQ(look(), 2);  // a short read: what had arrived is in
    put("c");
    EXPECT_EQ(look(), 0);  // the looks straight after ask nothing of the descriptor
    reader.told(true);
    EXPECT_EQ(look(), 1);  // the wait saw it readable

    // The program slept on the platform's clock (as while a long message goes out): the first
    // look after it reads.
    put("d");
    pc::clock_sleep_us(2000);
    EXPECT_EQ(look(), 1);

    // A loop that polls the port without sleeping still gets the byte, within a few looks.
    put("e");
    std::this_thread::sleep_for(2ms);
    long got = 0;
    int looks = 0;
    while (got == 0 && looks < 100) {
        got = look();
        ++looks;
    }
    EXPECT_EQ(got, 1);
    EXPECT_LE(looks, 8);

    // A read that fills the buffer leaves more to read at once.
    put("wxyz12");
    pc::clock_sleep_us(2000);
    EXPECT_EQ(look(), 4);
    EXPECT_EQ(look(), 2);
}

TEST(TcpLine, CarriesBytesBothWays)
{
    Listener server;
    auto line = pc::TcpLine::open(server.setting());
    ASSERT_TRUE(line);
    int peer = server.accept_one(*line);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(eventually([&] { return line->connected(); }));
    EXPECT_GE(line->wait_fd(), 0);
    EXPECT_EQ(line->modem_status(), pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD);

    for (uint8_t b : AWKWARD)
        ASSERT_TRUE(line->send(b));
    EXPECT_EQ(read_n(peer, AWKWARD.size()), AWKWARD);
    write_all(peer, AWKWARD);
    Bytes errors;
    EXPECT_EQ(receive_n(*line, AWKWARD.size(), &errors), AWKWARD);
    EXPECT_EQ(errors, Bytes(AWKWARD.size(), 0));  // the first connection has lost nothing
    close(peer);
}

// What the far side sent while the line was down is lost: the first byte of the new connection
// shows it as an overrun (RFC 2217 too, whose port's modem lines may never change), so the
// program knows it may have missed reports even when the line was down only between two looks.
TEST(TcpLine, PeerGoneMeansSendFailsWithoutSignalThenReconnects)
{
    signal(SIGPIPE, SIG_DFL);  // a write to a closed socket would end the test
    Listener server;
    auto line = pc::TcpLine::open(server.setting(), nullptr, 20);
    ASSERT_TRUE(line);
    Notes notes(*line);
    int peer = server.accept_one(*line);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(eventually([&] { return line->connected(); }));
    write_all(peer, {'b', 'y', 'e'});
    close(peer);

    // What the peer said before it went is still delivered, unmarked.
    Bytes errors;
    EXPECT_EQ(receive_n(*line, 3, &errors), (Bytes{'b', 'y', 'e'}));
    EXPECT_EQ(errors, (Bytes{0, 0, 0}));
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(line->send('x')) << i;
    EXPECT_FALSE(line->connected() && line->wait_fd() < 0);

    int again = server.accept_one(*line);
    ASSERT_GE(again, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(eventually([&] { return line->connected(); }));
    ASSERT_TRUE(line->send('!'));
    EXPECT_EQ(read_n(again, 1), Bytes{'!'});
    write_all(again, {'h', 'i'});
    errors.clear();
    EXPECT_EQ(receive_n(*line, 2, &errors), (Bytes{'h', 'i'}));
    EXPECT_EQ(errors, (Bytes{pc::LINE_OVERRUN, 0}));
    close(again);
    EXPECT_EQ(notes.seen, (std::vector<std::string>{"line lost: closed by the server", "line back"}));
}

TEST(TcpLine, SilentUntilTheServerListensThenConnects)
{
    Listener server(false);  // bound, not listening: connections are refused
    auto line = pc::TcpLine::open(server.setting(), nullptr, 20);
    ASSERT_TRUE(line);
    for (int i = 0; i < 20; ++i) {  // a few refused attempts
        EXPECT_FALSE(line->connected());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(line->send('x'));
    uint8_t b, e;
    EXPECT_FALSE(line->receive(&b, &e));
    EXPECT_EQ(line->modem_status(), 0);
    int wait = line->next_event_ms();
    EXPECT_GE(wait, 0);
    EXPECT_LE(wait, 20);

    listen(server.fd, 4);
    int peer = server.accept_one(*line);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(eventually([&] { return line->connected(); }));
    close(peer);
}

// A TCP line of the given kind connected to a server socket of the test's own, with what it
// notes of itself.
struct Connection {
    Listener server;
    std::unique_ptr<pc::TcpLine> line;
    std::vector<std::string> notes;
    int peer = -1;
    explicit Connection(pc::TcpLine::Kind kind)
    {
        line = pc::TcpLine::open(server.setting(), nullptr, 20, kind);
        if (!line)
            return;
        line->set_note_sink([this](const char* text) { notes.push_back(text); });
        peer = server.accept_one(*line);
        if (peer >= 0)
            eventually([&] { return line->connected(); });
    }
    ~Connection()
    {
        if (peer >= 0)
            close(peer);
    }
    bool up() { return line && peer >= 0 && line->connected(); }
};

const Bytes OPENING = {255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44};

TEST(Rfc2217Line, NegotiatesThenCarriesEveryByteWithTheEscapeByteDoubled)
{
    Connection c(pc::TcpLine::RFC2217);
    ASSERT_TRUE(c.up());
    pc::TcpLine& line = *c.line;
    line.set_format(9600, 8, 'N', 1);  // kept until the server takes the option
    EXPECT_EQ(read_n(c.peer, OPENING.size()), OPENING);

    // The server takes the option and tells its modem lines; the settings follow at once.
    write_all(c.peer, {255, 253, 44, 255, 250, 44, 107, 0x30, 255, 240, 'a', 255, 255, 'b'});
    EXPECT_EQ(receive_n(line, 3), (Bytes{'a', 0xFF, 'b'}));
    EXPECT_EQ(line.com_port(), pc::ComPortClient::ACCEPTED);
    EXPECT_EQ(line.modem_status(), pc::LINE_CTS | pc::LINE_DSR);
    Bytes settings = read_n(c.peer, 8 + 10 + 7 + 7 + 7);  // the modem state mask, then the format
    EXPECT_EQ(Bytes(settings.begin() + 8, settings.begin() + 18),
              (Bytes{255, 250, 44, 1, 0, 0, 0x25, 0x80, 255, 240}));

    for (uint8_t b : AWKWARD)
        ASSERT_TRUE(line.send(b));
    Bytes doubled;
    for (uint8_t b : AWKWARD) {
        doubled.push_back(b);
        if (b == 0xFF)
            doubled.push_back(0xFF);
    }
    EXPECT_EQ(read_n(c.peer, doubled.size()), doubled);
    line.set_modem_control(false, true);
    EXPECT_EQ(read_n(c.peer, 14), (Bytes{255, 250, 44, 5, 9, 255, 240, 255, 250, 44, 5, 11, 255, 240}));
}

TEST(Rfc2217Line, TheFirstDataByteOfAConnectionMadeAgainIsAnOverrun)
{
    Connection c(pc::TcpLine::RFC2217);
    ASSERT_TRUE(c.up());
    close(c.peer);
    uint8_t b, e;
    EXPECT_TRUE(eventually([&] { return !c.line->receive(&b, &e) && !c.line->connected(); }));
    c.peer = c.server.accept_one(*c.line);
    ASSERT_GE(c.peer, 0);
    ASSERT_TRUE(eventually([&] { return c.line->connected(); }));
    // A server on a port without modem lines: the state tells nothing of the loss.
    write_all(c.peer, {255, 253, 44, 255, 250, 44, 107, 0x00, 255, 240});
    write_all(c.peer, {'a', 'b'});
    Bytes errors;
    EXPECT_EQ(receive_n(*c.line, 2, &errors), (Bytes{'a', 'b'}));
    EXPECT_EQ(errors, (Bytes{pc::LINE_OVERRUN, 0}));
}

TEST(Rfc2217Line, AServerThatRefusesTheOptionIsPlainTelnetAndSaysSoOnce)
{
    Connection c(pc::TcpLine::RFC2217);
    ASSERT_TRUE(c.up());
    read_n(c.peer, OPENING.size());
    write_all(c.peer, {255, 254, 44, 255, 254, 44, 'x', 255});  // the IAC at the end of a read...
    EXPECT_EQ(receive_n(*c.line, 1), Bytes{'x'});
    write_all(c.peer, {255, 'y'});  // ...is a doubled 0xFF with the next
    EXPECT_EQ(receive_n(*c.line, 2), (Bytes{0xFF, 'y'}));
    EXPECT_EQ(c.line->com_port(), pc::ComPortClient::REFUSED);
    ASSERT_TRUE(c.line->send(0xFF));
    EXPECT_EQ(read_n(c.peer, 2), (Bytes{0xFF, 0xFF}));
    ASSERT_EQ(c.notes.size(), 1u);
    EXPECT_NE(c.notes[0].find("refuses COM-PORT-OPTION"), std::string::npos) << c.notes[0];
}

TEST(Rfc2217Line, AServerThatFloodsRequestsAndReadsNoAnswersIsLeft)
{
    Connection c(pc::TcpLine::RFC2217);
    ASSERT_TRUE(c.up());
    int small = 4096;
    setsockopt(c.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    Bytes flood;
    // DO for options it refuses, more than the sockets' buffers hold of the answers.
    for (int i = 0; i < 4000000; ++i)
        flood.insert(flood.end(), {255, 253, uint8_t(100 + i % 100)});
    std::thread writer([&] {
        size_t done = 0;
        while (done < flood.size()) {
            ssize_t n = write(c.peer, flood.data() + done, flood.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
    });
    EXPECT_TRUE(eventually([&] {
        uint8_t b, e;
        for (int i = 0; i < 1000 && c.line->wait_fd() >= 0; ++i)
            c.line->receive(&b, &e);
        return c.line->wait_fd() < 0;
    }));
    shutdown(c.peer, SHUT_RDWR);
    writer.join();
    ASSERT_FALSE(c.notes.empty());
    EXPECT_EQ(c.notes.back(), "line lost: the server sends telnet requests and reads no answers");
}

TEST(TcpLine, ARawLineWhosePeerOpensWithTelnetSaysSoOnceAndStaysRaw)
{
    Connection c(pc::TcpLine::RAW);
    ASSERT_TRUE(c.up());
    write_all(c.peer, {255});
    EXPECT_EQ(receive_n(*c.line, 1), Bytes{255});
    write_all(c.peer, {251, 3});
    EXPECT_EQ(receive_n(*c.line, 2), (Bytes{251, 3}));
    write_all(c.peer, {255, 251, 3});
    EXPECT_EQ(receive_n(*c.line, 3), (Bytes{255, 251, 3}));
    ASSERT_EQ(c.notes.size(), 1u);
    std::string address = c.server.setting();
    EXPECT_EQ(c.notes[0], "tcp:" + address + " speaks telnet (its first bytes are telnet negotiation); rfc2217:" +
                              address + " is the line kind to use");
}

TEST(TcpLine, BadSettingsAreRefusedWithAReason)
{
    const char* cases[] = {"localhost",       "localhost:",     ":4000",    "localhost:0",
                           "localhost:65536", "localhost:40x0", "[::1:4000"};
    for (const char* setting : cases) {
        std::string error;
        EXPECT_FALSE(pc::TcpLine::open(setting, &error)) << setting;
        EXPECT_FALSE(error.empty()) << setting;
    }
    EXPECT_TRUE(pc::TcpLine::open("[::1]:4000"));
    EXPECT_TRUE(pc::TcpLine::open("localhost:4000"));
}

// ---------------------------------------------------------------------------------------------
// Taking a device for this program alone

TEST(DeviceLine, ASecondOpenOfAHeldDeviceNamesTheHolder)
{
    Pty pty;
    auto line = pc::DeviceLine::open(pty.slave);
    ASSERT_TRUE(line);
    std::string error;
    int error_number = 0;
    EXPECT_FALSE(pc::DeviceLine::open(pty.slave, &error, 3000, &error_number));
    EXPECT_EQ(error_number, EBUSY);
    EXPECT_EQ(error, "in use by PID " + std::to_string(getpid()) + " (" + pc::holder_text(getpid()).substr(
                         pc::holder_text(getpid()).find('(') + 1));
    line.reset();
    EXPECT_TRUE(pc::DeviceLine::open(pty.slave)) << "closing lets go";
}

TEST(DeviceLine, TheSettingsFoundAreBackWhenTheLineCloses)
{
    Pty pty;
    termios found = pty.attributes();
    ASSERT_NE(found.c_lflag & ICANON, 0u);
    for (bool crash : {false, true}) {
        auto line = pc::DeviceLine::open(pty.slave);
        ASSERT_TRUE(line);
        line->set_format(1200, 7, 'E', 2);
        termios raw = pty.attributes();
        EXPECT_EQ(raw.c_lflag & ICANON, 0u);
        if (crash)
            pc::release_lines_at_crash();
        else
            line.reset();
        termios back = pty.attributes();
        EXPECT_EQ(back.c_lflag, found.c_lflag) << "crash " << crash;
        EXPECT_EQ(back.c_iflag, found.c_iflag) << "crash " << crash;
        EXPECT_EQ(back.c_cflag, found.c_cflag) << "crash " << crash;
        EXPECT_EQ(cfgetospeed(&back), cfgetospeed(&found)) << "crash " << crash;
    }
}

// A lock folder of the test's own, never the real one.
struct LockFolder {
    std::string path;
    LockFolder()
    {
        path = ::testing::TempDir() + "dravik7-locks-" + std::to_string(getpid());
        mkdir(path.c_str(), 0755);
        pc::set_lock_folder(path);
    }
    ~LockFolder()
    {
        pc::set_lock_folder("");
        std::string command = "rm -rf '" + path + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string file(const char* name) const { return path + "/" + name; }
};

std::string read_file(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return "(none)";
    char text[64] = "";
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    return std::string(text, n);
}

void write_file(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    fputs(text.c_str(), f);
    fclose(f);
}

pid_t dead_pid()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(LockFile, StaleOnesAreReplacedAndALiveOneIsHonoured)
{
    LockFolder folder;
    char mine[16];
    snprintf(mine, sizeof mine, "%10d\n", int(getpid()));
    pid_t parent = getppid();  // alive, and not us
    struct Case {
        const char* what;
        std::string before;  // "" for no file
        pc::lock_result result;
        std::string after;
    } cases[] = {
        {"no lock file", "", pc::LOCK_TAKEN, mine},
        {"junk", "modem in use\n", pc::LOCK_TAKEN, mine},
        {"PID 0", "         0\n", pc::LOCK_TAKEN, mine},
        {"a dead process", std::to_string(dead_pid()) + "\n", pc::LOCK_TAKEN, mine},
        {"our own", mine, pc::LOCK_TAKEN, mine},
        {"a live process, ten columns", std::string(10 - std::to_string(parent).size(), ' ') + std::to_string(parent) + "\n",
         pc::LOCK_HELD, ""},
        {"a live process, bare", std::to_string(parent), pc::LOCK_HELD, ""},
    };
    for (Case& c : cases) {
        std::string path = folder.file("LCK..ttyS9");
        unlink(path.c_str());
        if (!c.before.empty())
            write_file(path, c.before);
        pid_t holder = 0;
        EXPECT_EQ(pc::take_lock_file(path, &holder), c.result) << c.what;
        if (c.result == pc::LOCK_HELD) {
            EXPECT_EQ(holder, parent) << c.what;
            EXPECT_EQ(read_file(path), c.before) << c.what << ": left as it was";
            pc::release_lock_file(path);
            EXPECT_EQ(read_file(path), c.before) << c.what << ": not ours to remove";
        } else {
            EXPECT_EQ(read_file(path), c.after) << c.what;
            pc::release_lock_file(path);
            EXPECT_EQ(read_file(path), "(none)") << c.what;
        }
    }
}

TEST(LockFile, AFolderThatCannotTakeOneMakesNoneAndAFatalSignalRemovesOurs)
{
    LockFolder folder;
    EXPECT_EQ(pc::take_lock_file(folder.file("no-such-folder/LCK..ttyS0"), nullptr), pc::LOCK_NOT_MADE);
    std::string path = folder.file("LCK..ttyUSB0");
    ASSERT_EQ(pc::take_lock_file(path, nullptr), pc::LOCK_TAKEN);
    pc::release_all_device_locks();
    EXPECT_EQ(read_file(path), "(none)");
}

TEST(LockFile, NamedForTheDeviceUnderDevWithLinksResolved)
{
    LockFolder folder;
    EXPECT_EQ(pc::lock_file_for("/dev/ttyUSB0"), folder.path + "/LCK..ttyUSB0");
    EXPECT_EQ(pc::lock_file_for("/dev/no/such/tty"), folder.path + "/LCK..no_such_tty");
    Pty pty;
    PtyLink link(pty.slave);
    std::string number = pty.slave.substr(strlen("/dev/pts/"));
    EXPECT_EQ(pc::lock_file_for(link.path), folder.path + "/LCK..pts_" + number);
}

TEST(OpenAdvice, PermissionNamesTheGroupAndTheCommandToJoinIt)
{
    std::string path = ::testing::TempDir() + "dravik7-device-" + std::to_string(getpid());
    write_file(path, "");
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const group* g = getgrgid(st.st_gid);
    std::string name = g ? g->gr_name : std::to_string(st.st_gid);
    EXPECT_EQ(pc::open_advice(2, path, EACCES), "the device belongs to the group " + name +
                                                    ": join it with \"sudo usermod -aG " + name +
                                                    " $USER\", then log out and in again");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);  // the group may not use it: joining would not help
    EXPECT_EQ(pc::open_advice(2, path, EACCES), "set DRAVIK7_COM2 to the serial device, tcp:HOST:PORT or sim");
    unlink(path.c_str());
    EXPECT_EQ(pc::open_advice(3, "/dev/no-such-serial-device", ENOENT),
              "set DRAVIK7_COM3 to the serial device, tcp:HOST:PORT or sim");
    EXPECT_EQ(pc::open_advice(1, "/dev/ttyUSB0", EBUSY), "end that program, or set DRAVIK7_COM1 to another line");
}

// ---------------------------------------------------------------------------------------------
// The in-process frame

struct TestClock {
    int64_t now = 1'800'000'000'000;
    pc::SimLine::Clock fn()
    {
        return [this] { return now; };
    }
};

Bytes drain(pc::Line& line)
{
    Bytes got;
    uint8_t b, e;
    while (line.receive(&b, &e))
        got.push_back(b);
    return got;
}

TEST(SimLine, AnswersAtTheLineRateSetByTheUart)
{
    struct Case {
        unsigned baud;
        int data_bits;
        char parity;
        int stop_bits;
        size_t after_100ms;  // bytes delivered after 100 ms
    };
    const Case cases[] = {
        {19200, 8, 'N', 1, 192},
        {9600, 8, 'N', 1, 96},
        {9600, 7, 'E', 2, 87},
        {1200, 8, 'N', 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        TestClock clock;
        pc::SimLine line(clock.fn(), false);
        line.set_format(c.baud, c.data_bits, c.parity, c.stop_bits);
        ASSERT_TRUE(line.send(sim::MAP_REQUEST));
        EXPECT_TRUE(drain(line).empty());  // nothing in no time
        clock.now += 100;
        Bytes got = drain(line);
        EXPECT_EQ(got.size(), c.after_100ms);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], sim::MAP_MESSAGE);
        clock.now += 100000;
        got = drain(line);
        EXPECT_EQ(got.size(), 515 - c.after_100ms);
        EXPECT_EQ(got.back(), sim::END_BYTE);
    }
}

TEST(SimLine, NextEventTellsWhenTheAnswerArrives)
{
    TestClock clock;
    pc::SimLine line(clock.fn(), false);
    EXPECT_EQ(line.next_event_ms(), -1);
    EXPECT_EQ(line.modem_status(), pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD);
    ASSERT_TRUE(line.send(sim::POLL));
    EXPECT_EQ(line.next_event_ms(), 1);  // 0.52 ms at 19200 8N1
    EXPECT_TRUE(drain(line).empty());
    clock.now += 1;
    EXPECT_EQ(drain(line), Bytes{sim::POLL_REPLY});
    EXPECT_EQ(line.next_event_ms(), -1);
}

TEST(SimLine, AClockSetBackDoesNotStrandTheAnswer)
{
    TestClock clock;
    pc::SimLine line(clock.fn(), false);
    ASSERT_TRUE(line.send(sim::POLL));
    clock.now -= 3'600'000;
    EXPECT_EQ(line.next_event_ms(), 1);
    clock.now += 1;
    EXPECT_EQ(drain(line), Bytes{sim::POLL_REPLY});
}

TEST(SimLine, ATakeIsMadeAndReportedBack)
{
    TestClock clock;
    pc::SimLine line(clock.fn(), false);
    for (uint8_t b : sim::take_message(0x12, 0x34))
        ASSERT_TRUE(line.send(b));
    clock.now += 10;
    EXPECT_EQ(drain(line), sim::take_message(0x12, 0x34));
    EXPECT_EQ(line.controller().route(0x12), 0x34);
}

std::string text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

TEST(SimLine, ModemAnswersDialsConnectsAndHangsUpOnDtr)
{
    TestClock clock;
    pc::SimLine line(clock.fn(), true);
    line.set_modem_control(true, true);
    EXPECT_EQ(line.modem_status(), pc::LINE_CTS | pc::LINE_DSR);  // no carrier on hook
    for (char c : std::string("ATE0\r"))
        line.send(uint8_t(c));
    clock.now += 50;
    EXPECT_EQ(text(drain(line)), "ATE0\r\r\nOK\r\n");

    for (char c : std::string("ATDT5551234\r"))
        line.send(uint8_t(c));
    int wait = line.next_event_ms();
    EXPECT_GT(wait, 0);
    clock.now += wait;
    clock.now += 50;
    EXPECT_EQ(text(drain(line)).substr(0, 10), "\r\nCONNECT ");
    EXPECT_EQ(line.modem_status(), pc::LINE_CTS | pc::LINE_DSR | pc::LINE_DCD);

    line.send(sim::POLL);  // on line: the card answers
    clock.now += 1;
    EXPECT_EQ(drain(line), Bytes{sim::POLL_REPLY});

    line.set_modem_control(false, true);
    clock.now += 50;
    EXPECT_EQ(text(drain(line)), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(line.modem_status(), pc::LINE_CTS | pc::LINE_DSR);
}

// ---------------------------------------------------------------------------------------------
// The opener

struct ScopedEnv {
    std::string name;
    ScopedEnv(const std::string& n, const char* value) : name(n)
    {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedEnv() { unsetenv(name.c_str()); }
};

TEST(OpenConfiguredLine, EachKindOfSetting)
{
    Pty pty;
    Listener server;
    std::string tcp = "tcp:" + server.setting();
    {
        ScopedEnv env("DRAVIK7_COM1", pty.slave.c_str());
        EXPECT_TRUE(dynamic_cast<pc::DeviceLine*>(pc::open_configured_line(1).get()));
    }
    {
        ScopedEnv env("DRAVIK7_COM2", tcp.c_str());
        EXPECT_TRUE(dynamic_cast<pc::TcpLine*>(pc::open_configured_line(2).get()));
    }
    {
        std::string rfc2217 = "rfc2217:" + server.setting();
        ScopedEnv env("DRAVIK7_COM2", rfc2217.c_str());
        auto line = pc::open_configured_line(2);
        auto* t = dynamic_cast<pc::TcpLine*>(line.get());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->com_port(), pc::ComPortClient::ASKED);
    }
    {
        ScopedEnv env("DRAVIK7_COM3", "sim");
        auto line = pc::open_configured_line(3);
        auto* s = dynamic_cast<pc::SimLine*>(line.get());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->modem(), nullptr);
    }
    {
        ScopedEnv env("DRAVIK7_COM4", "sim-modem");
        auto line = pc::open_configured_line(4);
        auto* s = dynamic_cast<pc::SimLine*>(line.get());
        ASSERT_TRUE(s);
        EXPECT_NE(s->modem(), nullptr);
    }
    EXPECT_FALSE(pc::open_configured_line(0));
    EXPECT_FALSE(pc::open_configured_line(5));
}

TEST(OpenConfiguredLine, AFailureNamesTheDeviceAndTheSetting)
{
    const std::pair<const char*, std::string> cases[] = {
        {"/dev/no-such-serial-device",
         "COM2: cannot open /dev/no-such-serial-device (No such file or directory); set "
         "DRAVIK7_COM2 to the serial device, tcp:HOST:PORT or sim\n"},
        {"tcp:nowhere", "COM2: cannot open tcp:nowhere (not of the form HOST:PORT); set "
                        "DRAVIK7_COM2 to the serial device, tcp:HOST:PORT or sim\n"},
        // A setting is a name to open, never a command.
        {"|touch /tmp/dravik7-lines-ran", "COM2: cannot open |touch /tmp/dravik7-lines-ran (No "
                                          "such file or directory); set DRAVIK7_COM2 to the "
                                          "serial device, tcp:HOST:PORT or sim\n"},
    };
    for (auto& [setting, message] : cases) {
        ScopedEnv env("DRAVIK7_COM2", setting);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pc::open_configured_line(2));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    }
    EXPECT_NE(access("/tmp/dravik7-lines-ran", F_OK), 0);
}

TEST(OpenConfiguredLine, UnsetOrEmptyMeansTheMatchingTtyS)
{
    for (int com = 1; com <= 4; ++com) {
        std::string name = "DRAVIK7_COM" + std::to_string(com);
        std::string expected = "/dev/ttyS" + std::to_string(com - 1);
        {
            ScopedEnv env(name, nullptr);
            EXPECT_EQ(pc::configured_setting(com), expected);
        }
        {
            ScopedEnv env(name, "");
            EXPECT_EQ(pc::configured_setting(com), expected);
        }
        ScopedEnv env(name, "tcp:frame:4001");
        EXPECT_EQ(pc::configured_setting(com), "tcp:frame:4001");
    }
}

// ---------------------------------------------------------------------------------------------
// Through the UART: the serial library on COM2 with DRAVIK7_COM2 naming the line

struct Com2 {
    ScopedEnv env;
    static inline char ring[4000];
    explicit Com2(const char* setting) : env("DRAVIK7_COM2", setting) { pc::reset_hardware(); }
    ~Com2() { pc::reset_hardware(); }
    bool open()
    {
        return init_port(2, 19200, 'N', 8, 1) == 1 && set_port_bufin(2, ring, sizeof ring) == 1 &&
               init_handl(2) == 1;
    }
    // What the ring holds once n bytes are in (or two seconds have passed).
    Bytes take(size_t n)
    {
        Bytes got;
        eventually([&] {
            while (got.size() < n && check_port_hw(2) > 0)
                got.push_back(getc_com(2));
            return got.size() >= n;
        });
        return got;
    }
};

TEST(LineThroughTheUart, PtyAt19200_8N1BothWays)
{
    Pty pty;
    Com2 com(pty.slave.c_str());
    ASSERT_TRUE(com.open());
    termios t = pty.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));

    const char out[] = {char(0xF5), 0x00, char(0xFF), 0x0D};
    EXPECT_EQ(puts_com(2, out, 4), 1);
    EXPECT_EQ(read_n(pty.master, 4), (Bytes{0xF5, 0x00, 0xFF, 0x0D}));
    write_all(pty.master, AWKWARD);
    EXPECT_EQ(com.take(AWKWARD.size()), AWKWARD);
    EXPECT_EQ(reset_port(2), 1);
}

TEST(LineThroughTheUart, SimAnswersThePoll)
{
    pc::set_clock_source(nullptr);
    Com2 com("sim");
    ASSERT_TRUE(com.open());
    putc_com(2, sim::POLL);
    EXPECT_EQ(com.take(1), Bytes{sim::POLL_REPLY});
    putc_com(2, sim::MAP_REQUEST);
    Bytes map = com.take(515);
    ASSERT_EQ(map.size(), 515u);
    EXPECT_EQ(map.front(), sim::MAP_MESSAGE);
    EXPECT_EQ(map.back(), sim::END_BYTE);
    EXPECT_EQ(reset_port(2), 1);
}

TEST(LineThroughTheUart, AMissingDeviceIsNoUartAndSaysWhatToSet)
{
    Com2 com("/dev/no-such-serial-device");
    testing::internal::CaptureStderr();
    EXPECT_EQ(QueryPortUART(2), 0);
    EXPECT_EQ(init_handl(2), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "COM2: cannot open /dev/no-such-serial-device (No such file or directory); set "
                  "DRAVIK7_COM2"),
              std::string::npos);
}

}  // namespace
