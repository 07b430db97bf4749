// The platform's own problem reports on standard error.
// Nothing above platform/ uses this header.
#pragma once

namespace pc {

// Reports a problem of the platform's own (a line that cannot be opened, say) on standard error:
// at once while the real terminal is not taken over, else after it has been restored.
void diagnostic(const char* text);

}  // namespace pc
