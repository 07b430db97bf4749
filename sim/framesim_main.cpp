// framesim: the simulated frame as a program of its own, so that the terminal (or anything else
// that talks to a serial line) can be tried without a switcher.
//
// With no arguments it makes a new pseudo-terminal, prints the slave's path as the first line of
// standard output and serves the controller card on it until SIGTERM or SIGINT. With --tcp PORT it
// serves 127.0.0.1:PORT instead (one client at a time) and prints "127.0.0.1:PORT" first; PORT 0
// picks a free port. Output is paced to the line rate, as a real frame's would be. What a
// client does not take waits for it; past a bound the card drops the oldest answers it queued
// (--verbose says so), so a client that asks without reading cannot grow framesim without end.
//
// A terminal that quits closes the pty; framesim notices (the master reports a hang-up while no
// slave is open), throws away what was on its way, and serves the next opener. A dropped
// connection is to the modem what a dropped DTR is: it hangs up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/far_end.h"

namespace {

const char* const usage_text =
    "usage: framesim [options]\n"
    "Simulates a 256 x 256 routing switcher's controller card on a serial line.\n"
    "Without --tcp it makes a pseudo-terminal and prints its path as the first line of output;\n"
    "point the terminal's port at it (DRAVIK7_COM2=/dev/pts/N). SIGTERM or Ctrl+C ends it.\n"
    "\n"
    "  --tcp PORT              serve 127.0.0.1:PORT instead (0 picks a free port; the first line\n"
    "                          of output is then 127.0.0.1:PORT); one client at a time\n"
    "  --modem                 put a Hayes modem in front of the card: AT commands, ATDT<number>,\n"
    "                          CONNECT, then the line passes through\n"
    "  --connect-delay MS      the modem's time from ATDT to CONNECT (default 1500)\n"
    "  --baud RATE             line speed the output is paced to, 8N1 (default 19200)\n"
    "  --takes-per-second R    other panels make R takes a second, reported like any take\n"
    "  --quiet-after SECONDS   the card stops answering after this long\n"
    "  --corrupt-rate F        share (0 to 1) of frames sent with a damaged byte\n"
    "  --drop-rate F           share (0 to 1) of messages not sent at all\n"
    "  --seed N                seed for the random takes, damage and drops (default 1)\n"
    "  --verbose               log each thing the card and the modem do on standard error\n"
    "  --help                  show this text\n";

struct Settings {
    int tcp_port = -1;
    bool modem = false;
    int baud = 19200;
    bool verbose = false;
    sim::ControllerOptions card;
    sim::ModemOptions dialer;  // its CONNECT speed is the baud rate
};

[[noreturn]] void bad_usage(const std::string& why) {
    std::fprintf(stderr, "framesim: %s\n%s", why.c_str(), usage_text);
    std::exit(2);
}

std::string shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

double number_value(const std::string& option, const std::string& text, double low, double high) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < low || v > high)
        bad_usage(option + " wants a number from " + shown(low) + " to " + shown(high) +
                  ", not \"" + text + "\"");
    return v;
}

long whole_value(const std::string& option, const std::string& text, long low, long high) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        bad_usage(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                  ", not \"" + text + "\"");
    return v;
}

Settings parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= argc) bad_usage(arg + " wants a value");
            return argv[++i];
        };
        auto flag = [&] {
            if (inline_value) bad_usage(arg + " takes no value");
        };
        if (arg == "--help" || arg == "-h") {
            flag();
            std::fputs(usage_text, stdout);
            std::exit(0);
        } else if (arg == "--tcp") {
            s.tcp_port = static_cast<int>(whole_value(arg, value(), 0, 65535));
        } else if (arg == "--modem") {
            flag();
            s.modem = true;
        } else if (arg == "--connect-delay") {
            s.dialer.connect_delay_ms = static_cast<int>(whole_value(arg, value(), 0, 600000));
        } else if (arg == "--baud") {
            s.baud = static_cast<int>(whole_value(arg, value(), 50, 4000000));
        } else if (arg == "--takes-per-second") {
            s.card.takes_per_second = number_value(arg, value(), 0, 1000);
        } else if (arg == "--quiet-after") {
            s.card.quiet_after_ms = static_cast<int>(std::lround(number_value(arg, value(), 0, 2000000) * 1000));
        } else if (arg == "--corrupt-rate") {
            s.card.corrupt_rate = number_value(arg, value(), 0, 1);
        } else if (arg == "--drop-rate") {
            s.card.drop_rate = number_value(arg, value(), 0, 1);
        } else if (arg == "--seed") {
            s.card.seed = static_cast<uint32_t>(whole_value(arg, value(), 0, 4294967295L));
        } else if (arg == "--verbose" || arg == "-v") {
            flag();
            s.verbose = true;
        } else {
            bad_usage("unknown option " + arg);
        }
    }
    s.dialer.speed = s.baud;
    return s;
}

volatile sig_atomic_t stop_requested = 0;
void on_stop(int) { stop_requested = 1; }

using Clock = std::chrono::steady_clock;
const Clock::time_point started = Clock::now();
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
}

bool verbose = false;
void note(const std::string& text) {
    if (!verbose) return;
    std::fprintf(stderr, "framesim %9.3f  %s\n", now_ms() / 1000.0, text.c_str());
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "framesim: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The terminal came or went: DTR up or down, and nothing already queued reaches the next one.
void set_client_present(sim::FarEnd& far, bool present, int64_t now) {
    far.set_dtr(present, now);
    far.discard_pending();
}

// Where the terminal is: a pty or a TCP connection. fd() is what to read and write, -1 while no
// one is there.
class Endpoint {
public:
    virtual ~Endpoint() = default;
    virtual int fd() const = 0;
    // Adds what to wait on to fds, and may shorten timeout_ms (-1 = none) to look again sooner.
    virtual void want(std::vector<pollfd>& fds, int& timeout_ms) = 0;
    // After the wait: notices clients that came or went. Result: +1 came, -1 went, 0 neither.
    virtual int check(const std::vector<pollfd>& fds) = 0;
    // The client's end failed or closed.
    virtual void lost() = 0;
    // Writes to the client. Precondition: fd() >= 0. Result: as write(2).
    virtual ssize_t put(const std::vector<uint8_t>& bytes) = 0;
};

class PtyEndpoint : public Endpoint {
public:
    PtyEndpoint() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("cannot make a pseudo-terminal");
        const char* name = ptsname(master_);
        if (!name) fail("cannot name the pseudo-terminal");
        slave_name_ = name;
        set_nonblocking(master_);
        tidy_slave();
    }
    ~PtyEndpoint() override { close(master_); }
    const std::string& slave_name() const { return slave_name_; }
    int fd() const override { return open_ ? master_ : -1; }

    void want(std::vector<pollfd>& fds, int& timeout_ms) override {
        // With no slave open the master reports a hang-up at once, so there is nothing to wait
        // on: look again shortly.
        if (open_) fds.push_back({master_, POLLIN, 0});
        else if (timeout_ms < 0 || timeout_ms > 50) timeout_ms = 50;
    }

    int check(const std::vector<pollfd>& fds) override {
        // While open, the wait just made reports a hang-up; otherwise ask the master now.
        bool now_open = open_ ? !(fds[0].revents & POLLHUP) : !hung_up();
        if (now_open == open_) return 0;
        open_ = now_open;
        if (!open_) tidy_slave();
        return open_ ? 1 : -1;
    }

    void lost() override {
        if (!open_) return;
        open_ = false;
        tidy_slave();
    }

    ssize_t put(const std::vector<uint8_t>& bytes) override { return write(master_, bytes.data(), bytes.size()); }

private:
    bool hung_up() const {
        pollfd p{master_, 0, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
    }
    // While no one has the slave open: raw mode for the next opener, and nothing left over in it
    // from the last one.
    void tidy_slave() {
        int slave = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (slave < 0) fail("cannot open " + slave_name_);
        termios t{};
        if (tcgetattr(slave, &t) == 0) {
            cfmakeraw(&t);
            cfsetispeed(&t, B19200);
            cfsetospeed(&t, B19200);
            tcsetattr(slave, TCSANOW, &t);
        }
        tcflush(slave, TCIOFLUSH);
        close(slave);
        // Data the last client wrote and we had not read yet goes too.
        char junk[512];
        while (read(master_, junk, sizeof junk) > 0) {
        }
    }

    int master_ = -1;
    std::string slave_name_;
    bool open_ = false;
};

class TcpEndpoint : public Endpoint {
public:
    explicit TcpEndpoint(int port) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) fail("cannot make a socket");
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            fail("cannot listen on 127.0.0.1:" + std::to_string(port));
        if (listen(listener_, 4) != 0) fail("cannot listen");
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        set_nonblocking(listener_);
    }
    ~TcpEndpoint() override {
        if (client_ >= 0) close(client_);
        close(listener_);
    }
    int port() const { return port_; }
    int fd() const override { return client_; }

    void want(std::vector<pollfd>& fds, int&) override {
        fds.push_back({listener_, POLLIN, 0});
        if (client_ >= 0) fds.push_back({client_, POLLIN, 0});
    }

    int check(const std::vector<pollfd>& fds) override {
        // A client that has closed makes way before anyone new is looked at, so that a terminal
        // restarted at once is not refused in favour of its own dead connection.
        if (client_ >= 0 && fds.size() > 1 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t byte;
            ssize_t n = recv(client_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                lost();
                return -1;
            }
        }
        if (!(fds[0].revents & POLLIN)) return 0;
        int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) return 0;
        if (client_ >= 0) {
            // One terminal at a time; a second one is told at once rather than left hanging.
            note("a second client refused");
            close(c);
            return 0;
        }
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        client_ = c;
        return 1;
    }

    void lost() override {
        if (client_ < 0) return;
        close(client_);
        client_ = -1;
    }

    ssize_t put(const std::vector<uint8_t>& bytes) override {
        return send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

private:
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};

// Sends what the far end has for the terminal, no faster than the line would carry it, in small
// bursts. A client that does not take a burst holds up its own line only: the rest of the burst
// waits here, and what the far end queues meanwhile waits there, where the oldest answers are
// dropped past a bound.
class PacedSender {
public:
    explicit PacedSender(int baud) : ms_per_byte_(10000.0 / baud) {}

    // Sends what is due by now. Result: false when the client's end has failed.
    bool send_due(sim::FarEnd& far, Endpoint& to, int64_t now) {
        if (unsent_.empty()) {
            if (!far.pending()) return true;
            // A line idle for a while starts afresh; a wake-up that is merely late keeps the
            // schedule, so the average rate holds.
            if (free_at_ < now - 2 * BURST_MS) free_at_ = double(now);
            while (far.pending() && free_at_ <= now + BURST_MS) {
                unsent_.push_back(far.next_byte());
                free_at_ += ms_per_byte_;
            }
            if (unsent_.empty()) return true;
        }
        ssize_t n = to.put(unsent_);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        unsent_.erase(unsent_.begin(), unsent_.begin() + (n < 0 ? 0 : n));
        bool held = !unsent_.empty();
        if (held != held_) note(held ? "the terminal is not reading: its answers wait" : "the terminal reads again");
        held_ = held;
        return true;
    }

    // Milliseconds until the next byte may go, -1 when nothing waits.
    int ms_until_due(const sim::FarEnd& far, int64_t now) const {
        if (held_) return HELD_RETRY_MS;
        if (!far.pending()) return -1;
        // Wake when the line is free: by then a burst's worth of bytes is due.
        double wait = free_at_ - double(now);
        return wait <= 0 ? 0 : static_cast<int>(std::ceil(wait));
    }

    void reset() {
        free_at_ = 0;
        unsent_.clear();
        held_ = false;
    }

private:
    static constexpr double BURST_MS = 5;
    static constexpr int HELD_RETRY_MS = 10;
    double ms_per_byte_;
    double free_at_ = 0;
    std::vector<uint8_t> unsent_;  // due, but the client has not taken it yet
    bool held_ = false;
};

int min_timeout(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings = parse(argc, argv);
    verbose = settings.verbose;

    signal(SIGPIPE, SIG_IGN);
    struct sigaction stop{};
    stop.sa_handler = on_stop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    sigset_t blocked, during_wait;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, &during_wait);
    sigdelset(&during_wait, SIGTERM);
    sigdelset(&during_wait, SIGINT);

    // Where to connect is the first line of output: with nowhere to print it no one could use
    // framesim. A closed standard output would also hand its number to the pty or socket.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) fail("cannot print where to connect (standard output is closed)");
    std::unique_ptr<Endpoint> endpoint;
    std::string where;
    if (settings.tcp_port >= 0) {
        auto tcp = std::make_unique<TcpEndpoint>(settings.tcp_port);
        where = "127.0.0.1:" + std::to_string(tcp->port());
        endpoint = std::move(tcp);
    } else {
        auto pty = std::make_unique<PtyEndpoint>();
        where = pty->slave_name();
        endpoint = std::move(pty);
    }
    if (std::printf("%s\n", where.c_str()) < 0 || std::fflush(stdout) != 0)
        fail("cannot print where to connect (" + where + ")");

    sim::FarEnd far(settings.modem, settings.card, settings.dialer);
    far.card().set_log(note);
    if (far.modem()) far.modem()->set_log(note);
    PacedSender sender(settings.baud);

    std::vector<pollfd> fds;
    while (!stop_requested) {
        int64_t now = now_ms();
        far.advance(now);  // the first pass is the card's power-up
        bool present = endpoint->fd() >= 0;
        if (present && !sender.send_due(far, *endpoint, now)) {
            note("client lost");
            endpoint->lost();
            present = false;
        }
        // However the client went, this hangs up, and nothing goes to an empty line.
        if (!present) set_client_present(far, false, now);

        fds.clear();
        int timeout = min_timeout(far.ms_until_event(now), present ? sender.ms_until_due(far, now) : -1);
        endpoint->want(fds, timeout);
        timespec ts{}, *wait = nullptr;
        if (timeout >= 0) {
            ts.tv_sec = timeout / 1000;
            ts.tv_nsec = (timeout % 1000) * 1000000L;
            wait = &ts;
        }
        if (ppoll(fds.data(), fds.size(), wait, &during_wait) < 0 && errno != EINTR) fail("poll");
        if (stop_requested) break;
        now = now_ms();

        switch (endpoint->check(fds)) {
        case 1:
            note("client connected");
            sender.reset();
            set_client_present(far, true, now);
            break;
        case -1:
            note("client gone");
            break;
        default:
            break;
        }

        int fd = endpoint->fd();
        if (fd < 0) continue;
        uint8_t buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) far.receive(buf[i], now);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // End of file on a socket; EIO on a pty master whose slave has closed.
            note("client gone");
            endpoint->lost();
        }
    }
    note("stopped");
    return 0;
}
