// The line monitor's side of the hardware half (line_watch.h is its public face): the watcher
// of a COM port, and a line wrapped so that its bytes reach it.
// Shared by platform/'s hardware files only.
#pragma once
#include <memory>

#include "platform/line.h"
#include "platform/line_watch.h"

namespace pc {

// The watcher of COMn, or nullptr; the line wrapped so that its bytes reach the watcher
// (unchanged when there is none, or it is wrapped already).
line_watcher watcher_of(int com);
std::unique_ptr<Line> watched(int com, std::unique_ptr<Line> line);

}  // namespace pc
