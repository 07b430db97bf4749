// The printed label report of one side: the maker's heading, the title and 64 lines of four
// labels, every line ended by "\n\r", sent to the printer with nothing shown on the screen.
#pragma once
#include <cstdio>

// Writes the report of side inout (0 inputs, 1 outputs). Result 1 when every byte was written.
int write_alpha_report(FILE* file, int inout);
// Prints the report on the printer. A printer that cannot be opened, a command that fails or a
// write that fails shows a message box naming the printer setting.
void print_alphas(int inout);
