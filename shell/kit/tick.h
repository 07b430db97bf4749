// The clock tick and controller heartbeat: once per second it judges the connection from the poll
// replies, sends the next map request or poll, and redraws the clock and CONNECTED on row 25.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once

void do_time();
void update_connected_flags();
