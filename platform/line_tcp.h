// A serial device server as a line: TCP to HOST:PORT, either raw (tcp:, the bytes of the serial
// port and nothing else, as such servers offer in their raw mode) or telnet with COM port control
// (rfc2217:, RFC 2217, see telnet.h).
//
// How it works. The address is resolved once, when the line is made. Connecting is non-blocking:
// the line starts connecting at once and finishes from the calls the UART makes anyway (send,
// receive), so the program never waits for the network. Until it is connected, and after the
// peer has gone (end of stream, reset), the line is silent: send returns false, nothing arrives,
// and a new connection is tried every retry interval. Bytes are never written to a socket known
// to be closed, and writing never raises SIGPIPE (MSG_NOSIGNAL). Each byte goes out at once
// (TCP_NODELAY), so the far end sees the terminal's own timing.
//
// Raw, the server owns the real port's speed and format; set_format and set_modem_control change
// nothing on the wire, and the modem status shows CTS, DSR and DCD while connected. A raw peer
// that opens with telnet negotiation is a telnet port: the line says so once (standard error and
// the trace) and carries on raw.
//
// RFC 2217: every connection opens with the telnet negotiation; data bytes go out with 0xFF
// doubled and come in undoubled, with telnet's commands taken out; the UART's speed, format, DTR
// and RTS go to the server's port, and its NOTIFY-MODEMSTATE shows in the modem status (CTS, DSR
// and DCD until the first). A server that refuses COM-PORT-OPTION is used as plain telnet, and
// the line says so once.
//
// Losing the connection, or failing to make it, is noted once ("line lost: <reason>"), making it
// again is noted as "line back". The first byte received on a connection made again comes with an
// overrun: what the far side sent meanwhile was lost (the modem lines of an RFC 2217 port may
// show nothing of it, and a short loss falls between two looks at them).
#pragma once
#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/line_fd.h"
#include "platform/telnet.h"

namespace pc {

class TcpLine : public Line {
public:
    // host:port as in the setting (an IPv6 literal in brackets: [::1]:4000). nullptr when it
    // cannot be parsed or the host does not resolve; *error then says why.
    enum Kind { RAW, RFC2217 };
    static std::unique_ptr<TcpLine> open(const std::string& host_port, std::string* error = nullptr,
                                         int retry_interval_ms = 1000, Kind kind = RAW);
    ~TcpLine() override;

    void set_format(unsigned baud, int data_bits, char parity, int stop_bits) override;
    void set_modem_control(bool dtr, bool rts) override;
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
    // Waits up to 200 ms for the connection and the server's first bytes (a telnet server speaks
    // at once), so that what they tell is said before the program's screen is up; the bytes are
    // kept as data. The program's opener calls it; without it all goes on from the UART's calls.
    void await_opening();
    // RFC 2217: what the server said to COM-PORT-OPTION.
    ComPortClient::State com_port() const { return telnet_.com_port(); }

private:
    struct Address {
        sockaddr_storage addr;
        socklen_t len;
    };
    TcpLine(std::vector<Address> addresses, int retry_interval_ms, Kind kind, std::string host_port);
    void start_connect();
    void check_connect();
    void made();
    void service();
    void read_available();
    void take_in(const uint8_t* bytes, size_t n);
    void take_data(const uint8_t* bytes, size_t n);
    void flush();
    void drop(const std::string& reason);

    std::vector<Address> addresses_;
    size_t next_address_ = 0;
    int retry_interval_ms_;
    int fd_ = -1;
    bool connected_ = false;
    int64_t retry_at_ms_ = 0;  // steady clock
    RestingReader reader_;
    std::deque<uint8_t> in_;

    Kind kind_;
    std::string host_port_;
    ComPortClient telnet_;
    std::vector<uint8_t> out_;  // RFC 2217: bytes not yet taken by the socket
    bool lost_noted_ = false;   // "line lost" said, "line back" not yet
    bool was_connected_ = false;
    bool lost_pending_ = false;  // a connection made again has not yet brought a byte
    long lost_at_ = -1;          // where in in_ that first byte is, or -1
    size_t opening_seen_ = 0;   // raw: bytes of this connection's opening looked at
    uint8_t opening_[2] = {};
    bool said_telnet_ = false, said_refused_ = false, said_dropped_ = false;
    int dropped_before_ = 0;  // the decoder's count of dropped subnegotiations at this connection
};

}  // namespace pc
