// The pieces of the editor's picture that the keys, the mouse, the picker and the files draw
// again: the output header and one button cell.
#pragma once
// The output's number and label in the header, yellow on blue, each field blanked first.
void put_output_header(int output);
// A button's cell with its label position at (x, y): the input's label, its number one row up
// and 5 columns right, and "PBnn" one row up.
void put_cell(int x, int y, int button, int input);
