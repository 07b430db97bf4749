// Reading a COM port's setting and opening the line it names.
#include "platform/line_open.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock_source.h"
#include "platform/diagnostic.h"
#include "platform/line_device.h"
#include "platform/line_sim.h"
#include "platform/line_tcp.h"

namespace pc {

std::string open_advice(int com, const std::string& path, int error_number) {
    std::string variable = "DRAVIK7_COM" + std::to_string(com);
    struct stat st;
    // Joining the group is advised only where the group may both read and write; with other mode
    // bits, membership would not cure the EACCES, and the general advice below is given.
    if (error_number == EACCES && stat(path.c_str(), &st) == 0 && (st.st_mode & S_IRWXG) == (S_IRGRP | S_IWGRP)) {
        const group* g = getgrgid(st.st_gid);
        // A group ID without an entry in the group database is shown as its number.
        std::string name = g ? g->gr_name : std::to_string(st.st_gid);
        return "the device belongs to the group " + name + ": join it with \"sudo usermod -aG " + name +
               " $USER\", then log out and in again";
    }
    if (error_number == EBUSY) return "end that program, or set " + variable + " to another line";
    return "set " + variable + " to the serial device, tcp:HOST:PORT or sim";
}

namespace {

void cannot_open(int com, const std::string& what, const std::string& why, int error_number) {
    std::string text = "COM" + std::to_string(com) + ": cannot open " + what + " (" + why + "); " +
                       open_advice(com, what, error_number);
    diagnostic(text.c_str());
}

}  // namespace

std::string configured_setting(int com) {
    std::string variable = "DRAVIK7_COM" + std::to_string(com);
    const char* value = getenv(variable.c_str());
    // A variable set to nothing counts as unset. Ports count from 1 and ttyS devices from 0, so
    // COM1 falls back to /dev/ttyS0.
    return value && *value ? value : "/dev/ttyS" + std::to_string(com - 1);
}

std::unique_ptr<Line> open_configured_line(int com) {
    if (com < 1 || com > 4) return nullptr;
    // The setting is only ever a name to open: nothing in it is run or expanded.
    std::string setting = configured_setting(com);

    // Only these exact words choose the simulated line; anything else without a known prefix goes
    // to DeviceLine::open as a path.
    if (setting == "sim" || setting == "sim-modem")
        return std::make_unique<SimLine>(clock_now_ms, setting == "sim-modem");

    std::string error;
    int error_number = 0;
    std::unique_ptr<Line> line;
    std::unique_ptr<TcpLine> tcp;
    // The counts are the prefix lengths, colon included: "tcp:host:23" passes on "host:23".
    if (setting.compare(0, 4, "tcp:") == 0)
        tcp = TcpLine::open(setting.substr(4), &error);
    else if (setting.compare(0, 8, "rfc2217:") == 0)
        tcp = TcpLine::open(setting.substr(8), &error, 1000, TcpLine::RFC2217);
    else
        line = DeviceLine::open(setting, &error, 3000, &error_number);
    // When TcpLine::open gives nothing, line is empty as well, so the failure is reported below
    // with error_number still 0, which leads open_advice to its last, general answer.
    if (tcp) {
        tcp->set_label("COM" + std::to_string(com));
        tcp->await_opening();
        return tcp;
    }
    if (!line) {
        cannot_open(com, setting, error, error_number);
        return nullptr;
    }
    line->set_label("COM" + std::to_string(com));
    return line;
}

}  // namespace pc
