// Shared by the crosspoint display's tests: labels that tell every channel apart, the screen run
// with its port open, and the take frames the terminal sent.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "channel_labels.h"
#include "harness/harness.h"
#include "link/serial.h"
#include "shell/dravik7.h"
#include "shell/kit/input.h"
#include "sim/wire.h"
#include "xpoint/xpoint.h"

namespace xpoint_test {

using channel_labels::input_label;
using channel_labels::name_channels;
using channel_labels::output_label;

// The crosspoint display as the main menu starts it, on an open port.
inline int run_map(harness::Session& s)
{
    return s.run_function([] {
        setup_ports();
        setmouse_TEXT();
        crosspoint_map();
    });
}

// The take messages among the bytes sent (the heartbeat's requests and polls left out).
inline std::vector<std::vector<uint8_t>> takes_sent(const harness::Session& s)
{
    std::vector<uint8_t> out = s.line_out();
    std::vector<std::vector<uint8_t>> takes;
    for (size_t k = 0; k < out.size(); k++)
        if (out[k] == sim::TAKE && k + 7 <= out.size())
            takes.emplace_back(out.begin() + long(k), out.begin() + long(k) + 7);
    return takes;
}

// The grid row of the screen (columns 14 to 78) with a mark at column x (none for 0).
inline std::string grid_row(int x)
{
    std::string row = "--------- ---------- ---------- ---------- ---------- -----------";
    if (x >= 14 && x <= 78)
        row[size_t(x - 14)] = 'X';
    return row;
}

// The column of input offset d by the grid's rule: one more for each group boundary reached.
inline int column_of(int d)
{
    int column = 14 + d;
    for (int start : {9, 19, 29, 39, 49})
        if (d >= start)
            column++;
    return column;
}

}  // namespace xpoint_test
