// The small brown boxes that show a wait or a send in progress, 37 columns by 4 rows with a
// double frame. The fixed one in the lower right corner (rows 20 to 23, columns 40 to 76, with a
// title field, an "ESC" field and a shadow) serves the configuration retrieval and the modem
// dialer; it holds the rectangle (40, 20)-(79, 24) under it in save slot 1. The label and button
// sends draw their own frame at a place of their choosing and fill a progress track of blocks.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once

#include "shell/kit/boxes.h"

enum { PROGRESS_BOX_X = 40, PROGRESS_BOX_Y = 20, PROGRESS_BOX_WIDTH = 37, PROGRESS_BOX_HEIGHT = 4 };

// Saves the rectangle under the corner box in slot 1 and draws its frame and shadow (pointer
// hidden meanwhile). Result: the box, for close_box.
open_box open_progress_box();
// Draws the corner box's frame with its title and "ESC" fields, and its shadow.
void draw_progress_box();
// Draws the corner box's frame with the file box's one title field (columns 49 to 67) in place
// of the title and "ESC" fields; the shadow is left as it is (pointer hidden by the caller).
void draw_progress_error_frame();
// 1 when the mouse state last read (m2..m4) has the left button down on the corner box's "ESC"
// label, columns 71 to 73 of row 20.
int on_progress_box_esc();

// A track of `length` cells from (x, y): drawn as "▒" in blue on light grey, then filled from
// the left with one "█" per step; steps past the end draw nothing.
struct progress_track {
    int x, y;
    int length;
    int filled;
};
void start_progress_track(progress_track* track, int x, int y, int length);
void step_progress_track(progress_track* track);
