// A serial device as a line: a tty, a USB serial adapter or a pty, named by its path.
//
// How it works. The device is opened read-write, non-blocking and never as the controlling
// terminal, then put in raw mode: no echo, no line editing, no translation, no flow control,
// carrier ignored (CLOCAL), reads return what has arrived (VMIN 1 with O_NONBLOCK). set_format maps
// the UART's rate to the nearest standard termios speed and sets data bits, parity and stop bits;
// set_modem_control raises or drops DTR and RTS (TIOCMBIS/TIOCMBIC), so dropping DTR hangs up a
// modem as on the PC. Line errors come from the kernel's PARMRK marking (0xFF 0x00 before a bad
// byte, 0xFF 0xFF for a real 0xFF) and, where the driver keeps them, its error counters
// (TIOCGICOUNT tells framing from parity and shows overruns).
//
// The device is taken for this program alone (line_lock.h): the UUCP lock file before it is
// opened, then flock and TIOCEXCL; a device another program holds is not a line that opens, and
// the reason names the holder. A pty skips the lock file: its number names a different device in
// every devpts instance (each container, each private /dev/pts), so a lock file by its name would
// lock out strangers. The device's settings as found at opening are put back when the line
// closes, as the locks are let go: when the line goes, when the program ends, and on a crash.
//
// A device that goes away (USB adapter pulled, the far side of a pty closed: EIO, ENXIO, hang-up)
// makes the line silent: it is closed, sends fail, nothing arrives, and the path is tried again
// every reopen interval from the calls the UART makes anyway, so nothing waits for it. When it
// opens again the last format and modem control are put back. A pty named by its own path
// (/dev/pts/N) whose far side closed is gone for good: the kernel gives its number to the next
// pair made, whoever makes it (another program's terminal window, say), so that pty number is not
// taken again. A pty named by a link is whatever the link's keeper points it at next.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/line.h"
#include "platform/line_fd.h"

struct termios;

namespace pc {

// The kernel's PARMRK marking undone. With PARMRK set and IGNPAR clear a byte that arrived with
// a parity or framing error reads as 0xFF 0x00 byte, a break as 0xFF 0x00 0x00, and a real 0xFF
// as 0xFF 0xFF; a mark may be split across reads.
class MarkDecoder {
public:
    struct Received {
        uint8_t byte;
        uint8_t errors;  // line_error bits
    };
    // Decodes one read's bytes into out. counted: the line_error bits that the driver's counters
    // grew by over this read (0 where it keeps none), which tell framing from parity and carry
    // overruns; parity: whether the line checks parity (a marked byte is then a parity error
    // unless the counters say otherwise, else a framing error).
    void feed(const uint8_t* data, size_t n, uint8_t counted, bool parity, std::deque<Received>* out);
    void reset() {
        state_ = 0;
        carry_ = 0;
    }

private:
    int state_ = 0;      // 0 plain, 1 after 0xFF, 2 after 0xFF 0x00
    uint8_t carry_ = 0;  // an overrun counted, reported with the next byte
};

class DeviceLine : public Line {
public:
    // Opens path. nullptr when it cannot be opened or is no terminal device; *error (if given)
    // then gets the reason (strerror text, or "in use by PID n (name)"), *error_number the errno
    // (EBUSY for a device another program holds). A device that went is tried again reopen_interval_ms
    // after it went, and as long again after every failed try. The default outlasts the 2 s for
    // which a UART holds a byte the line does not take, so that a program that waits a bounded
    // time for its transmitter sees the line stop even when the path answers again at once (an
    // adapter plugged straight back, a pty's number taken by the next pair).
    static std::unique_ptr<DeviceLine> open(const std::string& path, std::string* error = nullptr,
                                            int reopen_interval_ms = 3000, int* error_number = nullptr);
    ~DeviceLine() override;

    void set_format(unsigned baud, int data_bits, char parity, int stop_bits) override;
    void set_modem_control(bool dtr, bool rts) override;
    // TIOCMGET; a device without modem lines (a pty) reports CTS, DSR and DCD, and is asked only
    // once (per opening); a device that has gone away reports nothing.
    uint8_t modem_status() override;
    // false when the device's buffer is full or the device has gone.
    bool send(uint8_t byte) override;
    bool receive(uint8_t* byte, uint8_t* errors) override;
    // The open descriptor, -1 while the device is gone.
    int wait_fd() const override { return fd_; }
    void descriptor_seen(bool readable) override { reader_.told(readable); }
    // 0 while bytes already read wait for the UART; while the device is gone, ms until the
    // next reopen attempt; else -1 (the descriptor tells).
    int next_event_ms() override;

    bool connected() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    DeviceLine(std::string path, int fd, int reopen_interval_ms, std::string lock_file);
    void configure();
    void close_device();
    void apply_format();
    void apply_modem_control();
    void lost(const char* reason);
    void try_reopen();
    void read_available();
    void decode(const uint8_t* data, size_t n);
    uint8_t counted_errors();

    std::string path_;
    int fd_;
    std::string lock_file_;  // the UUCP lock file taken with fd_, "" for none
    int found_slot_ = -1;    // where the device's settings at opening are kept, -1 for none
    int reopen_interval_ms_;
    int64_t reopen_at_ms_ = 0;    // steady clock
    uint64_t gone_pty_ = 0;       // the device number of the pty that went, 0 for none
    bool named_by_link_ = false;  // the path was a link when the device was opened
    RestingReader reader_;
    bool counters_ = true;     // the driver answers TIOCGICOUNT
    bool modem_lines_ = true;  // the driver answers TIOCMGET (a pty does not)
    // Error counters of the last look: frame, parity, break, overrun (incl. buffer overrun).
    int frame_ = 0, parity_ = 0, brk_ = 0, overrun_ = 0;

    MarkDecoder marks_;
    std::deque<MarkDecoder::Received> in_;

    // Last settings, reapplied on reopen.
    bool have_format_ = false;
    unsigned baud_ = 0;
    int data_bits_ = 8;
    char parity_mode_ = 'N';
    int stop_bits_ = 1;
    bool have_control_ = false;
    bool dtr_ = false, rts_ = false;
};

// The standard termios rate nearest to baud (by ratio), as a plain number: 50 ... 115200.
unsigned nearest_standard_speed(unsigned baud);
// Puts a UART format into termios settings: the nearest standard speed both ways, 5 to 8 data
// bits, parity N, E, O, M (mark) or S (space) in either case, 1 or 2 stop bits. A pty keeps
// only the speed and stop bits of it (the kernel forces 8 bits, no parity there).
void set_termios_format(termios* t, unsigned baud, int data_bits, char parity, int stop_bits);

}  // namespace pc
