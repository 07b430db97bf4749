// Complete-system files (main-menu items 5 and 6): the operator names a file in the box in the
// lower right corner and the whole configuration the terminal keeps (labels, pushbutton tables,
// template assignments, channel notes) is saved into it or restored from it, in the exit file's
// layout.
#pragma once

// Both return when the box has closed. A name that cannot be opened (or, saving, a file that
// cannot be written completely) shows the file error box first; the image and the old file are
// then as they were. Restoring replaces the image's part in place and sends nothing.
void save_system_config();
void restore_system_config();
