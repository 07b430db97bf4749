// The column rule of the grid: six groups of inputs split by blank separator columns, following
// the shown input numbers (1-9, 10-19, ..., 50-60 on the first page).
#include "xpoint/grid.h"

#include "shell/image/image.h"

// Offsets at which a new group starts; each one pushes the rest a column to the right.
static const int group_starts[] = {9, 19, 29, 39, 49};

int xpoint_column(int d)
{
    if (d < 0 || d >= INPUTS_PER_PAGE)
        return -1;
    int column = GRID_FIRST_COLUMN + d;
    for (int start : group_starts)
        if (d >= start)
            column++;
    return column;
}

int xpoint_offset(int column)
{
    if (column < GRID_FIRST_COLUMN || column > GRID_LAST_COLUMN)
        return -1;
    int separators_left = 0;
    for (int start : group_starts) {
        int separator = GRID_FIRST_COLUMN + start + separators_left;
        if (column == separator)
            return -1;
        if (column > separator)
            separators_left++;
    }
    return column - GRID_FIRST_COLUMN - separators_left;
}

int last_input_column()
{
    return in_page == LAST_INPUT_PAGE ? LAST_PAGE_LAST_COLUMN : GRID_LAST_COLUMN;
}
