// The printer device: a file or device appended to, or a command fed through a pipe, behind a
// stdio stream of its own that gathers the bytes and hands them over at fclose (see the header).
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/console_internal.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/steady_time.h"

extern char** environ;

namespace pc {
namespace {

const char default_printer_file[] = "printer.txt";
// A printer that has not taken the report by then is not going to: the close fails.
constexpr int64_t HAND_OVER_MS = 1000;
// A command that fails at once (not found, a queue that refuses the job) is seen by the close.
constexpr int64_t QUICK_END_MS = 500;
constexpr long REAP_NAP_NS = 2000000;

struct Printer {
    int fd = -1;
    pid_t command = -1;
    std::string report;
};

// Commands given their report that had not ended at the close, with their setting for the message.
struct RunningCommand {
    pid_t pid;
    std::string setting;
};
std::vector<RunningCommand> running_commands;

// Opens path for appending without waiting: only a regular file, or with devices_too a character
// device. Result: the descriptor, -1 with errno.
int open_for_append(const std::string& path, bool devices_too, bool create) {
    return open_without_waiting(path, O_WRONLY | O_APPEND | (create ? O_CREAT : 0), devices_too);
}

// Where a command's own output goes: the trace file when there is one, else nowhere.
int command_output() {
    const char* trace = getenv("DRAVIK7_TRACE");
    if (trace && *trace) {
        int fd = open_for_append(dos_path(trace), false, false);
        if (fd >= 0) return fd;
    }
    return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// Starts /bin/sh -c command with its input on a pipe. Result: the pipe's write end (not
// blocking), -1 when the command cannot be started.
int start_command(const char* command, pid_t* pid) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    int output = command_output();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: no terminal to write on, and the terminal's signals are not its.
    // SIGPIPE is ignored here, and that would be inherited.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char sh[] = "sh", dash_c[] = "-c";
    std::string text(command);
    char* argv[] = {sh, dash_c, text.data(), nullptr};
    int failed = posix_spawn(pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (output >= 0) close(output);
    close(ends[0]);
    if (failed != 0) {
        close(ends[1]);
        errno = failed;
        return -1;
    }
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    return ends[1];
}

bool ended_well(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Writes the whole report unless the printer stops taking it for the hand-over's time (or a
// signal asks the program to end meanwhile). Result: all written.
bool hand_over(int fd, const std::string& report) {
    const int64_t deadline = steady_ms() + HAND_OVER_MS;
    size_t done = 0;
    while (done < report.size()) {
        ssize_t n = write(fd, report.data() + done, report.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        int64_t left = deadline - steady_ms();
        if (left <= 0 || shutdown_requested()) return false;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, int(left));
    }
    return true;
}

// Waits a little for a command given its report to end. Result: its status is known and good
// (true), known and failing (false); still running, it is kept for reap_printer_commands (true).
bool command_result(pid_t pid) {
    const int64_t deadline = steady_ms() + QUICK_END_MS;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return ended_well(status);
        if (r < 0 && errno != EINTR) return true;  // not ours to see (reaped elsewhere)
        if (steady_ms() >= deadline || shutdown_requested()) break;
        timespec nap{0, REAP_NAP_NS};
        nanosleep(&nap, nullptr);
    }
    running_commands.push_back({pid, printer_setting()});
    return true;
}

ssize_t gather(void* cookie, const char* data, size_t size) {
    static_cast<Printer*>(cookie)->report.append(data, size);
    return ssize_t(size);
}

int close_printer(void* cookie) {
    std::unique_ptr<Printer> printer(static_cast<Printer*>(cookie));
    bool ok = hand_over(printer->fd, printer->report);
    close(printer->fd);  // the command sees the end of its input
    if (printer->command > 0) ok = command_result(printer->command) && ok;
    return ok ? 0 : EOF;
}

FILE* printer_stream(int fd, pid_t command) {
    auto printer = std::make_unique<Printer>();
    printer->fd = fd;
    printer->command = command;
    cookie_io_functions_t io{};
    io.write = gather;
    io.close = close_printer;
    FILE* stream = fopencookie(printer.get(), "w", io);
    if (!stream) {
        close(fd);
        if (command > 0) running_commands.push_back({command, printer_setting()});
        return nullptr;
    }
    printer.release();
    return stream;
}

}  // namespace

bool is_printer_name(const char* name) {
    if (!name) return false;
    std::string text(name);
    if (!text.empty() && text.back() == ':') text.pop_back();
    return strcasecmp(text.c_str(), "PRN") == 0 || strcasecmp(text.c_str(), "LPT1") == 0;
}

const char* printer_setting() {
    const char* setting = getenv("DRAVIK7_PRN");
    return setting && *setting ? setting : default_printer_file;
}

FILE* open_printer() {
    reap_printer_commands();
    const char* setting = getenv("DRAVIK7_PRN");
    if (setting && setting[0] == '|') {
        pid_t pid = -1;
        int fd = start_command(setting + 1, &pid);
        return fd < 0 ? nullptr : printer_stream(fd, pid);
    }
    const bool default_file = !setting || !*setting;
    int fd = default_file ? open_for_append(dos_path(default_printer_file), false, true)
                          : open_for_append(setting, true, true);
    return fd < 0 ? nullptr : printer_stream(fd, -1);
}

void reap_printer_commands() {
    for (size_t i = 0; i < running_commands.size();) {
        int status = 0;
        pid_t r = waitpid(running_commands[i].pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        if (r == running_commands[i].pid && !ended_well(status)) {
            std::string line = "DRAVIK7_PRN=" + running_commands[i].setting + ": the print command ";
            line += WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                        : "ended with status " + std::to_string(WEXITSTATUS(status));
            line += " after it was given a report; it may not have been printed";
            pc_warning(line.c_str());
        }
        running_commands.erase(running_commands.begin() + long(i));
    }
}

}  // namespace pc
