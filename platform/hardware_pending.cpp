// Placeholder until the lines land: no line can be opened. Deleted routine by routine.
#include "platform/line_open.h"
namespace pc {
}  // namespace pc
