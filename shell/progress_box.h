// The small box in the lower right corner shared by the configuration retrieval and the modem
// dialer: a double frame on rows 20 to 23, columns 40 to 76, with a title field, an "ESC" field
// and a shadow. The rectangle (40, 20)-(79, 24) under it is held in save slot 1.
#pragma once

enum { PROGRESS_BOX_X = 40, PROGRESS_BOX_Y = 20 };

// Saves the rectangle under the box in slot 1 and draws the frame and shadow (pointer hidden
// meanwhile).
void open_progress_box();
// Draws the frame and its shadow.
void draw_progress_box();
// Draws the frame with another top border (37 columns) in place of the title and "ESC" fields;
// the shadow is left as it is.
void draw_progress_frame(const char* top_line);
// Copies the saved rectangle back and frees slot 1 (pointer hidden meanwhile).
void close_progress_box();
// 1 when the mouse state last read (m2..m4) has the left button down on the "ESC" label, columns
// 71 to 73 of row 20.
int on_progress_box_esc();
