// framesim: the simulated frame as a program of its own, so that the terminal (or anything else
// that talks to a serial line) can be tried without a switcher.
//
// With no arguments it makes a new pseudo-terminal, prints the slave's path as the first line of
// standard output and serves the controller card on it until SIGTERM or SIGINT. With --tcp PORT it
// serves 127.0.0.1:PORT instead and prints "127.0.0.1:PORT" first; PORT 0 picks a free port. Up to
// 16 TCP clients are served at once, each on a port of its own of the one card (its own reader,
// queue, pacing and, with --modem, modem): answers go to the client that asked, and every take,
// whoever made it, is reported to all, as a real frame reports every panel's takes.
//
// Output is paced to the line rate, as a real frame's would be, for each client on its own. What a
// client does not take waits for it, holding up no one else; past a bound the card drops the
// oldest answers it queued for that client (--verbose says so), so a client that asks without
// reading cannot grow framesim without end.
//
// A terminal that quits closes the pty; framesim notices (the master reports a hang-up), throws
// away what was on its way, and serves the next opener. A dropped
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/far_end.h"
#include "sim/line_log.h"

namespace {

const char* const usage_text =
    "usage: framesim [options]\n"
    "Simulates a 256 x 256 routing switcher's controller card on a serial line.\n"
    "Without --tcp it makes a pseudo-terminal and prints its path as the first line of output;\n"
    "point the terminal's port at it (DRAVIK7_COM2=/dev/pts/N). SIGTERM or Ctrl+C ends it.\n"
    "\n"
    "  --tcp PORT              serve 127.0.0.1:PORT instead (0 picks a free port; the first line\n"
    "                          of output is then 127.0.0.1:PORT); up to 16 clients at once on\n"
    "                          one card, every take reported to all of them\n"
    "  --modem                 put a Hayes modem in front of the card: AT commands, ATDT<number>,\n"
    "                          CONNECT, then the line passes through\n"
    "  --connect-delay MS      the modem's time from ATDT to CONNECT (default 1500)\n"
    "  --baud RATE             line speed the output is paced to, 8N1 (default 19200)\n"
    "  --takes-per-second R    other panels make R takes a second, reported like any take\n"
    "  --quiet-after SECONDS   the card stops answering after this long\n"
    "  --corrupt-rate F        share (0 to 1) of frames sent with a damaged byte\n"
    "  --drop-rate F           share (0 to 1) of messages not sent at all\n"
    "  --seed N                seed for the random takes, damage and drops (default 1)\n"
    "  --verbose               on standard error: each message on the line, as the terminal's\n"
    "                          DRAVIK7_TRACE shows it, and each thing the card and modem do\n"
    "  --help                  show this text\n"
    "  --version               show the version\n";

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
        bad_usage(option + " wants a number from " + shown(low) + " to " + shown(high) + ", not \"" + text +
                  "\"");
    return v;
}

long whole_value(const std::string& option, const std::string& text, long low, long high) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        bad_usage(option + " wants a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not \"" + text + "\"");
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
        } else if (arg == "--version") {
            flag();
            std::printf("framesim (dravik7) %s\n", DRAVIK7_VERSION);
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
            s.card.quiet_after_ms =
                static_cast<int>(std::lround(number_value(arg, value(), 0, 2000000) * 1000));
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

// --verbose: each message on the line as the terminal's line trace shows it, and each thing the
// card, the modem and framesim itself do, on lines starting "---"; all stamped with the time of
// day to the millisecond, as the trace is, so that the two can be laid side by side.
bool verbose = false;
const int64_t wall_minus_steady_ms =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count() -
    now_ms();

void say(int64_t at_ms, const std::string& text) {
    time_t seconds = static_cast<time_t>((at_ms + wall_minus_steady_ms) / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    std::fprintf(stderr, "%02d:%02d:%02d.%03d %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>((at_ms + wall_minus_steady_ms) % 1000), text.c_str());
}

void note(const std::string& text) {
    if (verbose) say(now_ms(), "--- " + text);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "framesim: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Where the terminals are: a pty (one at a time) or a TCP port (up to MAX_CLIENTS at once). The
// endpoint finds the clients that come and lets go of those that went; the main loop reads and
// writes each client's descriptor itself.
class Endpoint {
public:
    virtual ~Endpoint() = default;
    // Adds what to wait on for new clients to fds, and may shorten timeout_ms (-1 = none) to
    // look again sooner.
    virtual void want(std::vector<pollfd>& fds, int& timeout_ms) = 0;
    // After the wait, with fds as want() left them from index `first` on: the descriptor of a
    // client that has come, or -1 when there is none (call again until -1).
    virtual int new_client(const std::vector<pollfd>& fds, size_t first) = 0;
    // A client's end failed or closed: it is let go.
    virtual void lost(int fd) = 0;
    // Writes to a client. Result: as write(2).
    virtual ssize_t put(int fd, const std::vector<uint8_t>& bytes) = 0;
};

class PtyEndpoint : public Endpoint {
public:
    PtyEndpoint() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            fail("cannot make a pseudo-terminal");
        const char* name = ptsname(master_);
        if (!name) fail("cannot name the pseudo-terminal");
        slave_name_ = name;
        set_nonblocking(master_);
        tidy_slave();
    }
    ~PtyEndpoint() override { close(master_); }
    const std::string& slave_name() const { return slave_name_; }

    void want(std::vector<pollfd>&, int& timeout_ms) override {
        // With no slave open the master reports a hang-up at once, so there is nothing to wait
        // on: look again shortly. While one is open the master is the client's descriptor, and
        // the slave closing shows there.
        if (!open_ && (timeout_ms < 0 || timeout_ms > 50)) timeout_ms = 50;
    }

    int new_client(const std::vector<pollfd>&, size_t) override {
        if (open_ || hung_up()) return -1;
        open_ = true;
        return master_;
    }

    void lost(int) override {
        if (!open_) return;
        open_ = false;
        tidy_slave();
    }

    ssize_t put(int fd, const std::vector<uint8_t>& bytes) override {
        return write(fd, bytes.data(), bytes.size());
    }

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

// The card has a port for each of these; a training room or a test of the server exchange
// between workstations is well served by that many terminals on one frame.
constexpr int MAX_CLIENTS = 16;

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
        if (listen(listener_, MAX_CLIENTS) != 0) fail("cannot listen");
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        set_nonblocking(listener_);
    }
    ~TcpEndpoint() override {
        for (int c : clients_) close(c);
        close(listener_);
    }
    int port() const { return port_; }

    void want(std::vector<pollfd>& fds, int&) override { fds.push_back({listener_, POLLIN, 0}); }

    int new_client(const std::vector<pollfd>& fds, size_t first) override {
        if (first >= fds.size() || !(fds[first].revents & POLLIN)) return -1;
        for (;;) {
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0) return -1;
            if (clients_.size() < MAX_CLIENTS) {
                int one = 1;
                setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // A serial line holds a few bytes, not megabytes: what a client does not read
                // soon waits in the card's bounded queue, where the oldest answers go first.
                int buffer = SEND_BUFFER;
                setsockopt(c, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
                clients_.push_back(c);
                return c;
            }
            // Told at once rather than left hanging.
            note("a client refused: all " + std::to_string(MAX_CLIENTS) + " ports are taken");
            close(c);
        }
    }

    void lost(int fd) override {
        auto it = std::find(clients_.begin(), clients_.end(), fd);
        if (it == clients_.end()) return;
        close(fd);
        clients_.erase(it);
    }

    ssize_t put(int fd, const std::vector<uint8_t>& bytes) override {
        return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

private:
    static constexpr int SEND_BUFFER = 8192;
    int listener_ = -1;
    std::vector<int> clients_;
    int port_ = 0;
};

// Sends what the far end has for the terminal, no faster than the line would carry it, in small
// bursts. A client that does not take a burst holds up its own line only: the rest of the burst
// waits here, and what the far end queues meanwhile waits there, where the oldest answers are
// dropped past a bound.
class PacedSender {
public:
    PacedSender(int baud, std::string who) : ms_per_byte_(10000.0 / baud), who_(std::move(who)) {}

    // Sends what is due by now. Result: false when the client's end has failed.
    // What is written goes to `log` as it goes, when there is one.
    bool send_due(sim::FarEnd& far, Endpoint& to, int fd, int64_t now, sim::LineLog* log) {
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
        ssize_t n = to.put(fd, unsent_);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (log)
            for (ssize_t i = 0; i < n; ++i) log->take(unsent_[i], now);
        unsent_.erase(unsent_.begin(), unsent_.begin() + (n < 0 ? 0 : n));
        bool held = !unsent_.empty();
        if (held != held_)
            note(who_ +
                 (held ? ": the terminal is not reading, its answers wait" : ": the terminal reads again"));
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

private:
    static constexpr double BURST_MS = 5;
    static constexpr int HELD_RETRY_MS = 10;
    double ms_per_byte_;
    std::string who_;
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
    struct sigaction stop {};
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

    // One card; each terminal gets a port of it as it comes (the lowest free one), with a modem
    // of its own under --modem. A port's far end stays when its terminal goes (its modem hangs up
    // and keeps its settings), as a real modem on the line would.
    sim::Controller card(settings.card);
    card.set_log(note);
    card.close_port(0);
    auto name_of = [](int port) { return "port " + std::to_string(port); };
    std::vector<std::unique_ptr<sim::FarEnd>> far_ends;  // by port
    auto far_end_for = [&](int port) -> sim::FarEnd& {
        if (port >= static_cast<int>(far_ends.size())) far_ends.resize(port + 1);
        if (!far_ends[port]) {
            far_ends[port] = std::make_unique<sim::FarEnd>(card, port, settings.modem, settings.dialer);
            if (sim::Modem* modem = far_ends[port]->modem())
                modem->set_log(
                    [port, name_of](const std::string& text) { note(name_of(port) + ": " + text); });
        }
        return *far_ends[port];
    };
    struct Client {
        int fd;
        sim::FarEnd* far;
        PacedSender sender;
        std::unique_ptr<sim::LineLog> to_frame, to_terminal;  // with --verbose
        bool gone = false;
    };
    std::vector<Client> clients;

    std::vector<pollfd> fds;
    while (!stop_requested) {
        int64_t now = now_ms();
        card.advance(now);  // the first pass is the card's power-up
        int timeout = card.ms_until_event(now);
        fds.clear();
        for (Client& c : clients) {
            c.far->advance(now);
            if (!c.sender.send_due(*c.far, *endpoint, c.fd, now, c.to_terminal.get())) {
                c.gone = true;
                continue;
            }
            timeout = min_timeout(
                timeout, min_timeout(c.far->ms_until_event(now), c.sender.ms_until_due(*c.far, now)));
            for (sim::LineLog* log : {c.to_frame.get(), c.to_terminal.get()}) {
                if (!log) continue;
                log->idle(now);
                timeout = min_timeout(timeout, log->ms_until_idle(now));
            }
        }
        for (Client& c : clients) fds.push_back({c.fd, static_cast<short>(c.gone ? 0 : POLLIN), 0});
        size_t first = fds.size();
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

        // Clients that went make way before new ones are looked at, so that a terminal restarted
        // at once is not refused in favour of its own dead connection.
        for (size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            if (c.gone || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            uint8_t buf[4096];
            ssize_t n = read(c.fd, buf, sizeof buf);
            if (n > 0) {
                for (ssize_t k = 0; k < n; ++k) {
                    if (c.to_frame) c.to_frame->take(buf[k], now);
                    c.far->receive(buf[k], now);
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // End of file on a socket; EIO on a pty master whose slave has closed.
                c.gone = true;
            }
        }
        for (auto it = clients.begin(); it != clients.end();) {
            if (!it->gone) {
                ++it;
                continue;
            }
            int port = it->far->port();
            for (sim::LineLog* log : {it->to_frame.get(), it->to_terminal.get()})
                if (log) log->finish();
            // However the client went, this hangs up, and nothing queued reaches the next one.
            it->far->set_dtr(false, now);
            card.close_port(port);
            endpoint->lost(it->fd);
            // Said once the end is tidied for the next client: one that opens a pty before then
            // would have its first bytes flushed with the last one's.
            note(name_of(port) + ": client gone");
            it = clients.erase(it);
        }
        for (int fd; (fd = endpoint->new_client(fds, first)) >= 0;) {
            int port = card.open_port();
            sim::FarEnd& far = far_end_for(port);
            far.set_dtr(true, now);
            far.discard_pending();
            note(name_of(port) + ": client connected");
            Client client{fd, &far, PacedSender(settings.baud, name_of(port)), nullptr, nullptr};
            if (verbose) {
                // With several clients each line says whose it is.
                std::string whose = settings.tcp_port >= 0 ? " on " + name_of(port) : "";
                auto writer = [whose](int64_t at, const std::string& text) { say(at, text + whose); };
                client.to_frame = std::make_unique<sim::LineLog>(sim::LineLog::Direction::to_frame, writer);
                client.to_terminal =
                    std::make_unique<sim::LineLog>(sim::LineLog::Direction::to_terminal, writer);
            }
            clients.push_back(std::move(client));
        }
    }
    note("stopped");
    return 0;
}
