// The About box of the main menu (F1, or a click on the title bar): the product, its version, the
// memory still free and who made it. The status line and the link keep running under it.
#pragma once

// Shows the box with its top left at (x, y) until ESC or a click anywhere (acting once the button
// is up); then gives back what it covered and the cursor.
void display_about(int x, int y);
