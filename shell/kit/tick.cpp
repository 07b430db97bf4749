// The clock tick and controller heartbeat. Every polling loop calls do_time on every pass; once
// per second it judges the connection from the poll replies, sends the next map request or poll
// and, on the screens that show the status line, redraws the clock and CONNECTED on row 25.
#include "shell/kit/tick.h"

#include <cstring>
#include <ctime>

#include "comlib/com.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "server/server.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_text.h"

namespace {

enum { STATUS_ROW = 25, CLOCK_FIELD = 2, CLOCK_TEXT = 3, CONNECTED_FIELD = 75, PRT_LENGTH = 24 };
const char clock_blanks[] = "                          ";  // 26

// The clock text only changes when the second does, so a call in the same second as the last
// tick can skip the rendering, as long as time_string still holds what that tick wrote.
time_t last_tick_time;
char last_tick_text[sizeof time_string] = {1};  // never a clock text

bool shows_status_line()
{
    return screen_active != SCREEN_BUTTON_EDITOR && screen_active != SCREEN_ALPHA_EDITOR &&
           screen_active != SCREEN_XPOINT_MAP && screen_active != SCREEN_HELP;
}

// Two ticks in a row without a poll reply mean the controller has gone. Takes made meanwhile
// are not heard of, so the map is asked for again until one lands.
void decide_connection()
{
    int16_t was = connected;
    if (got_poll_response != 0) {
        connected = 1;
        missed_polls = 0;
    } else if (++missed_polls > 1) {
        connected = 0;
        missed_polls = 0;
    }
    if (connected != was)
        write_server_status_file();
    if (was == 1 && connected == 0)
        map_stale = 1;
}

// The line came back (a device reopened, a server reached again, a modem on line): carrier or
// the far side's ready rose since the last look. Whatever it carried meanwhile was lost.
bool line_came_back()
{
    uint8_t status = com_modem_status(port);
    return ((status & COM_DELTA_DCD) && (status & COM_DCD)) || ((status & COM_DELTA_DSR) && (status & COM_DSR));
}

// Map requests until the first map message has been applied, polls from then on; while reports
// may have been missed, a map request after each poll as well, unless a map is on its way (on a
// slow line one takes seconds). The poll goes on so that the connection is still judged: its
// reply is one byte and comes before the map.
void send_heartbeat()
{
    if (ok_poll != 1)
        return;
    if (got_mcu_xmap == 1) {
        putc_com(port, wire::POLL);
        got_poll_response = 0;
        if (map_stale == 1 && ctl_char != wire::MAP_MESSAGE)
            putc_com(port, wire::MAP_REQUEST);
    } else {
        putc_com(port, wire::MAP_REQUEST);
    }
}

void draw_clock()
{
    int x = wherex(), y = wherey();
    update_connected_flags();
    mouse(MOUSE_HIDE);
    put_text_at(CLOCK_FIELD, STATUS_ROW, BLUE, LIGHTGRAY, clock_blanks);
    put_text_at(CLOCK_TEXT, STATUS_ROW, BLUE, LIGHTGRAY, prt_str);
    gotoxy(x, y);
    mouse(MOUSE_SHOW);
}

}  // namespace

void do_time()
{
    time_t now = pc_time();
    if (now == last_tick_time && memcmp(last_tick_text, time_string, sizeof time_string) == 0)
        return;
    const struct tm local = pc_local_time(now);
    const char* text = asctime(&local);
    if (text == nullptr || strncmp(text, time_string, sizeof time_string) == 0) {
        last_tick_time = now;
        memcpy(last_tick_text, time_string, sizeof time_string);
        return;
    }

    decide_connection();
    if (line_came_back())
        map_stale = 1;
    send_heartbeat();

    memset(time_string, 0, sizeof time_string);
    memcpy(time_string, text, strnlen(text, sizeof time_string - 1));
    memset(prt_str, 0, sizeof prt_str);
    memcpy(prt_str, time_string, PRT_LENGTH);
    last_tick_time = now;
    memcpy(last_tick_text, time_string, sizeof time_string);

    if (shows_status_line())
        draw_clock();
}

void update_connected_flags()
{
    if (screen_active == SCREEN_RETRIEVAL)
        return;
    mouse(MOUSE_HIDE);
    textbackground(LIGHTGRAY);
    if (connected == 1) {
        put_text_at(CONNECTED_FIELD, STATUS_ROW, LIGHTBLUE, LIGHTGRAY, "YES");
    } else if (connected == 0) {
        put_text_at(CONNECTED_FIELD, STATUS_ROW, RED, LIGHTGRAY, "   ");
        put_text_at(CONNECTED_FIELD, STATUS_ROW, RED, LIGHTGRAY, "NO");
    }
    mouse(MOUSE_SHOW);
}
