// A tty, USB serial adapter or pty behind a UART: raw termios, PARMRK error marking, modem lines
// through TIOCM*, and a silent line that reopens itself while the device is gone.
#include "platform/line_device.h"
#include "platform/line_lock.h"
#include "platform/wait_descriptors.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {
namespace {

struct Speed {
    unsigned rate;
    speed_t code;
};

const Speed SPEEDS[] = {
    {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
    {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

const Speed& nearest_speed(unsigned baud) {
    const Speed* best = &SPEEDS[0];
    double best_ratio = 0;
    for (const Speed& s : SPEEDS) {
        double ratio = baud > s.rate ? double(baud) / s.rate : double(s.rate) / (baud ? baud : 1);
        if (best_ratio == 0 || ratio < best_ratio) {
            best = &s;
            best_ratio = ratio;
        }
    }
    return *best;
}

// Set for a device that is the program's own terminal.
constexpr int OWN_TERMINAL = -1;

// The controlling terminal's device number, from /proc; 0 when there is none.
dev_t controlling_terminal() {
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char text[1024];
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    const char* after_name = strrchr(text, ')');  // the command name may hold anything
    int tty_nr = 0;
    if (!after_name || sscanf(after_name + 1, " %*c %*d %*d %*d %d", &tty_nr) != 1 || tty_nr == 0) return 0;
    unsigned major_nr = (unsigned(tty_nr) >> 8) & 0xFFF,
             minor_nr = (unsigned(tty_nr) & 0xFF) | ((unsigned(tty_nr) >> 12) & 0xFFF00);
    return makedev(major_nr, minor_nr);
}

// The terminal the operator works in (the controlling one, /dev/tty, or the device of standard
// input, output or error) is the keyboard and the screen: taken as the line, it would be put in
// raw mode and its keys read as controller bytes.
bool is_own_terminal(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    if (st.st_rdev == makedev(5, 0) || st.st_rdev == controlling_terminal()) return true;
    for (int standard = 0; standard <= 2; ++standard) {
        struct stat s;
        if (fstat(standard, &s) == 0 && S_ISCHR(s.st_mode) && s.st_rdev == st.st_rdev) return true;
    }
    return false;
}

// The device number of fd when it is a pty's slave side (majors 136 to 143), else 0.
uint64_t pty_number(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143 ? uint64_t(st.st_rdev) : 0;
}

int open_device(const std::string& path, int* error) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (!isatty(fd) || is_own_terminal(fd)) {
        *error = isatty(fd) ? OWN_TERMINAL : ENOTTY;
        ::close(fd);
        return -1;
    }
    return fd;
}

// A serial device that other programs may lock by name: a character device that is neither a
// pty nor one of major 5 (/dev/tty, the console, ptmx: the program's own terminal, never a line).
bool lockable_by_name(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    unsigned m = major(st.st_rdev);
    return m != 5 && !(m >= 136 && m <= 143);
}

// Opens the device with its locks (see line_device.h): the fd, or -1 with *error set and, for a
// device held by another program, *holder its PID (0 where none is found). *lock_file gets the
// lock file taken ("" for none).
int take_device(const std::string& path, int* error, pid_t* holder, std::string* lock_file) {
    lock_file->clear();
    *holder = 0;
    if (lockable_by_name(path)) {
        std::string file = lock_file_for(path);
        lock_result taken = take_lock_file(file, holder);
        if (taken == LOCK_HELD) {
            *error = EBUSY;
            return -1;
        }
        if (taken == LOCK_TAKEN) *lock_file = file;
    }
    int fd = open_device(path, error);
    if (fd < 0 && *error == EBUSY) *holder = device_opener(path);  // another's TIOCEXCL
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK ? EBUSY : errno;
        if (*error == EBUSY) *holder = flock_holder(fd);
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        if (!lock_file->empty()) release_lock_file(*lock_file);
        lock_file->clear();
        return -1;
    }
    ioctl(fd, TIOCEXCL);
    return fd;
}

// The settings of the open devices as found, kept where a fatal signal can put them back.
struct Found {
    int fd = -1;
    termios settings{};
};
constexpr int FOUND_MAX = 8;
Found found_devices[FOUND_MAX];

int keep_found(int fd) {
    for (int i = 0; i < FOUND_MAX; ++i)
        if (found_devices[i].fd < 0) {
            if (tcgetattr(fd, &found_devices[i].settings) != 0) return -1;
            found_devices[i].fd = fd;
            return i;
        }
    return -1;
}

}  // namespace

unsigned nearest_standard_speed(unsigned baud) { return nearest_speed(baud).rate; }

std::unique_ptr<DeviceLine> DeviceLine::open(const std::string& path, std::string* error,
                                             int reopen_interval_ms, int* error_number) {
    int err = 0;
    pid_t holder = 0;
    std::string lock_file;
    int fd = take_device(path, &err, &holder, &lock_file);
    if (fd < 0) {
        if (error_number) *error_number = err;
        if (error)
            *error = err == ENOTTY               ? "not a serial device"
                     : err == OWN_TERMINAL       ? "the terminal the program runs in"
                     : err == EBUSY && holder    ? "in use by " + holder_text(holder)
                     : err == EBUSY              ? "in use by another program"
                                                 : strerror(err);
        return nullptr;
    }
    std::unique_ptr<DeviceLine> line(new DeviceLine(path, fd, reopen_interval_ms, std::move(lock_file)));
    line->configure();
    return line;
}

DeviceLine::DeviceLine(std::string path, int fd, int reopen_interval_ms, std::string lock_file)
    : path_(std::move(path)), fd_(fd), lock_file_(std::move(lock_file)), reopen_interval_ms_(reopen_interval_ms) {}

DeviceLine::~DeviceLine() { close_device(); }

// The device as it was found, the locks let go. A device that has gone takes the settings in
// vain; its lock file still goes.
void DeviceLine::close_device() {
    if (fd_ >= 0) {
        if (found_slot_ >= 0) tcsetattr(fd_, TCSANOW, &found_devices[found_slot_].settings);
        ioctl(fd_, TIOCNXCL);
        close_descriptor(fd_);  // the flock goes with it
    }
    if (found_slot_ >= 0) found_devices[found_slot_].fd = -1;
    found_slot_ = -1;
    fd_ = -1;
    if (!lock_file_.empty()) release_lock_file(lock_file_);
    lock_file_.clear();
}

// Raw mode with error marking; the speed stays as found until the UART sets one.
void DeviceLine::configure() {
    found_slot_ = keep_found(fd_);
    struct stat st;
    named_by_link_ = lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    termios t{};
    if (tcgetattr(fd_, &t) == 0) {
        cfmakeraw(&t);
        t.c_iflag &= ~tcflag_t(IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF | IXANY);
        t.c_iflag |= PARMRK | INPCK;
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~tcflag_t(CRTSCTS);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(fd_, TCSANOW, &t);
    }
    marks_.reset();
    counters_ = true;
    int bits = 0;
    modem_lines_ = ioctl(fd_, TIOCMGET, &bits) == 0;  // asked once: a pty has none
    counted_errors();                                 // baseline
    if (have_format_) apply_format();
    if (have_control_) apply_modem_control();
}

void DeviceLine::set_format(unsigned baud, int data_bits, char parity, int stop_bits) {
    have_format_ = true;
    baud_ = baud;
    data_bits_ = data_bits;
    parity_mode_ = char(toupper(static_cast<unsigned char>(parity)));
    stop_bits_ = stop_bits;
    if (fd_ >= 0) apply_format();
}

void DeviceLine::apply_format() {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return;
    set_termios_format(&t, baud_, data_bits_, parity_mode_, stop_bits_);
    tcsetattr(fd_, TCSANOW, &t);
}

void set_termios_format(termios* t, unsigned baud, int data_bits, char parity, int stop_bits) {
    speed_t speed = nearest_speed(baud).code;
    cfsetispeed(t, speed);
    cfsetospeed(t, speed);
    t->c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    switch (data_bits) {
    case 5: t->c_cflag |= CS5; break;
    case 6: t->c_cflag |= CS6; break;
    case 7: t->c_cflag |= CS7; break;
    default: t->c_cflag |= CS8; break;
    }
    switch (toupper(static_cast<unsigned char>(parity))) {
    case 'E': t->c_cflag |= PARENB; break;
    case 'O': t->c_cflag |= PARENB | PARODD; break;
    case 'M': t->c_cflag |= PARENB | CMSPAR | PARODD; break;  // stick parity: always 1
    case 'S': t->c_cflag |= PARENB | CMSPAR; break;           // always 0
    default: break;
    }
    if (stop_bits == 2) t->c_cflag |= CSTOPB;
}

void DeviceLine::set_modem_control(bool dtr, bool rts) {
    have_control_ = true;
    dtr_ = dtr;
    rts_ = rts;
    if (fd_ >= 0) apply_modem_control();
}

// A pty has no modem lines: once that is known, nothing is asked of them.
void DeviceLine::apply_modem_control() {
    if (!modem_lines_) return;
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    ioctl(fd_, dtr_ ? TIOCMBIS : TIOCMBIC, &dtr);
    ioctl(fd_, rts_ ? TIOCMBIS : TIOCMBIC, &rts);
}

uint8_t DeviceLine::modem_status() {
    if (fd_ < 0) try_reopen();
    if (fd_ < 0) return 0;
    int bits = 0;
    if (!modem_lines_ || ioctl(fd_, TIOCMGET, &bits) != 0) {
        modem_lines_ = false;
        return LINE_CTS | LINE_DSR | LINE_DCD;
    }
    uint8_t status = 0;
    if (bits & TIOCM_CTS) status |= LINE_CTS;
    if (bits & TIOCM_DSR) status |= LINE_DSR;
    if (bits & TIOCM_RI) status |= LINE_RI;
    if (bits & TIOCM_CD) status |= LINE_DCD;
    return status;
}

bool DeviceLine::send(uint8_t byte) {
    if (fd_ < 0) try_reopen();
    if (fd_ < 0) return false;
    ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && !transient_error(errno)) lost(strerror(errno));
    return false;
}

bool DeviceLine::receive(uint8_t* byte, uint8_t* errors) {
    if (in_.empty()) {
        if (fd_ < 0) try_reopen();
        if (fd_ >= 0) read_available();
    }
    if (in_.empty()) return false;
    *byte = in_.front().byte;
    *errors = in_.front().errors;
    in_.pop_front();
    return true;
}

int DeviceLine::next_event_ms() {
    if (!in_.empty()) return 0;  // read already, the descriptor will not say so
    if (fd_ >= 0) return -1;
    return ms_until(reopen_at_ms_);
}

void DeviceLine::read_available() {
    uint8_t buffer[4096];
    errno = 0;
    long n = reader_.read(fd_, buffer, sizeof buffer);
    if (n > 0)
        decode(buffer, size_t(n));
    else if (n < 0)
        lost(errno ? strerror(errno) : "hang-up");
}

// Looks at the driver's error counters; returns the line_error bits of what grew since last time.
uint8_t DeviceLine::counted_errors() {
    if (!counters_) return 0;
    serial_icounter_struct c{};
    if (ioctl(fd_, TIOCGICOUNT, &c) != 0) {
        counters_ = false;
        return 0;
    }
    uint8_t grown = 0;
    if (c.frame != frame_) grown |= LINE_FRAMING;
    if (c.parity != parity_) grown |= LINE_PARITY;
    if (c.brk != brk_) grown |= LINE_BREAK;
    if (c.overrun + c.buf_overrun != overrun_) grown |= LINE_OVERRUN;
    frame_ = c.frame;
    parity_ = c.parity;
    brk_ = c.brk;
    overrun_ = c.overrun + c.buf_overrun;
    return grown;
}

void DeviceLine::decode(const uint8_t* data, size_t n) {
    marks_.feed(data, n, counted_errors(), parity_mode_ != 'N', &in_);
}

void MarkDecoder::feed(const uint8_t* data, size_t n, uint8_t counted, bool parity,
                       std::deque<Received>* out) {
    carry_ |= counted & LINE_OVERRUN;
    auto deliver = [&](uint8_t byte, uint8_t errors) {
        out->push_back({byte, uint8_t(errors | carry_)});
        carry_ = 0;
    };
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        switch (state_) {
        case 0:
            if (b == 0xFF)
                state_ = 1;
            else
                deliver(b, 0);
            break;
        case 1:
            if (b == 0xFF) {  // a real 0xFF, doubled by the kernel
                deliver(0xFF, 0);
                state_ = 0;
            } else if (b == 0x00) {
                state_ = 2;
            } else {  // not a mark after all
                deliver(0xFF, 0);
                deliver(b, 0);
                state_ = 0;
            }
            break;
        default: {  // the byte that arrived with an error
            uint8_t errors = counted & (LINE_FRAMING | LINE_PARITY | (b == 0 ? LINE_BREAK : 0));
            if (!errors) errors = b == 0 ? LINE_BREAK : parity ? LINE_PARITY : LINE_FRAMING;
            deliver(b, errors);
            state_ = 0;
            break;
        }
        }
    }
}

void DeviceLine::lost(const char* reason) {
    if (fd_ >= 0) {
        // Named by a link, the device is whatever the link's keeper points it at next.
        gone_pty_ = named_by_link_ ? 0 : pty_number(fd_);
        note(std::string("line lost: ") + reason);
    }
    close_device();
    marks_.reset();
    reopen_at_ms_ = steady_ms() + reopen_interval_ms_;
}

void DeviceLine::try_reopen() {
    int64_t now = steady_ms();
    if (now < reopen_at_ms_) return;
    reopen_at_ms_ = now + reopen_interval_ms_;
    int err = 0;
    pid_t holder = 0;
    std::string lock_file;
    int fd = take_device(path_, &err, &holder, &lock_file);
    if (fd < 0) return;
    lock_file_ = lock_file;
    if (gone_pty_ != 0 && pty_number(fd) == gone_pty_) {  // the next pair under the old number
        fd_ = fd;
        close_device();
        return;
    }
    gone_pty_ = 0;
    fd_ = fd;
    configure();
    note("line back");
}

void release_lines_at_crash() {
    for (Found& f : found_devices)
        if (f.fd >= 0) tcsetattr(f.fd, TCSANOW, &f.settings);
    release_all_device_locks();
}

}  // namespace pc
