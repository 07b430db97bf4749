// Reading a COM port's setting and opening the line it names.
#include "platform/line_open.h"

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
namespace {

void cannot_open(int com, const std::string& what, const std::string& why) {
    std::string text = "COM" + std::to_string(com) + ": cannot open " + what + " (" + why +
                       "); set DRAVIK7_COM" + std::to_string(com) +
                       " to the serial device, tcp:HOST:PORT or sim";
    diagnostic(text.c_str());
}

}  // namespace

std::string configured_setting(int com) {
    std::string variable = "DRAVIK7_COM" + std::to_string(com);
    const char* value = getenv(variable.c_str());
    return value && *value ? value : "/dev/ttyS" + std::to_string(com - 1);
}

std::unique_ptr<Line> open_configured_line(int com) {
    if (com < 1 || com > 4) return nullptr;
    // The setting is only ever a name to open: nothing in it is run or expanded.
    std::string setting = configured_setting(com);

    if (setting == "sim" || setting == "sim-modem")
        return std::make_unique<SimLine>(clock_now_ms, setting == "sim-modem");

    std::string error;
    if (setting.compare(0, 4, "tcp:") == 0) {
        if (auto line = TcpLine::open(setting.substr(4), &error)) return line;
    } else {
        if (auto line = DeviceLine::open(setting, &error)) return line;
    }
    cannot_open(com, setting, error);
    return nullptr;
}

}  // namespace pc
