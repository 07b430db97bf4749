// A serial device server as a line: raw TCP to HOST:PORT, the bytes of the serial port and
// nothing else (no Telnet options), as such servers offer in their raw mode.
//
// How it works. The address is resolved once, when the line is made. Connecting is non-blocking:
// the line starts connecting at once and finishes from the calls the UART makes anyway (send,
// receive), so the program never waits for the network. Until it is connected, and after the
// peer has gone (end of stream, reset), the line is silent: send returns false, nothing arrives,
// and a new connection is tried every retry interval. Bytes are never written to a socket known
// to be closed, and writing never raises SIGPIPE (MSG_NOSIGNAL). Each byte goes out at once
// (TCP_NODELAY), so the far end sees the terminal's own timing.
//
// The server owns the real port's speed and format; set_format and set_modem_control are kept
// but change nothing on the wire. The modem status shows CTS, DSR and DCD while connected.
#pragma once
#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/line_fd.h"

namespace pc {

class TcpLine : public Line {
public:
    // host:port as in the setting (an IPv6 literal in brackets: [::1]:4000). nullptr when it
    // cannot be parsed or the host does not resolve; *error then says why.
    static std::unique_ptr<TcpLine> open(const std::string& host_port, std::string* error = nullptr,
                                         int retry_interval_ms = 1000);
    ~TcpLine() override;

    void set_format(unsigned, int, char, int) override {}
    void set_modem_control(bool, bool) override {}
    uint8_t modem_status() override;
    bool send(uint8_t byte) override;
    bool receive(uint8_t* byte, uint8_t* errors) override;
    // The socket once connected; -1 before.
    int wait_fd() const override { return connected_ ? fd_ : -1; }
    void descriptor_seen(bool readable) override { reader_.told(readable); }
    // 0 while bytes already read wait for the UART; while connecting or waiting to retry, how
    // long until there is something to look at; else -1 (the socket tells).
    int next_event_ms() override;

    bool connected();

private:
    struct Address {
        sockaddr_storage addr;
        socklen_t len;
    };
    explicit TcpLine(std::vector<Address> addresses, int retry_interval_ms);
    void start_connect();
    void check_connect();
    void service();
    void read_available();
    void drop();

    std::vector<Address> addresses_;
    size_t next_address_ = 0;
    int retry_interval_ms_;
    int fd_ = -1;
    bool connected_ = false;
    int64_t retry_at_ms_ = 0;  // steady clock
    RestingReader reader_;
    std::deque<uint8_t> in_;
};

}  // namespace pc
