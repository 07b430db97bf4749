// Fetching the frame's configuration: the configuration request, then the PLEASE WAIT box that
// names each answer as the receive parser applies it, until all four tables are in. A damaged
// answer or a quiet spell asks again, a few times; then a box says the fetch did not complete.
// ESC gives up at once.
#include "shell/retrieve.h"

#include <cstring>

#include "comlib/com.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/progress_box.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

const screen_text WAIT_TEXTS[] = {
    {45, 20, WHITE, BROWN, "PLEASE WAIT"},
    {71, 20, WHITE, BROWN, "ESC"},
    {42, 21, WHITE, BROWN, "Retrieving Current Information"},
    {42, 22, WHITE, BROWN, "From System:               "},
};

const screen_text ERROR_TEXTS[] = {
    {53, 20, WHITE, BROWN, "SYSTEM ERROR"},
    {42, 21, WHITE, BROWN, "Did Not Receive Complete System"},
    {42, 22, WHITE, BROWN, "Information From Controller Card"},
};

// Stage names by got_sysinfo, SYSINFO_MAP to SYSINFO_OUTPUT_ALPHAS.
const char* const STAGES[] = {"Xpoint Map", "Button Tables", "Input Alphas", "Output Alphas"};
const int STAGE_X = 55, STAGE_Y = 22;

const unsigned LAST_STAGE_PAUSE_MS = 500;
const unsigned ERROR_PAUSE_MS = 1000;
// An answer that came damaged, or this long without a byte of one, asks for the configuration
// again; after the last ask only the quiet counts, so that answers still queued may finish it.
const long long QUIET_MS = 5000;
const int ASKS = 4;

// What the wait has seen: the tables' counts at the start, and the answers' progress since.
struct fetch_state {
    uint16_t received_at_start[RECEIVED_TABLES];
    uint32_t bytes_seen;
    uint16_t dropped_seen;
    long long answer_at;  // when the last answer byte came, or the last ask went
    int asks;
};

void show_stage(int sysinfo)
{
    put_text_at(STAGE_X, STAGE_Y, LIGHTGREEN, BROWN, "              ");
    put_text_at(STAGE_X, STAGE_Y, LIGHTGREEN, BROWN, STAGES[sysinfo - SYSINFO_MAP]);
}

void ask(fetch_state& f)
{
    putc_com(port, wire::CONFIG_REQUEST);
    ++f.asks;
    f.answer_at = pc_clock_ms();
    f.dropped_seen = table_frames_dropped;
}

bool every_table_came(const fetch_state& f)
{
    for (int t = 0; t < RECEIVED_TABLES; ++t)
        if (tables_received[t] == f.received_at_start[t])
            return false;
    return true;
}

// Asks again for answers that came damaged or stopped coming. Result: false once the asks are
// used up and the answers have stopped: the fetch did not complete.
bool keep_answers_coming(fetch_state& f)
{
    long long now = pc_clock_ms();
    if (table_bytes_taken != f.bytes_seen) {
        f.bytes_seen = table_bytes_taken;
        f.answer_at = now;
    }
    bool damaged = table_frames_dropped != f.dropped_seen;
    bool quiet = now - f.answer_at >= QUIET_MS;
    if (f.asks < ASKS && (damaged || quiet)) {
        ask(f);
        return true;
    }
    return !quiet;
}

// One pass of the wait: the pumps, then the "ESC" label and the keyboard. Each answer applied
// shows as its stage.
void wait_pass()
{
    polling_pass(PASS_ALL);
    left_button_down();
    if (on_progress_box_esc()) {
        wait_for_release();
        got_sysinfo = SYSINFO_ABANDONED;
    }
    if (kbhit() && (read_key() & 0xFF) == KEY_ESC)
        got_sysinfo = SYSINFO_ABANDONED;
    if (got_sysinfo > SYSINFO_NONE && got_sysinfo <= SYSINFO_OUTPUT_ALPHAS) {
        show_stage(got_sysinfo);
        got_sysinfo = SYSINFO_NONE;
    }
}

}  // namespace

void retrieve_system_config()
{
    fetch_state f = {};
    memcpy(f.received_at_start, tables_received, sizeof f.received_at_start);
    f.bytes_seen = table_bytes_taken;
    ask(f);
    screen_active = SCREEN_RETRIEVAL;
    open_box box = open_progress_box();
    draw_texts(WAIT_TEXTS);

    got_sysinfo = SYSINFO_NONE;

    bool complete = false, failed = false;
    do {
        wait_pass();
        complete = every_table_came(f);
        failed = !complete && !keep_answers_coming(f);
    } while (!complete && !failed && got_sysinfo != SYSINFO_ABANDONED);

    if (got_sysinfo == SYSINFO_ABANDONED) {
        mouse(MOUSE_HIDE);
        draw_progress_error_frame();
        draw_texts(ERROR_TEXTS);
        mouse(MOUSE_SHOW);
        delay(ERROR_PAUSE_MS);
    } else if (complete) {
        delay(LAST_STAGE_PAUSE_MS);
    } else {
        put_message_box(PROGRESS_BOX_X, PROGRESS_BOX_Y, "  SYSTEM ERROR", " Fetch Did Not Complete");
    }
    close_box(box);
    screen_active = SCREEN_MAIN_MENU;
}
