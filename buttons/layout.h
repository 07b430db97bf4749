// Where the pushbutton editor's pieces sit, shared by the drawing, the keys and the mouse: the
// grid of 4 rows by 8 cells, the header fields of row 16 and the outputs box.
#pragma once

enum {
    GRID_COLUMNS = 8,
    GRID_ROWS = 4,
    CELL_FIRST_X = 5,  // label of the cell in grid column 0
    CELL_FIRST_Y = 5,  // label of the cell in grid row 0
    CELL_STEP_X = 9,
    CELL_STEP_Y = 3,
    CELL_LAST_X = 68,  // label column of grid column 7
    CELL_LAST_Y = 14,  // label row of grid row 3
    LABEL_WIDTH = 8,

    HEADER_ROW = 16,
    OUTPUT_FIELD_X = 22,  // "%03d" of the output shown
    OUTPUT_LABEL_X = 29,  // its label
    TEMPLATE_FIELD_X = 52,
    FILE_FIELD_X = 63,  // the name of the last button file, 12 cells
    FILE_FIELD_WIDTH = 12,

    LIST_FIRST_X = 5,  // outputs box: labels column by column, two to a column
    LIST_FIRST_Y = 20,
    LIST_SHOWN = 16,
    LIST_COUNT_X = 63,  // "No More " or "%02d More" in the box top
    LIST_COUNT_Y = 19,

    BOX_X = 23,  // the file boxes and the send box
    BOX_Y = 6
};

// The label position of the cell in grid column c, grid row r.
inline int cell_x(int c)
{
    return CELL_FIRST_X + CELL_STEP_X * c;
}
inline int cell_y(int r)
{
    return CELL_FIRST_Y + CELL_STEP_Y * r;
}
