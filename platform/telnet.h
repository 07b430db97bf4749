// Telnet as a serial device server speaks it, and the COM port control on top of it (RFC 2217):
// what an rfc2217: line puts on its connection and takes off it.
//
// How it works. TelnetDecoder splits what the server sends into the serial port's data bytes and
// telnet's own commands: a doubled 0xFF is one data byte, IAC WILL/WONT/DO/DONT opt a
// negotiation, IAC SB opt ... IAC SE a subnegotiation, any other IAC command (NOP, GA, ...) is
// taken out. A command may be split across reads at any byte. A subnegotiation longer than any
// that the COM port option has is malformed (a missing IAC SE): it is dropped and what follows is
// read as data again, so a hostile peer can neither grow the decoder nor swallow the line.
//
// ComPortClient is the client's side of the session: at connection it asks for BINARY both ways,
// SUPPRESS-GO-AHEAD both ways and offers COM-PORT-OPTION; it answers the server's negotiation
// (accepting those three, refusing every other option, and never answering a mode already in
// effect, so two sides cannot loop); once the server has said DO COM-PORT-OPTION it sends the
// port's speed, format and DTR/RTS (SET-BAUDRATE, SET-DATASIZE, SET-PARITY, SET-STOPSIZE,
// SET-CONTROL) and every change after; it keeps the modem state of NOTIFY-MODEMSTATE. Data bytes
// go out with 0xFF doubled. A server that refuses COM-PORT-OPTION leaves a plain telnet line:
// data still escaped both ways, the port's settings the server's.
//
// Linux: nothing; pure byte handling, used by TcpLine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace pc {

enum telnet_code : uint8_t {
    TELNET_SE = 240,
    TELNET_NOP = 241,
    TELNET_SB = 250,
    TELNET_WILL = 251,
    TELNET_WONT = 252,
    TELNET_DO = 253,
    TELNET_DONT = 254,
    TELNET_IAC = 255,
};
enum telnet_option : uint8_t { TELNET_BINARY = 0, TELNET_ECHO = 1, TELNET_SGA = 3, TELNET_COM_PORT = 44 };
// COM-PORT-OPTION commands, client to server; the server answers with the same plus 100.
enum com_port_command : uint8_t {
    CPO_SET_BAUDRATE = 1,
    CPO_SET_DATASIZE = 2,
    CPO_SET_PARITY = 3,
    CPO_SET_STOPSIZE = 4,
    CPO_SET_CONTROL = 5,
    CPO_NOTIFY_LINESTATE = 6,
    CPO_NOTIFY_MODEMSTATE = 7,
    CPO_SET_MODEMSTATE_MASK = 11,
    CPO_SERVER = 100,
};

class TelnetDecoder {
public:
    // Longest subnegotiation payload kept; COM-PORT-OPTION's longest is 5 bytes.
    static constexpr size_t SUBNEGOTIATION_LIMIT = 64;
    struct Event {
        enum Kind { NEGOTIATION, SUBNEGOTIATION, COMMAND, DROPPED } kind;
        uint8_t code;    // WILL/WONT/DO/DONT for a negotiation, the command byte for COMMAND
        uint8_t option;  // the option of a negotiation or subnegotiation
        std::vector<uint8_t> payload;  // a subnegotiation's bytes, undoubled
    };
    // Decodes one read: data bytes are appended to data, commands to events. Never fails.
    void feed(const uint8_t* bytes, size_t n, std::deque<uint8_t>* data, std::vector<Event>* events);
    void reset() { state_ = DATA; }

private:
    enum State { DATA, IAC, VERB, SB_OPTION, SB_DATA, SB_IAC } state_ = DATA;
    uint8_t verb_ = 0, option_ = 0;
    std::vector<uint8_t> payload_;
    void after_iac(uint8_t b, std::deque<uint8_t>* data, std::vector<Event>* events);
};

// Appends byte as telnet data (0xFF doubled).
void telnet_put_data(uint8_t byte, std::vector<uint8_t>* out);

class ComPortClient {
public:
    enum State { ASKED, ACCEPTED, REFUSED };
    // The opening of a connection: the requests above, into out. Forgets the last connection.
    void start(std::vector<uint8_t>* out);
    // Takes in what the server sent: data to data, answers to out.
    void receive(const uint8_t* bytes, size_t n, std::deque<uint8_t>* data, std::vector<uint8_t>* out);
    // The port's settings as the UART has them; sent now if the server has accepted the option,
    // else kept for when it does.
    void set_format(unsigned baud, int data_bits, char parity, int stop_bits, std::vector<uint8_t>* out);
    void set_control(bool dtr, bool rts, std::vector<uint8_t>* out);

    State com_port() const { return com_port_; }
    // The server's last NOTIFY-MODEMSTATE (line_modem_status bits); false before the first.
    bool modem_state(uint8_t* state) const {
        *state = modem_state_ & 0xF0;
        return modem_known_;
    }
    // Subnegotiations dropped as malformed since the start.
    int dropped() const { return dropped_; }

private:
    struct Option {
        bool ours = false, theirs = false;              // enabled on our side, on the server's
        bool asked_ours = false, asked_theirs = false;  // a request of ours awaits its answer
    };
    void negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>* out);
    void subnegotiation(const TelnetDecoder::Event& e);
    void send_settings(std::vector<uint8_t>* out);
    void send_format(std::vector<uint8_t>* out);
    void send_control(std::vector<uint8_t>* out);

    TelnetDecoder decoder_;
    std::vector<TelnetDecoder::Event> events_;
    Option options_[256];
    State com_port_ = ASKED;
    bool have_format_ = false, have_control_ = false;
    unsigned baud_ = 0;
    int data_bits_ = 8, stop_bits_ = 1;
    char parity_ = 'N';
    bool dtr_ = false, rts_ = false;
    bool modem_known_ = false;
    uint8_t modem_state_ = 0;
    int dropped_ = 0;
};

// Whether the first bytes of a connection (two are enough) open with telnet negotiation: IAC
// followed by WILL, WONT, DO, DONT or SB. A serial port's own data seldom starts so.
bool opens_with_telnet(const uint8_t* bytes, size_t n);

}  // namespace pc
