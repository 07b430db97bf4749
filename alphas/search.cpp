// The search box and the match. The box reads its line with the console's own line input, which
// takes Esc and other control keys as characters and ends only on Enter.
#include "alphas/search.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "shell/progress_box.h"
#include "shell/toolkit.h"

namespace {

const char TOP[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD[                     ]\xCD\xCD\xCD\xCD\xCD\xCD\xBB";

int fold(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace

int find_alpha(const char (*alpha_table)[ALPHA_SLOT], const char* text)
{
    size_t n = strlen(text);
    for (int k = 0; k < CHANNELS; ++k) {
        size_t i = 0;
        while (i < n && fold(uint8_t(alpha_table[k][i])) == fold(uint8_t(text[i])))
            ++i;
        if (i == n)
            return k;
    }
    return SEARCH_NOT_FOUND;
}

int search_alphas(int x, int y, const char (*alpha_table)[ALPHA_SLOT])
{
    int cursor_x = wherex(), cursor_y = wherey();
    mouse(MOUSE_HIDE);
    remember_text1(x, y, x + 36, y + 3);
    draw_box_rows(x, y, TOP, BOX_SIDES, BOX_SIDES, BOX_BOTTOM);
    mouse(MOUSE_HIDE);
    put_text_at(x + 9, y, WHITE, BROWN, "ENTER SEARCH STRING");
    put_text_at(x + 4, y + 1, LIGHTGRAY, BROWN, "STRING:");
    put_text_at(x + 2, y + 2, BLUE, BROWN, "<Enter>                          ");
    put_text_at(x + 10, y + 2, LIGHTGRAY, BROWN, "to Search ");
    put_text_at(x + 11, y + 1, WHITE, LIGHTGRAY, "                       ");
    gotoxy(x + 12, y + 1);
    mouse(MOUSE_SHOW);

    char line[SEARCH_TEXT_MAX + 3];
    line[0] = SEARCH_TEXT_MAX;
    const char* user_string = cgets(line);
    int found = find_alpha(alpha_table, user_string);

    mouse(MOUSE_HIDE);
    puttext(x, y, x + 36, y + 3, buffer1);
    free(buffer1);
    buffer1 = nullptr;
    mouse(MOUSE_SHOW);
    gotoxy(cursor_x, cursor_y);
    return found;
}

int page_top_for(int found)
{
    int top = found & ~1;
    return top > 222 ? 222 : top;
}

int bar_row_for(int found)
{
    return found <= 223 ? 5 : (found - 224) / 2 + 6;
}
