// The far side of a UART: a serial line. Each COM port's UART model talks to one Line, chosen by
// DRAVIK7_COM1..DRAVIK7_COM4 (a device path, tcp:HOST:PORT, sim, sim-modem) or attached directly
// by a test. A line is byte-oriented and never blocks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pc {

// Modem status bits as the 8250 shows them in the high nibble of its modem status register.
enum line_modem_status { LINE_CTS = 0x10, LINE_DSR = 0x20, LINE_RI = 0x40, LINE_DCD = 0x80 };
// Line errors as the 8250 shows them in its line status register.
enum line_error { LINE_OVERRUN = 0x02, LINE_PARITY = 0x04, LINE_FRAMING = 0x08, LINE_BREAK = 0x10 };

class Line {
public:
    virtual ~Line() = default;
    // Speed and format set through the divisor latch and line control register.
    virtual void set_format(unsigned baud, int data_bits, char parity, int stop_bits) = 0;
    // DTR and RTS as set in the modem control register.
    virtual void set_modem_control(bool dtr, bool rts) = 0;
    // CTS, DSR, RI, DCD (line_modem_status bits).
    virtual uint8_t modem_status() = 0;
    // Sends one byte. false when the line cannot take it now (the caller retries within a
    // bounded wait, then drops it).
    virtual bool send(uint8_t byte) = 0;
    // Takes the next received byte into *byte; *errors gets line_error bits for that byte.
    // false when nothing has arrived.
    virtual bool receive(uint8_t* byte, uint8_t* errors) = 0;
    // Descriptor to wait on for received bytes, or -1. A line closes it only through
    // close_descriptor (platform/wait_descriptors.h), so that the wait knows it has gone.
    virtual int wait_fd() const { return -1; }
    // The program's wait has just looked at wait_fd: readable (or at its end) or not. A line that
    // reads only when told so makes no call that finds nothing.
    virtual void descriptor_seen(bool) {}
    // Milliseconds until an in-process line next has a byte for the UART (-1 = nothing planned).
    virtual int next_event_ms() { return -1; }
    // True for a line that delivers its bytes at the line's rate itself (an in-process model, a
    // test's line); the UART then takes them as they come instead of pacing them again.
    virtual bool paces_itself() const { return false; }

    // Where the line's notes of itself go: "line lost: <reason>", "line back", what it found out
    // about its peer. Set by the line monitor (line_watch.h); notes made before it is set (while
    // the line opens) are handed to it then, a few at most.
    void set_note_sink(std::function<void(const char*)> sink);
    // What the line's warnings on standard error start with ("COM2"); set by open_configured_line.
    void set_label(std::string label) { label_ = std::move(label); }

protected:
    // A note for the trace; with warn, also a line on standard error, "<label>: <text>".
    void note(const std::string& text, bool warn = false);

private:
    std::function<void(const char*)> note_sink_;
    std::vector<std::string> early_notes_;
    std::string label_;
};

// Puts a line behind COMn (1-4), replacing whatever was there; nullptr removes it (no UART
// answers at that address then).
void attach_line(int com, std::unique_ptr<Line> line);
// The line behind COMn, or nullptr.
Line* line_of(int com);

}  // namespace pc
