// The search box and the match. The box reads its line with the console's own line input, which
// takes Esc and other control keys as characters and ends only on Enter.
#include "alphas/search.h"

#include <cstdlib>
#include <cstring>

#include "alphas/editor.h"
#include "platform/console.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

const title_field title[] = {{7, 21}};

int fold(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace

// Scans upward from index 0, so the first of several matching labels wins. Only the length of text
// bounds the inner index, so text must not be longer than a label slot.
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
    open_box box = open_box_over(1, x, y, x + 36, y + 3);
    draw_frame(x, y, 37, 4, DOUBLE_FRAME, LIGHTGRAY, BROWN, title);
    // Drawn in order, so "to Search " lands on the blanks of the <Enter> line in its own colour.
    const screen_text texts[] = {
        {x + 9, y, WHITE, BROWN, "ENTER SEARCH STRING"},
        {x + 4, y + 1, LIGHTGRAY, BROWN, "STRING:"},
        {x + 2, y + 2, BLUE, BROWN, "<Enter>                          "},
        {x + 10, y + 2, LIGHTGRAY, BROWN, "to Search "},
        {x + 11, y + 1, WHITE, LIGHTGRAY, "                       "},
    };
    draw_texts(texts);
    gotoxy(x + 12, y + 1);
    mouse(MOUSE_SHOW);

    // cgets takes its limit from the first byte, puts the count in the second and returns a
    // pointer to the text at the third, inside this array.
    char line[SEARCH_TEXT_MAX + 3];
    line[0] = SEARCH_TEXT_MAX;
    const char* user_string = cgets(line);
    int found = find_alpha(alpha_table, user_string);
    close_box(box);
    return found;
}

int page_top_for(int found)
{
    // Two channels share a row, so the low bit is cleared: index 37 gives top 36, while 240 is
    // held at 222.
    int top = found & ~1;
    return top > 222 ? 222 : top;
}

int bar_row_for(int found)
{
    // Up to 223 the page starts at the channel's own row, which is row 5. Beyond that the top
    // stays at 222 and the bar moves down instead: 224 gives row 6, 255 gives row 21.
    return found <= 223 ? 5 : (found - 224) / 2 + 6;
}

int do_search(alpha_table_t alpha_table, int16_t& alpha)
{
    int found = search_alphas(ALPHA_BOX_X, ALPHA_BOX_Y, alpha_table);
    // Without a match, alpha and the page stay as they were.
    if (found == SEARCH_NOT_FOUND)
        return 0;
    draw_page(page_top_for(found), alpha_table);
    hilite_bar(bar_row_for(found), found, alpha_table);
    alpha = int16_t(found);
    return 1;
}
