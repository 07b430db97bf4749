// The 16 PC text colours on a real terminal. Where the terminal has 256 colours the PC palette
// is drawn from the fixed part of the xterm palette (the 6 x 6 x 6 cube), whose levels 0x00,
// 0x5F, 0xAF and 0xFF stand for the PC's 0x00, 0x55, 0xAA and 0xFF, so brown is brown and the
// colours do not follow the user's theme. With 16 colours the PC colours go to the terminal's
// own 16 (ANSI order); with 8, the bright half is shown as its dark colour in bold. Without
// colour (or with NO_COLOR set) a light background (green, brown, light grey) is shown in
// reverse video, a dark one (black, blue, red, magenta) as normal, cyan as normal and
// underlined, and a bright foreground in bold: the screens' highlights stay apart from what is
// around them (blue on light grey or the reverse; the picker's cyan bar among light grey rows),
// and the boxes (brown, the help box's cyan) stand out from the blue screens.
#pragma once
#include <cstdint>

namespace pc {

struct TerminalColour {
    short fg, bg;  // terminal colour numbers; -1 on a terminal without colour
    bool bold;     // bright foreground shown as bold (8 colours)
    bool reverse;    // terminal without colour: a light background shown reversed
    bool underline;  // terminal without colour: cyan, apart from the light and the dark
};

// The terminal colours for a PC attribute (foreground bits 0-3, background bits 4-6) on a
// terminal with the given number of colours.
TerminalColour terminal_colour(uint8_t attribute, int colours);
// NO_COLOR is set to something (no-color.org): the terminal's colours are not used.
bool colour_refused();

}  // namespace pc
