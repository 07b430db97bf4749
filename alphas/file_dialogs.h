// Saving one side's labels and notes to a label file the operator names (F5) and loading them
// back (F6), through the file box over the lower right of the editor.
#pragma once

#include "alphas/editor.h"

// Asks for a name and writes the side's label file there, replacing the file whole or not at
// all. A name that cannot be opened, or a file that cannot be written completely, shows the
// file error box; a saved file's name shows in the notes panel's file-name field.
void save_alphas(alpha_table_t alpha_table, int inout);
// Asks for a name and loads that label file into the table and the side's notes, then redraws
// the page from channel 1 and shows the name. Result: true when a file was read, false when the
// box was left with Esc or the file could not be opened (the file error box; nothing changed).
bool restore_alphas(alpha_table_t alpha_table, int inout);
