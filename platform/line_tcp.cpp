// TCP to a serial device server, raw or RFC 2217: non-blocking connect, silent while down, retried
// without holding the program up.
#include "platform/line_tcp.h"
#include "platform/wait_descriptors.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

// A connection attempt that has not finished by then is given up and tried afresh.
constexpr int CONNECT_TIMEOUT_MS = 5000;
// How often a pending connect is looked at.
constexpr int CONNECT_CHECK_MS = 10;
// RFC 2217: bytes held for a socket that takes none now; past them the line takes no more.
constexpr size_t OUT_LIMIT = 64;
// At opening, how long the line waits for the connection and the server's first bytes, so that a
// telnet port is named before the screen takes the terminal. A telnet server speaks at once.
constexpr int OPENING_WAIT_MS = 200;
// Answers to the server's negotiation that it does not read: past this it is not a server.
constexpr size_t ANSWERS_LIMIT = 4096;

// "host:port", "[v6]:port". false when the form is wrong.
bool split_host_port(const std::string& text, std::string* host, std::string* port) {
    size_t colon;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        *host = text.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        *host = text.substr(0, colon);
    }
    *port = text.substr(colon + 1);
    if (host->empty() || port->empty() || port->size() > 5) return false;
    for (char c : *port)
        if (c < '0' || c > '9') return false;
    long n = strtol(port->c_str(), nullptr, 10);
    return n >= 1 && n <= 65535;
}

}  // namespace

std::unique_ptr<TcpLine> TcpLine::open(const std::string& host_port, std::string* error,
                                       int retry_interval_ms, Kind kind) {
    std::string host, port;
    if (!split_host_port(host_port, &host, &port)) {
        if (error) *error = "not of the form HOST:PORT";
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        if (error) *error = gai_strerror(rc);
        return nullptr;
    }
    std::vector<Address> addresses;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address{};
        memcpy(&address.addr, a->ai_addr, a->ai_addrlen);
        address.len = a->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    if (addresses.empty()) {
        if (error) *error = "no address for the host";
        return nullptr;
    }
    std::unique_ptr<TcpLine> line(new TcpLine(std::move(addresses), retry_interval_ms, kind, host_port));
    line->start_connect();
    return line;
}

void TcpLine::await_opening() {
    const int64_t until = steady_ms() + OPENING_WAIT_MS;
    while (fd_ >= 0 && !connected_ && ms_until(until) > 0) {
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, ms_until(until));
        check_connect();
    }
    if (!connected_) return;  // the retries go on as the UART asks
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms_until(until)) > 0) {
        reader_.told(true);
        read_available();
    }
}

TcpLine::TcpLine(std::vector<Address> addresses, int retry_interval_ms, Kind kind, std::string host_port)
    : addresses_(std::move(addresses)), retry_interval_ms_(retry_interval_ms), kind_(kind),
      host_port_(std::move(host_port)) {}

TcpLine::~TcpLine() {
    if (fd_ >= 0) close_descriptor(fd_);
}

void TcpLine::start_connect() {
    const Address& a = addresses_[next_address_];
    next_address_ = (next_address_ + 1) % addresses_.size();
    retry_at_ms_ = steady_ms() + CONNECT_TIMEOUT_MS;  // deadline of this attempt
    fd_ = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        drop(std::string("cannot connect: ") + strerror(errno));
        return;
    }
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a.addr), a.len) == 0)
        made();
    else if (errno != EINPROGRESS)
        drop(std::string("cannot connect: ") + strerror(errno));
}

// A connection is made: a telnet one opens with its negotiation.
void TcpLine::made() {
    connected_ = true;
    opening_seen_ = 0;
    // Whatever the far side sent while the connection was down is gone: the first byte of a new
    // connection shows it as an overrun, as a UART shows characters it could not keep.
    lost_pending_ = was_connected_;
    was_connected_ = true;
    if (lost_noted_) note("line back");
    lost_noted_ = false;
    if (kind_ == RFC2217) {
        out_.clear();
        said_dropped_ = false;
        dropped_before_ = telnet_.dropped();
        telnet_.start(&out_);
        flush();
    }
}

void TcpLine::check_connect() {
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) {
        if (steady_ms() >= retry_at_ms_) drop("cannot connect: no answer from the server");
        return;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        drop(std::string("cannot connect: ") + strerror(err ? err : errno));
        return;
    }
    made();
}

void TcpLine::service() {
    if (connected_) return;
    if (fd_ >= 0)
        check_connect();
    else if (steady_ms() >= retry_at_ms_)
        start_connect();
}

bool TcpLine::connected() {
    service();
    return connected_;
}

// Said once for a loss: the retries that fail after it are the same loss.
void TcpLine::drop(const std::string& reason) {
    if (fd_ >= 0) close_descriptor(fd_);
    fd_ = -1;
    connected_ = false;
    out_.clear();
    retry_at_ms_ = steady_ms() + retry_interval_ms_;
    if (!lost_noted_) note("line lost: " + reason);
    lost_noted_ = true;
}

uint8_t TcpLine::modem_status() {
    if (!connected()) return 0;
    uint8_t state;
    if (kind_ == RFC2217 && telnet_.modem_state(&state)) return state;
    return LINE_CTS | LINE_DSR | LINE_DCD;
}

void TcpLine::set_format(unsigned baud, int data_bits, char parity, int stop_bits) {
    if (kind_ != RFC2217) return;
    telnet_.set_format(baud, data_bits, parity, stop_bits, &out_);
    if (connected_) flush();
}

void TcpLine::set_modem_control(bool dtr, bool rts) {
    if (kind_ != RFC2217) return;
    telnet_.set_control(dtr, rts, &out_);
    if (connected_) flush();
}

void TcpLine::flush() {
    if (out_.empty() || fd_ < 0) return;
    ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0)
        out_.erase(out_.begin(), out_.begin() + n);
    else if (n < 0 && !transient_error(errno))
        drop(strerror(errno));
}

bool TcpLine::send(uint8_t byte) {
    if (!connected()) return false;
    // A peer that has closed (or reset) gets nothing more; what it sent before is still read by
    // receive, which then notices the end of the stream.
    pollfd p{fd_, POLLRDHUP, 0};
    if (poll(&p, 1, 0) > 0) {
        if (p.revents & POLLERR) {
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
            drop(err ? strerror(err) : "connection failed");
        } else if (in_.empty()) {
            reader_.told(true);  // the poll has just seen the descriptor readable
            read_available();    // takes what is left, then sees the end and drops
        }
        if (p.revents & (POLLERR | POLLHUP | POLLRDHUP)) return false;
    }
    if (kind_ == RFC2217) {
        if (out_.size() >= OUT_LIMIT) flush();
        if (out_.size() >= OUT_LIMIT || !connected_) return false;
        telnet_put_data(byte, &out_);
        flush();
        return true;
    }
    ssize_t n = ::send(fd_, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == 1) return true;
    if (n < 0 && !transient_error(errno)) drop(strerror(errno));
    return false;
}

void TcpLine::read_available() {
    uint8_t buffer[4096];
    errno = 0;
    long n = reader_.read(fd_, buffer, sizeof buffer);  // the socket is non-blocking
    if (n > 0)
        take_in(buffer, size_t(n));
    else if (n < 0)
        drop(errno ? strerror(errno) : "closed by the server");
}

void TcpLine::take_in(const uint8_t* bytes, size_t n) {
    const size_t before = in_.size();
    take_data(bytes, n);
    if (lost_pending_ && in_.size() > before) {
        lost_pending_ = false;
        lost_at_ = long(before);
    }
}

void TcpLine::take_data(const uint8_t* bytes, size_t n) {
    if (kind_ == RAW) {
        // A telnet port speaks first, as soon as it has the connection.
        for (size_t i = 0; i < n && opening_seen_ < sizeof opening_; ++i) {
            opening_[opening_seen_++] = bytes[i];
            if (opening_seen_ == sizeof opening_ && !said_telnet_ && opens_with_telnet(opening_, opening_seen_)) {
                said_telnet_ = true;
                note("tcp:" + host_port_ + " speaks telnet (its first bytes are telnet negotiation); rfc2217:" +
                         host_port_ + " is the line kind to use",
                     true);
            }
        }
        in_.insert(in_.end(), bytes, bytes + n);
        return;
    }
    telnet_.receive(bytes, n, &in_, &out_);
    flush();
    if (out_.size() > ANSWERS_LIMIT) {
        drop("the server sends telnet requests and reads no answers");
        return;
    }
    if (!said_refused_ && telnet_.com_port() == ComPortClient::REFUSED) {
        said_refused_ = true;
        note("rfc2217:" + host_port_ +
                 " refuses COM-PORT-OPTION; the line works as plain telnet, at the speed and format "
                 "set on the server",
             true);
    }
    if (!said_dropped_ && telnet_.dropped() > dropped_before_) {
        said_dropped_ = true;  // once a connection: a hostile peer must not flood the trace
        note("malformed telnet subnegotiation from the server dropped");
    }
}

bool TcpLine::receive(uint8_t* byte, uint8_t* errors) {
    if (in_.empty() && connected()) read_available();
    if (in_.empty()) return false;
    *byte = in_.front();
    *errors = lost_at_ == 0 ? LINE_OVERRUN : 0;
    if (lost_at_ >= 0) --lost_at_;
    in_.pop_front();
    return true;
}

int TcpLine::next_event_ms() {
    if (!in_.empty()) return 0;  // read already, the socket will not say so
    if (connected_) return -1;
    if (fd_ >= 0) return CONNECT_CHECK_MS;
    return ms_until(retry_at_ms_);
}

}  // namespace pc
