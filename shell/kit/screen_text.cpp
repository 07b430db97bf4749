// The one-cell-per-character writer behind every text the screens show.
#include "shell/kit/screen_text.h"

#include <cstring>

#include "platform/console.h"
#include "shell/kit/input.h"

namespace {

enum { COLUMNS = 80, ROWS = 25 };

// Writes count cells from (x, y): ch_at(i) gives the character of cell i.
template <class CharAt>
void put_cells(int x, int y, int fg, int bg, int count, CharAt ch_at)
{
    // Set before the bounds check, so a text that starts off the screen still changes the current
    // colours, though the cursor stays put.
    textbackground(bg);
    textcolor(fg);
    if (x < 1 || y < 1 || y > ROWS || x > COLUMNS)
        return;
    // Ten cells from column 75 are cut to six, columns 75 to 80, which also keeps the count within
    // the cells buffer.
    if (count > COLUMNS - x + 1)
        count = COLUMNS - x + 1;
    if (count > 0) {
        unsigned char cells[2 * COLUMNS];
        // WHITE (15) on CYAN (3) gives 0x3F; the mask of 7 keeps bit 7, the blink bit, clear.
        unsigned char attr = static_cast<unsigned char>((fg & 0x0F) | ((bg & 7) << 4));
        for (int i = 0; i < count; ++i) {
            cells[2 * i] = static_cast<unsigned char>(ch_at(i));
            cells[2 * i + 1] = attr;
        }
        puttext(x, y, x + count - 1, y, cells);
    }
    // Uses the clipped count, so a full row gives 81 and wraps; on row 25 the cursor returns to
    // column 1 instead of scrolling.
    int next = x + count;
    if (next <= COLUMNS)
        gotoxy(next, y);
    else if (y < ROWS)
        gotoxy(1, y + 1);
    else
        gotoxy(1, y);
}

}  // namespace

void put_text_at(int x, int y, int fg, int bg, const char* text)
{
    put_cells(x, y, fg, bg, int(strnlen(text, COLUMNS)), [&](int i) { return text[i]; });
}

void put_text_field(int x, int y, int fg, int bg, const char* text, int width)
{
    // A negative width must become 0 before the cast, or size_t would make it huge.
    int length = int(strnlen(text, size_t(width < 0 ? 0 : width)));
    put_cells(x, y, fg, bg, width, [&](int i) { return i < length ? text[i] : ' '; });
}

void put_repeated(int x, int y, int fg, int bg, char ch, int count)
{
    put_cells(x, y, fg, bg, count, [&](int) { return ch; });
}

void draw_texts(const screen_text* texts, int count)
{
    mouse(MOUSE_HIDE);
    for (int i = 0; i < count; ++i)
        put_text_at(texts[i].x, texts[i].y, texts[i].fg, texts[i].bg, texts[i].text);
    mouse(MOUSE_SHOW);
}
