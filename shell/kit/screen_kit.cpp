// The polling pass every screen runs, the wait for a held button that keeps it running, and the
// key legend at the foot of the full-screen displays and the shaded backdrop behind the menu.
#include "shell/kit/screen_kit.h"

#include "link/serial.h"
#include "platform/console.h"
#include "server/server.h"
#include "shell/kit/glyphs.h"
#include "shell/kit/screen_text.h"
#include "shell/kit/tick.h"

int16_t polling_pass(int flags)
{
    if (flags & PASS_TICK)
        do_time();
    int16_t result = check_rcvd_data();
    if (flags & PASS_SERVER_FILES)
        read_workstation_files();
    return result;
}

void wait_for_release(int flags)
{
    while (left_button_down())
        polling_pass(flags);
}

void draw_shaded_backdrop()
{
    textbackground(LIGHTGRAY);
    textcolor(BLUE);
    clrscr();
    for (int row = 1; row <= 24; ++row)
        put_repeated(1, row, BLUE, LIGHTGRAY, char(GLYPH_LIGHT_SHADE), 80);
}

void draw_legend(std::span<const int> separators, std::span<const legend_key> keys)
{
    enum { KEY_ROW = 24, CAPTION_ROW = 25, COLUMNS = 80 };
    char row[COLUMNS + 1];
    for (int i = 0; i < COLUMNS; ++i)
        row[i] = ' ';
    for (int column : separators)
        if (column >= 1 && column <= COLUMNS)
            row[column - 1] = char(GLYPH_V_LINE);
    row[COLUMNS] = 0;
    mouse(MOUSE_HIDE);
    put_text_at(1, KEY_ROW, DARKGRAY, LIGHTGRAY, row);
    row[COLUMNS - 1] = 0;
    put_text_at(1, CAPTION_ROW, DARKGRAY, LIGHTGRAY, row);
    for (const legend_key& k : keys) {
        put_text_at(k.x, CAPTION_ROW, DARKGRAY, LIGHTGRAY, k.caption);
        put_text_at(k.x, KEY_ROW, RED, LIGHTGRAY, k.key);
    }
    mouse(MOUSE_SHOW);
}
