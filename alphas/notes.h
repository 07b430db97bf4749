// The channel notes panel of the alpha editor: a window of 26 columns by 5 rows in yellow on blue
// that shows the selected channel's note and lets the operator append to it or erase from its end.
#pragma once
#include <cstdint>

enum { NOTE_WINDOW_COLUMNS = 26, NOTE_WINDOW_ROWS = 5, NOTE_TEXT_MAX = 128 };

// Shows the note of channel alpha of side inout (0 inputs, 1 outputs) in the window whose top
// left cell is (x, y). The cursor and the full-screen output window are kept.
void read_channel_info(int x, int y, int16_t& alpha, int inout);
// Edits that note in the same window: printable characters (21 to 127, Esc aside) are appended up
// to 128, Backspace erases the last one, Enter stores the note, Esc puts back the note as it was.
// The receive parser and the server-file pump keep running; the clock does not.
void edit_channel_info(int x, int y, int16_t& alpha, int inout);
