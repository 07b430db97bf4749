// The exit file "SYSCLOSE.INF": the labels, pushbutton tables, template assignments and channel
// notes carried from one run to the next; and the shutdown that writes it.
#pragma once
#include <cstdio>

enum { SYSTEM_FILE_SIZE = 74496 };

void wake_up();
// The channel notes alone from the exit file, for a start that fetches the rest from the frame
// (which holds no notes). A missing file is a first run: nothing is said. One that is there but
// cannot be read shows the read error box, as wake_up does.
void recall_notes();
[[noreturn]] void quit();
// The 74,496-byte layout shared with the complete-system files. read_system_image stops at the
// end of the file and leaves every label and note terminated and every template within 0-63.
void read_system_image(FILE* file);
// Result 1 when every byte was written, 0 on a write error.
int write_system_image(FILE* file);
