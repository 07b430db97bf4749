// The printer device: a file appended to, or a command fed through a pipe. A pipe is wrapped in
// a stdio stream of its own so that the program's plain fclose also waits for the command.
#include "platform/printer.h"

#include <strings.h>
#include <sys/types.h>

#include <cstdlib>
#include <string>

namespace pc {
namespace {

const char default_printer_file[] = "printer.txt";

ssize_t pipe_write(void* cookie, const char* data, size_t size) {
    FILE* pipe = static_cast<FILE*>(cookie);
    size_t written = fwrite(data, 1, size, pipe);
    if (written == 0 && size > 0) return -1;
    return ssize_t(written);
}

int pipe_close(void* cookie) {
    int status = pclose(static_cast<FILE*>(cookie));
    return status == 0 ? 0 : EOF;
}

FILE* open_printer_command(const char* command) {
    FILE* pipe = popen(command, "w");
    if (!pipe) return nullptr;
    cookie_io_functions_t io{};
    io.write = pipe_write;
    io.close = pipe_close;
    FILE* stream = fopencookie(pipe, "w", io);
    if (!stream) pclose(pipe);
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
    const char* setting = getenv("DRAVIK7_PRN");
    if (!setting || !*setting) return fopen(default_printer_file, "ab");
    if (setting[0] == '|') return open_printer_command(setting + 1);
    return fopen(setting, "ab");
}

}  // namespace pc
