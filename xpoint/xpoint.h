// The dynamic crosspoint display: 60 inputs by 16 outputs of the live map, paging, selection by
// keys and mouse, the labels under the cursor or pointer; takes and the tally log.
#pragma once
#include <cstdint>

#include <span>

#include "shell/kit/screen_kit.h"
#include "xpoint/actions.h"
#include "xpoint/grid.h"

void crosspoint_map();
void xpoint_screen();
void put_crosspoints();
// A take the controller reported: while the display is up and shows the output, its row loses
// the old mark and gets the new one where the input is on the page.
void show_reported_take(uint8_t input, uint8_t output);
// A map message was applied: while the display is up, every row of the page shows the new map.
void show_received_map();
// Every row of the page again from the map (the marks only: labels, header and cursor stay), for
// after a box that hid the takes reported while it was up.
void put_grid_marks();
// The labels of the crosspoint under the pointer (m3, m4), the selection left as it is; the
// pointer position is remembered in s.last_x, s.last_y.
void show_mouse_position(xpoint_state& s);
// Acts on a left-button press (the first region holding the pointer), then waits for the release.
void do_mouse_xpoint(xpoint_state& s);
// The display's click regions.
std::span<const click_region<xpoint_state>> xpoint_regions();
void send_take(int output, int input);
void write_take_tally(uint8_t input, uint8_t output);
