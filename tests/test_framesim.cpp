// framesim as a user runs it: a program on a pty or a TCP port, answering the terminal's bytes.
// Waits below are guards against a hang, not measurements.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/wire.h"

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

const std::string framesim_path = std::string(DRAVIK7_BINARY_DIR) + "/framesim";
constexpr int GUARD_MS = 10000;

// How a framesim's standard output is set up: a pipe the test reads, closed, or a file.
struct StandardOutput {
    enum { pipe, closed, file } kind = pipe;
    const char* path = nullptr;
};

// A running framesim with its standard output and error on pipes.
class Framesim {
public:
    explicit Framesim(std::vector<std::string> args, StandardOutput output = {})
    {
        args.insert(args.begin(), framesim_path);
        int out[2], err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (output.kind == StandardOutput::pipe)
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (output.kind == StandardOutput::closed)
            posix_spawn_file_actions_addclose(&actions, 1);
        if (output.kind == StandardOutput::file)
            posix_spawn_file_actions_addopen(&actions, 1, output.path, O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, framesim_path.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Framesim()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // The first line of standard output, without its newline.
    std::string first_line()
    {
        std::string line;
        char c;
        while (wait_readable(out_) && read(out_, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    // Everything on standard output until it closes.
    std::string all_output()
    {
        std::string text;
        char buf[4096];
        ssize_t n;
        while (wait_readable(out_) && (n = read(out_, buf, sizeof buf)) > 0)
            text.append(buf, n);
        return text;
    }
    // Standard error up to and including the first line holding `text`, or all of it when
    // guard_ms pass with nothing more said first.
    std::string error_until(const std::string& text, int guard_ms = GUARD_MS)
    {
        std::string said;
        char c;
        while (wait_readable(err_, guard_ms) && read(err_, &c, 1) == 1) {
            said.push_back(c);
            if (c == '\n' && said.find(text) != std::string::npos)
                break;
        }
        return said;
    }
    // Exit status after a signal (or none); -1 when it did not end normally.
    int stop(int signal_number)
    {
        if (signal_number)
            kill(pid_, signal_number);
        int status = 0;
        for (int waited = 0; waited < GUARD_MS; waited += 10) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

    static bool wait_readable(int fd, int guard_ms = GUARD_MS)
    {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, guard_ms) == 1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
};

void put(int fd, const Bytes& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}
void put(int fd, const std::string& text)
{
    put(fd, Bytes(text.begin(), text.end()));
}

// Reads until `count` bytes have come (or the guard runs out).
Bytes get(int fd, size_t count)
{
    Bytes got;
    uint8_t buf[4096];
    while (got.size() < count && Framesim::wait_readable(fd)) {
        ssize_t n = read(fd, buf, std::min(sizeof buf, count - got.size()));
        if (n <= 0)
            break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

std::string get_text(int fd, const std::string& expected)
{
    Bytes b = get(fd, expected.size());
    return std::string(b.begin(), b.end());
}

int open_pty(const std::string& path)
{
    return open(path.c_str(), O_RDWR | O_NOCTTY);
}

int connect_to(const std::string& address)
{
    size_t colon = address.find(':');
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(colon + 1))));
    inet_pton(AF_INET, address.substr(0, colon).c_str(), &a.sin_addr);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

class FramesimProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(framesim_path.c_str(), X_OK) != 0)
            GTEST_SKIP() << "framesim is not built";
    }
};

TEST_F(FramesimProgram, ServesAPtyAndEveryLaterOpener)
{
    Framesim sim({"--verbose"});  // it says when it has let a terminal go
    std::string path = sim.first_line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    int fd = open_pty(path);
    ASSERT_GE(fd, 0);
    put(fd, Bytes{0xF5});
    EXPECT_EQ(get(fd, 1), Bytes{0xF4});
    put(fd, sim::take_message(37, 200));
    EXPECT_EQ(get(fd, 7), sim::take_message(37, 200));
    // Quit in the middle of the configuration answer.
    put(fd, Bytes{0xF2});
    EXPECT_EQ(get(fd, 1), Bytes{0xF6});
    close(fd);

    // The next terminal is served, and hears nothing left over from the last one.
    EXPECT_NE(sim.error_until("port 0: client gone").find("port 0: client gone"), std::string::npos);
    fd = open_pty(path);
    ASSERT_GE(fd, 0);
    put(fd, Bytes{0xF1});
    Bytes map = get(fd, 515);
    ASSERT_EQ(map.size(), 515u);
    EXPECT_EQ(map.front(), 0xF6);
    EXPECT_EQ(map.back(), 0xFF);
    EXPECT_EQ(map[1 + 2 * 37], 200 & 0x7F) << "the card kept the take";
    EXPECT_EQ(map[2 + 2 * 37], 1);
    close(fd);

    EXPECT_EQ(sim.stop(SIGTERM), 0);
}

// Whether the peer has closed the connection (end of file within the guard).
bool closed_by_peer(int fd)
{
    uint8_t byte;
    return Framesim::wait_readable(fd) && read(fd, &byte, 1) == 0;
}

TEST_F(FramesimProgram, ServesSixteenTcpClientsAtOnce)
{
    Framesim sim({"--tcp", "0"});
    std::string address = sim.first_line();
    ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;

    std::vector<int> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(connect_to(address));
        ASSERT_GE(clients.back(), 0);
    }
    for (int c : clients)
        put(c, Bytes{0xF5});
    for (int c : clients)
        EXPECT_EQ(get(c, 1), Bytes{0xF4}) << "each poll is answered to its own client only";

    int seventeenth = connect_to(address);
    ASSERT_GE(seventeenth, 0);
    EXPECT_TRUE(closed_by_peer(seventeenth)) << "a seventeenth client is closed at once";
    close(seventeenth);

    close(clients[3]);
    // Until framesim has seen that close, a newcomer is a seventeenth and is closed at once.
    Bytes answer;
    for (int tries = 0; tries < 200 && answer.empty(); ++tries) {
        int again = connect_to(address);
        ASSERT_GE(again, 0);
        put(again, Bytes{0xF5});
        answer = get(again, 1);
        close(again);
        if (answer.empty())
            usleep(10000);
    }
    EXPECT_EQ(answer, Bytes{0xF4}) << "a client that left makes room";
    for (int c : clients)
        close(c);
    EXPECT_EQ(sim.stop(SIGINT), 0);
}

TEST_F(FramesimProgram, ATakeByOneOfThreeClientsIsReportedToAll)
{
    Framesim sim({"--tcp", "0", "--verbose"});
    std::string address = sim.first_line();
    int a = connect_to(address), b = connect_to(address), c = connect_to(address);
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
    // A connect can finish in the kernel's backlog before framesim takes the client on: a take
    // sent before then is not reported to a client framesim has not yet seen.
    std::string said = sim.error_until("port 2: client connected");
    put(b, sim::take_message(37, 200));
    for (int client : {a, b, c})
        EXPECT_EQ(get(client, 7), sim::take_message(37, 200));

    // The map goes to the one who asked, and shows the take.
    put(c, Bytes{0xF1});
    Bytes map = get(c, 515);
    ASSERT_EQ(map.size(), 515u);
    EXPECT_EQ(map[1 + 2 * 37], 200 & 0x7F);
    put(a, Bytes{0xF5});
    EXPECT_EQ(get(a, 1), Bytes{0xF4}) << "the map did not go to the others";
    put(b, Bytes{0xF5});
    EXPECT_EQ(get(b, 1), Bytes{0xF4});
    for (int client : {a, b, c})
        close(client);

    // --verbose says what crossed each client's line, as the terminal's trace would.
    said += sim.error_until("F>T poll reply (1 byte) on port 1");
    for (const char* line :
         {" T>F take output 38 input 201 (7 bytes) on port 1\n",
          " F>T take output 38 input 201 (7 bytes) on port 0\n",
          " F>T take output 38 input 201 (7 bytes) on port 1\n",
          " F>T take output 38 input 201 (7 bytes) on port 2\n", " T>F map request (1 byte) on port 2\n",
          " F>T map, the first seen (515 bytes) on port 2\n"})
        EXPECT_NE(said.find(line), std::string::npos) << line << said;
    EXPECT_EQ(sim.stop(SIGTERM), 0);
}

TEST_F(FramesimProgram, AClientThatStopsReadingDoesNotHoldUpTheOthers)
{
    // Fast enough that the silent client's buffers fill within a moment.
    Framesim sim({"--tcp", "0", "--baud", "4000000", "--verbose"});
    std::string address = sim.first_line();
    int a = connect_to(address), b = connect_to(address), silent = connect_to(address);
    ASSERT_TRUE(a >= 0 && b >= 0 && silent >= 0);
    // It keeps asking for the configuration, and never reads the answers.
    const std::string held = "port 2: the terminal is not reading";
    std::string said;
    for (int round = 0; round < 500 && said.find(held) == std::string::npos; ++round) {
        put(silent, Bytes(10, 0xF2));
        said += sim.error_until(held, 20);
    }
    ASSERT_NE(said.find(held), std::string::npos);

    for (int i = 0; i < 20; ++i) {
        put(a, sim::take_message(uint8_t(i), uint8_t(100 + i)));
        EXPECT_EQ(get(a, 7), sim::take_message(uint8_t(i), uint8_t(100 + i)));
        EXPECT_EQ(get(b, 7), sim::take_message(uint8_t(i), uint8_t(100 + i)));
        put(silent, Bytes(10, 0xF2));
    }
    if (said.find("port 2: backlog full") == std::string::npos)
        said += sim.error_until("port 2: backlog full");
    EXPECT_NE(said.find("old answers dropped"), std::string::npos);
    for (int client : {a, b, silent})
        close(client);
    EXPECT_EQ(sim.stop(SIGTERM), 0);
}

TEST_F(FramesimProgram, ModemDialsThenPassesTheLine)
{
    Framesim sim({"--tcp", "0", "--modem", "--connect-delay", "100"});
    std::string address = sim.first_line();
    int s = connect_to(address);
    ASSERT_GE(s, 0);
    put(s, Bytes{0xF5});
    EXPECT_EQ(get_text(s, "\xF5"), "\xF5") << "in command mode the modem echoes, the card is not reached";
    put(s, "ATE0F1M1Q0V1X4&N10S6=8\r");
    EXPECT_EQ(get_text(s, "ATE0F1M1Q0V1X4&N10S6=8\r\r\nOK\r\n"), "ATE0F1M1Q0V1X4&N10S6=8\r\r\nOK\r\n");
    put(s, "ATDT9,555\r");
    EXPECT_EQ(get_text(s, "\r\nCONNECT 19200\r\n"), "\r\nCONNECT 19200\r\n");
    put(s, Bytes{0xF5});
    EXPECT_EQ(get(s, 1), Bytes{0xF4});
    close(s);

    // The dropped connection hung up: the next client finds the modem in command mode.
    usleep(100000);
    s = connect_to(address);
    ASSERT_GE(s, 0);
    put(s, "AT\r");
    EXPECT_EQ(get_text(s, "\r\nOK\r\n"), "\r\nOK\r\n");
    close(s);
    EXPECT_EQ(sim.stop(SIGTERM), 0);
}

TEST_F(FramesimProgram, FailsWhenItCannotSayWhereToConnect)
{
    for (StandardOutput output :
         {StandardOutput{StandardOutput::closed}, StandardOutput{StandardOutput::file, "/dev/full"}}) {
        for (std::vector<std::string> args : {std::vector<std::string>{}, {"--tcp", "0"}}) {
            SCOPED_TRACE(std::to_string(output.kind) + " " + std::to_string(args.size()));
            Framesim sim(args, output);
            EXPECT_NE(sim.error_until("cannot print").find("framesim: cannot print where to connect"),
                      std::string::npos);
            EXPECT_EQ(sim.stop(0), 1);
        }
    }
}

TEST_F(FramesimProgram, AClientFloodingRequestsGetsABoundedBacklogAndIsTold)
{
    Framesim sim({"--tcp", "0", "--verbose"});
    int s = connect_to(sim.first_line());
    ASSERT_GE(s, 0);
    put(s, Bytes(300, 0xF2));  // 4 MB of answers, never read
    EXPECT_NE(sim.error_until("old answers dropped").find("old answers dropped"), std::string::npos);
    put(s, Bytes{0xF5});
    close(s);
    EXPECT_EQ(sim.stop(SIGTERM), 0);
}

TEST_F(FramesimProgram, HelpListsEveryOptionAndBadOptionsFail)
{
    Framesim help({"--help"});
    std::string text = help.all_output();
    for (const char* option :
         {"--tcp", "--modem", "--connect-delay", "--baud", "--takes-per-second", "--quiet-after",
          "--corrupt-rate", "--drop-rate", "--seed", "--verbose", "--help"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    EXPECT_EQ(help.stop(0), 0);

    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--drop-rate", "2"}, {"--seed", "x"}, {"--tcp"}, {"--fast"}}) {
        Framesim sim(bad);
        EXPECT_EQ(sim.all_output(), "") << bad[0];
        EXPECT_EQ(sim.stop(0), 2) << bad[0];
    }
}

}  // namespace
