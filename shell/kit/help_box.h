// The help viewer: a help file's text in the cyan box that the crosspoint display and the two
// editors open with F1 or their "Help" key. The link keeps being serviced while it is up.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once

enum { HELP_FILE_MISSING = 99 };

// Shows the help file in a box with its top left at (x, y) until the operator closes it with ESC
// or a click on "ESC" (columns 63 to 67 of row 3, where every caller's box at (10, 3) has it).
// The covered rectangle, the cursor and its shape (the normal underline afterwards) and
// screen_active come back as they were. Result: HELP_FILE_MISSING (99) when the file cannot be
// opened (a message box says so first, nothing else is drawn); otherwise the last result above
// 1 that the receive pump gave while the box was up, or 0.
int display_help(int x, int y, const char* filename);
