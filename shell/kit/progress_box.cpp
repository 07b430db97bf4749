// The progress boxes: the corner box's frame, shadow and save slot, and the track of blocks.
#include "shell/kit/progress_box.h"

#include "platform/console.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

// The title field from column 44 and the "ESC" field from column 71.
const title_field CORNER_FIELDS[] = {{3, 13}, {30, 3}};
const title_field ERROR_FIELD[] = {{9, 17}};

// The saved rectangle reaches past the shadow to column 79.
const int SAVE_X1 = 79, SAVE_Y1 = 24;

// The "ESC" label in pixels: x 560 to 576 on y 152.
const int ESC_X_MIN = 560, ESC_X_MAX = 576, ESC_Y = 152;

void draw_corner_frame(const title_field* fields, int count)
{
    draw_frame(PROGRESS_BOX_X, PROGRESS_BOX_Y, PROGRESS_BOX_WIDTH, PROGRESS_BOX_HEIGHT, DOUBLE_FRAME,
               LIGHTGRAY, BROWN, fields, count);
}

}  // namespace

void draw_progress_error_frame()
{
    draw_corner_frame(ERROR_FIELD, 1);
}

void draw_progress_box()
{
    mouse(MOUSE_HIDE);
    draw_corner_frame(CORNER_FIELDS, 2);
    draw_shadow(PROGRESS_BOX_X, PROGRESS_BOX_Y, PROGRESS_BOX_WIDTH, PROGRESS_BOX_HEIGHT, GLYPH_MEDIUM_SHADE,
                DARKGRAY, LIGHTGRAY);
    mouse(MOUSE_SHOW);
}

open_box open_progress_box()
{
    open_box box = open_box_over(1, PROGRESS_BOX_X, PROGRESS_BOX_Y, SAVE_X1, SAVE_Y1);
    draw_progress_box();
    mouse(MOUSE_SHOW);
    return box;
}

int on_progress_box_esc()
{
    return (m2 & 1) == 1 && m3 >= ESC_X_MIN && m3 <= ESC_X_MAX && m4 == ESC_Y;
}

void start_progress_track(progress_track* track, int x, int y, int length)
{
    track->x = x;
    track->y = y;
    track->length = length;
    track->filled = 0;
    mouse(MOUSE_HIDE);
    put_repeated(x, y, BLUE, LIGHTGRAY, char(GLYPH_MEDIUM_SHADE), length);
    mouse(MOUSE_SHOW);
}

void step_progress_track(progress_track* track)
{
    if (track->filled >= track->length)
        return;
    mouse(MOUSE_HIDE);
    put_repeated(track->x + track->filled, track->y, BLUE, LIGHTGRAY, char(GLYPH_FULL_BLOCK), 1);
    mouse(MOUSE_SHOW);
    track->filled++;
}
