// The process around the program: signals, standard output captured for replay after the
// terminal is restored, diagnostics, and the exit path.
#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/console_backend.h"
#include "platform/console_internal.h"
#include "platform/console_reset.h"
#include "platform/diagnostic.h"
#include "platform/hardware.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/standard_output.h"
#include "platform/wait.h"

namespace pc {
namespace {

// Written by the signal handler and read in normal flow, hence volatile sig_atomic_t; 0 means no
// request. It holds one number, so a later signal replaces one not yet handled.
volatile sig_atomic_t pending_signal = 0;
void (*shutdown_handler)() = nullptr;
bool in_shutdown = false;
std::string captured_stdout;
std::string queued_diagnostics;
bool stdout_direct = false;  // headless run: standard output goes straight out

const int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

extern "C" void on_quit_signal(int sig) { request_shutdown(sig); }

extern "C" void on_crash_signal(int sig) {
    emergency_restore_terminal();
    release_lines_at_crash();  // the serial port as found, its lock file gone
    signal(sig, SIG_DFL);
    raise(sig);
}

void install_signal_handlers() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_quit_signal;
    for (int sig : QUIT_SIGNALS) sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_crash_signal;
    // The handler is dropped on entry, so a second fault of the same kind while restoring the
    // terminal kills the process instead of recursing.
    sa.sa_flags = SA_RESETHAND;
    for (int sig : CRASH_SIGNALS) sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a dropped peer shows up as a write error instead
}

// A standard file that was closed at start would be taken by the next file opened (the serial
// line as standard input would be read as the keyboard): /dev/null stands in for it.
void fill_standard_fds() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open returns the lowest free descriptor, and the lower ones are already filled, so this
        // normally lands on fd itself and must stay open. Only a higher number needs the dup2.
        int opened = open("/dev/null", O_RDWR);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

ConsoleBackend* running_backend = nullptr;

void restore_at_exit() {
    if (running_backend) running_backend->shutdown();
}

}  // namespace

void request_shutdown(int signal_number) {
    // Stored before the wake, so that the woken wait finds the request already set.
    pending_signal = signal_number;
    wake_from_signal();  // the program may be asleep in its wait
}

bool shutdown_requested() { return pending_signal != 0; }

void run_pending_shutdown() {
    int sig = pending_signal;
    if (sig == 0) return;
    pending_signal = 0;
    if (sig == SIGHUP) set_hangup();
    // Tested before in_shutdown, so a handler that has unregistered itself can still be
    // interrupted. SIGTERM (15) gives code 143.
    if (!shutdown_handler) throw ProgramExit{128 + sig};
    // The request was already cleared above, so a signal arriving during the handler is dropped,
    // not kept for later.
    if (in_shutdown) return;
    in_shutdown = true;
    shutdown_handler();
    in_shutdown = false;
}

void diagnostic(const char* text) {
    std::string line(text ? text : "");
    if (line.empty() || line.back() != '\n') line += '\n';
    if (terminal_taken())
        queued_diagnostics += line;
    else
        write_all(2, line);
}

}  // namespace pc

void pc_warning(const char* text) { pc::diagnostic(text); }

namespace pc {

// The pointer holds only until the next pc_printf or reset changes the string.
const char* standard_output() { return captured_stdout.c_str(); }

void reset_process_state() {
    pending_signal = 0;
    shutdown_handler = nullptr;
    in_shutdown = false;
    captured_stdout.clear();
}

void reset_console() {
    reset_screen_state();
    reset_keyboard_state();
    reset_mouse_state();
    reset_process_state();
}

}  // namespace pc

int pc_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the formatting pass needs its own copy.
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return n;
    }
    // One extra byte for the terminator vsnprintf writes: "abc" measures 3, is formatted into 4
    // bytes, then cut back to 3.
    std::string text(size_t(n) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(size_t(n));
    for (char c : text) pc::write_char(uint8_t(c), true);
    pc::captured_stdout += text;
    if (pc::stdout_direct) pc::write_all(1, text);
    return n;
}

void pc_exit(int code) { throw pc::ProgramExit{code}; }

void pc_set_shutdown_handler(void (*handler)()) { pc::shutdown_handler = handler; }

int pc_run(int (*program)(int, char**), int argc, char** argv) {
    pc::fill_standard_fds();
    pc::install_signal_handlers();
    bool terminal = isatty(0) && isatty(1);
    std::unique_ptr<pc::ConsoleBackend> backend = pc::make_terminal_backend(terminal);
    pc::stdout_direct = !terminal;
    pc::running_backend = backend.get();
    static bool registered = false;
    if (!registered) registered = atexit(pc::restore_at_exit) == 0;
    pc::set_console_backend(backend.get());

    auto finish = [&] {
        backend->shutdown();
        pc::set_console_backend(nullptr);
        pc::running_backend = nullptr;
        if (!pc::stdout_direct) pc::write_all(1, pc::captured_stdout);
        pc::reap_printer_commands();  // a print command's late failure is said with the rest
        pc::write_all(2, pc::queued_diagnostics);
        pc::queued_diagnostics.clear();
    };
    int code = 0;
    try {
        code = program(argc, argv);
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return code;
}
