// The dynamic crosspoint display: 60 inputs by 16 outputs of the live map, paging, selection by
// keys and mouse, the labels under the cursor or pointer; takes and the tally log.
#pragma once
#include <cstdint>

#include "xpoint/grid.h"

void crosspoint_map();
void xpoint_screen();
void put_crosspoints();
void show_mouse_position(int* last_x, int* last_y);
void do_mouse_xpoint(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void send_take(int output, int input);
void write_take_tally(uint8_t input, uint8_t output);
