// The progress boxes: frame rows, the corner box's shadow and save slot, and the track of blocks.
#include "shell/progress_box.h"

#include <cstdlib>

#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/toolkit.h"

namespace {

// 37 characters, so from column 40 the border ends at column 76; the three blanks in the second
// bracket fall on columns 71 to 73, where on_progress_box_esc looks.
const char TOP[] =
    "\xC9\xCD\xCD[             ]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[   ]\xCD\xBB";

const screen_text SHADOW[] = {
    {77, 21, DARKGRAY, LIGHTGRAY, "\xB1\xB1"},
    {77, 22, DARKGRAY, LIGHTGRAY, "\xB1\xB1"},
    {77, 23, DARKGRAY, LIGHTGRAY, "\xB1\xB1"},
    {42, 24, DARKGRAY, LIGHTGRAY,
     "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"
     "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"},
};

// The saved rectangle reaches past the shadow to column 79.
const int SAVE_X1 = 79, SAVE_Y1 = 24;

// The "ESC" label in pixels: x 560 to 576 on y 152.
const int ESC_X_MIN = 560, ESC_X_MAX = 576, ESC_Y = 152;

const char TRACK_EMPTY[] = "\xB1";
const char TRACK_BLOCK[] = "\xDB";

}  // namespace

// Puts the four strings on rows y to y + 3, all starting at column x. It does not hide the
// pointer; open_progress_box does that before drawing.
void draw_box_rows(int x, int y, const char* top, const char* second, const char* third, const char* bottom)
{
    const screen_text rows[] = {
        {x, y, LIGHTGRAY, BROWN, top},
        {x, y + 1, LIGHTGRAY, BROWN, second},
        {x, y + 2, LIGHTGRAY, BROWN, third},
        {x, y + 3, LIGHTGRAY, BROWN, bottom},
    };
    draw_texts(rows, sizeof rows / sizeof rows[0]);
}

void draw_progress_frame(const char* top_line)
{
    draw_box_rows(PROGRESS_BOX_X, PROGRESS_BOX_Y, top_line, BOX_SIDES, BOX_SIDES, BOX_BOTTOM);
}

void draw_progress_box()
{
    draw_progress_frame(TOP);
    draw_texts(SHADOW, sizeof SHADOW / sizeof SHADOW[0]);
}

void open_progress_box()
{
    mouse(MOUSE_HIDE);
    // Must come before the drawing, or closing would put the box itself back; the pointer is
    // already hidden so that it is not saved with the text.
    remember_text1(PROGRESS_BOX_X, PROGRESS_BOX_Y, SAVE_X1, SAVE_Y1);
    draw_progress_box();
    mouse(MOUSE_SHOW);
}

void close_progress_box()
{
    mouse(MOUSE_HIDE);
    // Needs the block from open_progress_box and the same corners, since the block holds cells for
    // exactly that rectangle.
    puttext(PROGRESS_BOX_X, PROGRESS_BOX_Y, SAVE_X1, SAVE_Y1, buffer1);
    free(buffer1);
    buffer1 = nullptr;
    mouse(MOUSE_SHOW);
}

int on_progress_box_esc()
{
    // Tests the stored state without reading the mouse, so the caller must refresh it first. Cells
    // are 8 pixels: 560 / 8 + 1 = column 71, 152 / 8 + 1 = row 20.
    return (m2 & 1) == 1 && m3 >= ESC_X_MIN && m3 <= ESC_X_MAX && m4 == ESC_Y;
}

void start_progress_track(progress_track* track, int x, int y, int length)
{
    track->x = x;
    track->y = y;
    track->length = length;
    track->filled = 0;
    mouse(MOUSE_HIDE);
    for (int k = 0; k < length; k++)
        put_text_at(x + k, y, BLUE, LIGHTGRAY, TRACK_EMPTY);
    mouse(MOUSE_SHOW);
}

void step_progress_track(progress_track* track)
{
    // A full track ignores further steps: with length 10, the tenth fills x + 9 and an eleventh
    // draws nothing.
    if (track->filled >= track->length)
        return;
    mouse(MOUSE_HIDE);
    put_text_at(track->x + track->filled, track->y, BLUE, LIGHTGRAY, TRACK_BLOCK);
    mouse(MOUSE_SHOW);
    track->filled++;
}
