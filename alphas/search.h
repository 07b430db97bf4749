// The label search of the editor: a box asks for up to 8 characters, and the editor moves to the
// first channel from channel 1 up whose label begins with them, letter case aside.
#pragma once
#include <cstdint>

#include "shell/image/image.h"

enum { SEARCH_NOT_FOUND = 1000, SEARCH_TEXT_MAX = 8 };

// The index of the first label that begins with text (a-z folded onto A-Z, every other byte
// equal), or SEARCH_NOT_FOUND. An empty text matches index 0.
int find_alpha(const char (*alpha_table)[ALPHA_SLOT], const char* text);
// Shows the search box at (x, y), reads the text with the console's line input (nothing else runs
// until Enter), restores the screen. Result: find_alpha's.
int search_alphas(int x, int y, const char (*alpha_table)[ALPHA_SLOT]);
// The page's top channel and the bar's row for a channel the editor jumps to: the page starts at
// the channel's row, but no later than the last page (T = 222).
int page_top_for(int found);
int bar_row_for(int found);
