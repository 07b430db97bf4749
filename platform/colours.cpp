#include "platform/colours.h"

#include <cstdlib>

namespace pc {
namespace {

// PC colour number to the xterm 256-colour palette.
constexpr short PALETTE_256[16] = {16, 19, 34, 37, 124, 127, 130, 145, 59, 63, 83, 87, 203, 207, 227, 231};
// PC colour number (blue is bit 0, red bit 2) to ANSI order (red is bit 0, blue bit 2).
constexpr short ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Backgrounds shown reversed without colour: the light ones (green, brown, light grey). Cyan
// stands between: the picker's cyan bar runs over light grey rows and the cyan help box opens
// over blue screens, so it is shown as normal, underlined.
constexpr int CYAN_BACKGROUND = 3;
constexpr bool LIGHT_BACKGROUND[8] = {false, false, true, false, false, false, true, true};

}  // namespace

TerminalColour terminal_colour(uint8_t attribute, int colours) {
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    if (colours >= 256) return {PALETTE_256[fg], PALETTE_256[bg], false, false, false};
    if (colours >= 16) return {short(ANSI[fg & 7] + (fg & 8)), ANSI[bg], false, false, false};
    if (colours >= 8) return {ANSI[fg & 7], ANSI[bg], (fg & 8) != 0, false, false};
    return {-1, -1, (fg & 8) != 0, LIGHT_BACKGROUND[bg], bg == CYAN_BACKGROUND};
}

bool colour_refused() {
    const char* value = getenv("NO_COLOR");
    return value != nullptr && *value != 0;
}

}  // namespace pc
