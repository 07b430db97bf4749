// The dynamic crosspoint display: 60 inputs by 16 outputs of the live map, paging, selection by
// keys and mouse, the labels under the cursor or pointer; takes and the tally log.
#pragma once
#include <cstdint>

#include "xpoint/grid.h"

void crosspoint_map();
void xpoint_screen();
void put_crosspoints();
// A take the controller reported: while the display is up and shows the output, its row loses
// the old mark and gets the new one where the input is on the page.
void show_reported_take(uint8_t input, uint8_t output);
void show_mouse_position(int* last_x, int* last_y);
void do_mouse_xpoint(int* run, int* sel_input, int* sel_output, int* cur_col, int* cur_row);
void send_take(int output, int input);
void write_take_tally(uint8_t input, uint8_t output);
