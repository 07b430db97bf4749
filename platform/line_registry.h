// The lines behind the COM ports: the one a port's first touch opens, and putting them back.
// Shared by platform/'s hardware files only.
#pragma once

namespace pc {

class Line;

// The lines: the line behind COMn, opened through open_configured_line at the first touch unless
// attach_line decided it; nullptr when there is none (no UART answers there).
Line* line_for_touch(int com);
void reset_lines();
// Wraps the line now behind COMn for its watcher (line_watchers.h) once one has just been set.
void rewatch_line(int com);

}  // namespace pc
