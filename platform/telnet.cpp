// Telnet framing and the COM port control client over it.
#include "platform/telnet.h"

#include <cctype>

namespace pc {
namespace {

// Splits a server's byte stream into serial data and telnet commands, and answers the commands.
// receive hands each read to TelnetDecoder, which appends data bytes and queues events; these then
// go in order to negotiate, which may append replies, or to subnegotiation, which stores the modem
// state. Replies and settings are only appended to the out buffer, which the caller has to send.
// start must come first on a connection; settings handed over before the server accepts the COM
// port option are stored and sent on acceptance.
bool is_verb(uint8_t b) { return b >= TELNET_WILL && b <= TELNET_DONT; }

void put_command(uint8_t verb, uint8_t option, std::vector<uint8_t>* out) {
    out->insert(out->end(), {TELNET_IAC, verb, option});
}

void put_com_port(uint8_t command, const std::vector<uint8_t>& value, std::vector<uint8_t>* out) {
    out->insert(out->end(), {TELNET_IAC, TELNET_SB, TELNET_COM_PORT, command});
    for (uint8_t b : value) telnet_put_data(b, out);  // a 0xFF in a value is doubled too
    out->insert(out->end(), {TELNET_IAC, TELNET_SE});
}

// The options this client takes part in, either way.
bool supported(uint8_t option) {
    return option == TELNET_BINARY || option == TELNET_SGA || option == TELNET_COM_PORT;
}

}  // namespace

void telnet_put_data(uint8_t byte, std::vector<uint8_t>* out) {
    out->push_back(byte);
    if (byte == TELNET_IAC) out->push_back(TELNET_IAC);
}

void TelnetDecoder::after_iac(uint8_t b, std::deque<uint8_t>* data, std::vector<Event>* events) {
    if (b == TELNET_IAC) {
        data->push_back(TELNET_IAC);
        state_ = DATA;
    } else if (is_verb(b)) {
        verb_ = b;
        state_ = VERB;
    } else if (b == TELNET_SB) {
        state_ = SB_OPTION;
    } else if (b >= TELNET_SE) {
        // Verbs, SB and IAC were taken above, which leaves 240 to 249, such as NOP (241).
        events->push_back({Event::COMMAND, b, 0, {}});
        state_ = DATA;
    } else {  // no command: a peer that did not double its 0xFF; the bytes are kept
        data->push_back(TELNET_IAC);
        data->push_back(b);
        state_ = DATA;
    }
}

void TelnetDecoder::feed(const uint8_t* bytes, size_t n, std::deque<uint8_t>* data,
                         std::vector<Event>* events) {
    // The state, verb, option and payload outlive the call, so an IAC that ends one read and a DO
    // that opens the next still form one command.
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        switch (state_) {
        case DATA:
            if (b == TELNET_IAC)
                state_ = IAC;
            else
                data->push_back(b);
            break;
        case IAC: after_iac(b, data, events); break;
        case VERB:
            events->push_back({Event::NEGOTIATION, verb_, b, {}});
            state_ = DATA;
            break;
        case SB_OPTION:
            option_ = b;
            payload_.clear();
            state_ = SB_DATA;
            break;
        case SB_DATA:
            if (b == TELNET_IAC) {
                state_ = SB_IAC;
            } else if (payload_.size() < SUBNEGOTIATION_LIMIT) {
                payload_.push_back(b);
            } else {  // no IAC SE in sight: dropped, and what follows is data again
                // With 64 bytes stored, the 65th ends the attempt: those 64 are discarded and this
                // byte becomes data.
                events->push_back({Event::DROPPED, 0, option_, {}});
                data->push_back(b);
                state_ = DATA;
            }
            break;
        case SB_IAC:
            if (b == TELNET_IAC && payload_.size() < SUBNEGOTIATION_LIMIT) {
                payload_.push_back(TELNET_IAC);
                state_ = SB_DATA;
            } else if (b == TELNET_SE) {
                events->push_back({Event::SUBNEGOTIATION, 0, option_, payload_});
                state_ = DATA;
            } else {  // a command inside: the subnegotiation was cut short
                events->push_back({Event::DROPPED, 0, option_, {}});
                // The command that cut in still counts: IAC SB 44 107 IAC WILL 1 yields DROPPED
                // and then the negotiation WILL 1. A doubled 0xFF beyond the payload limit also
                // lands here and leaves one 0xFF as data.
                after_iac(b, data, events);
            }
            break;
        }
    }
}

// The stored format and control lines are kept, so that a new connection gets them again on
// acceptance.
void ComPortClient::start(std::vector<uint8_t>* out) {
    decoder_.reset();
    for (Option& o : options_) o = Option{};
    com_port_ = ASKED;
    modem_known_ = false;
    for (uint8_t option : {TELNET_BINARY, TELNET_SGA}) {
        put_command(TELNET_WILL, option, out);
        put_command(TELNET_DO, option, out);
        // Marks the requests as open, so that negotiate takes the server's DO or WILL as the
        // answer and sends nothing back.
        options_[option].asked_ours = options_[option].asked_theirs = true;
    }
    put_command(TELNET_WILL, TELNET_COM_PORT, out);
    options_[TELNET_COM_PORT].asked_ours = true;
}

void ComPortClient::receive(const uint8_t* bytes, size_t n, std::deque<uint8_t>* data,
                            std::vector<uint8_t>* out) {
    events_.clear();
    decoder_.feed(bytes, n, data, &events_);
    for (const TelnetDecoder::Event& e : events_) {
        if (e.kind == TelnetDecoder::Event::NEGOTIATION)
            negotiate(e.code, e.option, out);
        else if (e.kind == TelnetDecoder::Event::SUBNEGOTIATION)
            subnegotiation(e);
        else if (e.kind == TelnetDecoder::Event::DROPPED)
            ++dropped_;
    }
}

// Answers only what changes a mode, and a refusal of what was never on, once per request.
void ComPortClient::negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>* out) {
    Option& o = options_[option];
    switch (verb) {
    case TELNET_DO:  // the server wants us to use the option
        if (supported(option)) {
            if (!o.ours) {
                // While the WILL 44 from start is open, DO 44 is its answer and gets no reply; an
                // unrequested DO 0 with the mode off gets WILL 0. A repeated DO finds ours set and
                // does nothing.
                if (!o.asked_ours) put_command(TELNET_WILL, option, out);
                o.ours = true;
                if (option == TELNET_COM_PORT) {
                    com_port_ = ACCEPTED;
                    send_settings(out);
                }
            }
        } else {
            put_command(TELNET_WONT, option, out);
        }
        o.asked_ours = false;
        break;
    case TELNET_DONT:
        if (o.ours || o.asked_ours) {
            // A mode that was on is confirmed with WONT; a DONT that answers our own offer closes
            // it without a reply.
            if (o.ours) put_command(TELNET_WONT, option, out);
            o.ours = false;
            if (option == TELNET_COM_PORT) com_port_ = REFUSED;
        }
        o.asked_ours = false;
        break;
    case TELNET_WILL:  // the server offers to use the option
        // The COM port option is used on our side only, so WILL 44 from the server is refused with
        // DONT.
        if (option == TELNET_BINARY || option == TELNET_SGA) {
            if (!o.theirs) {
                if (!o.asked_theirs) put_command(TELNET_DO, option, out);
                o.theirs = true;
            }
        } else {
            put_command(TELNET_DONT, option, out);
        }
        o.asked_theirs = false;
        break;
    case TELNET_WONT:
        if (o.theirs) put_command(TELNET_DONT, option, out);
        o.theirs = false;
        o.asked_theirs = false;
        break;
    default: break;
    }
}

void ComPortClient::subnegotiation(const TelnetDecoder::Event& e) {
    if (e.option != TELNET_COM_PORT || e.payload.empty()) return;
    // Server commands are numbered 100 higher, so this is 107, followed by the state byte. Replies
    // to our settings, such as 101, are ignored.
    if (e.payload[0] == CPO_SERVER + CPO_NOTIFY_MODEMSTATE && e.payload.size() >= 2) {
        modem_state_ = e.payload[1];
        modem_known_ = true;
    }
}

void ComPortClient::set_format(unsigned baud, int data_bits, char parity, int stop_bits,
                               std::vector<uint8_t>* out) {
    have_format_ = true;
    baud_ = baud;
    data_bits_ = data_bits;
    // The cast keeps toupper defined for a negative char. Upper case is what send_format compares
    // with.
    parity_ = char(toupper(static_cast<unsigned char>(parity)));
    stop_bits_ = stop_bits;
    if (com_port_ == ACCEPTED) send_format(out);
}

void ComPortClient::set_control(bool dtr, bool rts, std::vector<uint8_t>* out) {
    have_control_ = true;
    dtr_ = dtr;
    rts_ = rts;
    if (com_port_ == ACCEPTED) send_control(out);
}

void ComPortClient::send_settings(std::vector<uint8_t>* out) {
    // The server tells of its modem lines as they change.
    put_com_port(CPO_SET_MODEMSTATE_MASK, {0xFF}, out);
    // The flags hold back what was never set; without them the initial baud rate of 0 would go
    // out.
    if (have_format_) send_format(out);
    if (have_control_) send_control(out);
}

void ComPortClient::send_format(std::vector<uint8_t>* out) {
    // Most significant byte first: 9600 is 0x2580 and goes out as 0, 0, 37, 128.
    put_com_port(CPO_SET_BAUDRATE,
                 {uint8_t(baud_ >> 24), uint8_t(baud_ >> 16), uint8_t(baud_ >> 8), uint8_t(baud_)}, out);
    put_com_port(CPO_SET_DATASIZE, {uint8_t(data_bits_)}, out);
    // Any other letter is sent as 1, the same as 'N'.
    uint8_t parity = parity_ == 'O' ? 2 : parity_ == 'E' ? 3 : parity_ == 'M' ? 4 : parity_ == 'S' ? 5 : 1;
    put_com_port(CPO_SET_PARITY, {parity}, out);
    put_com_port(CPO_SET_STOPSIZE, {uint8_t(stop_bits_ == 2 ? 2 : 1)}, out);
}

void ComPortClient::send_control(std::vector<uint8_t>* out) {
    // One command carries the state of one line, so two are sent: DTR on with RTS off gives 8 and
    // then 12.
    put_com_port(CPO_SET_CONTROL, {uint8_t(dtr_ ? 8 : 9)}, out);
    put_com_port(CPO_SET_CONTROL, {uint8_t(rts_ ? 11 : 12)}, out);
}

bool opens_with_telnet(const uint8_t* bytes, size_t n) {
    // 255 253 is true, while 255 255, a doubled data byte, is false. Fewer than two bytes also
    // give false, so that answer is final only once two have arrived.
    return n >= 2 && bytes[0] == TELNET_IAC && (is_verb(bytes[1]) || bytes[1] == TELNET_SB);
}

}  // namespace pc
