// The progress box frame and shadow, drawn from one table for every box that uses it.
#include "shell/progress_box.h"

#include <cstdlib>

#include "platform/console.h"
#include "shell/dravik7.h"
#include "shell/toolkit.h"

namespace {

const char TOP[] =
    "\xC9\xCD\xCD[             ]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[   ]\xCD\xBB";
const char SIDES[] = "\xBA                                   \xBA";
const char BOTTOM[] =
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC";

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

}  // namespace

void draw_progress_frame(const char* top_line)
{
    const screen_text frame[] = {
        {PROGRESS_BOX_X, PROGRESS_BOX_Y, LIGHTGRAY, BROWN, top_line},
        {PROGRESS_BOX_X, PROGRESS_BOX_Y + 1, LIGHTGRAY, BROWN, SIDES},
        {PROGRESS_BOX_X, PROGRESS_BOX_Y + 2, LIGHTGRAY, BROWN, SIDES},
        {PROGRESS_BOX_X, PROGRESS_BOX_Y + 3, LIGHTGRAY, BROWN, BOTTOM},
    };
    draw_texts(frame, sizeof frame / sizeof frame[0]);
}

void draw_progress_box()
{
    draw_progress_frame(TOP);
    draw_texts(SHADOW, sizeof SHADOW / sizeof SHADOW[0]);
}

void open_progress_box()
{
    mouse(MOUSE_HIDE);
    remember_text1(PROGRESS_BOX_X, PROGRESS_BOX_Y, SAVE_X1, SAVE_Y1);
    draw_progress_box();
    mouse(MOUSE_SHOW);
}

void close_progress_box()
{
    mouse(MOUSE_HIDE);
    puttext(PROGRESS_BOX_X, PROGRESS_BOX_Y, SAVE_X1, SAVE_Y1, buffer1);
    free(buffer1);
    buffer1 = nullptr;
    mouse(MOUSE_SHOW);
}

int on_progress_box_esc()
{
    return (m2 & 1) == 1 && m3 >= ESC_X_MIN && m3 <= ESC_X_MAX && m4 == ESC_Y;
}
