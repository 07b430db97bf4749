// Geometry of the crosspoint grid shared by the drawing, the keys and the mouse: where inputs and
// outputs sit on the screen, and the page limits.
#pragma once

enum {
    GRID_FIRST_COLUMN = 14,  // input offset 0
    GRID_LAST_COLUMN = 78,   // input offset 59
    GRID_FIRST_ROW = 7,      // output out_page
    GRID_LAST_ROW = 22,      // output out_page + 15
    INPUTS_PER_PAGE = 60,
    OUTPUTS_PER_PAGE = 16,
    LAST_INPUT_PAGE = 240,  // shows only inputs 240 to 255
    LAST_OUTPUT_PAGE = 240,
    LAST_PAGE_LAST_COLUMN = 30
};

// Column of input offset d (0-59) on the grid, and the offset under a column (-1 on a separator
// or outside the grid).
int xpoint_column(int d);
int xpoint_offset(int column);
// Rightmost column holding an input on the current input page.
int last_input_column();
