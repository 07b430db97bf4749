// The clock tick and controller heartbeat: once per second it judges the connection from the poll
// replies, sends the next map request or poll, and redraws the clock and CONNECTED on row 25.
#pragma once

void do_time();
void update_connected_flags();
