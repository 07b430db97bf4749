// Fetching the frame's configuration: one configuration request, then the PLEASE WAIT box that
// names each answer as the receive parser applies it, until the output labels are in or the
// operator gives up with ESC.
#include "shell/retrieve.h"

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

void show_stage(int sysinfo)
{
    put_text_at(STAGE_X, STAGE_Y, LIGHTGREEN, BROWN, "              ");
    put_text_at(STAGE_X, STAGE_Y, LIGHTGREEN, BROWN, STAGES[sysinfo - SYSINFO_MAP]);
}

// One pass of the wait: the pumps, then the "ESC" label and the keyboard.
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
    if (got_sysinfo > SYSINFO_NONE && got_sysinfo < SYSINFO_OUTPUT_ALPHAS) {
        show_stage(got_sysinfo);
        got_sysinfo = SYSINFO_NONE;
    }
}

}  // namespace

void retrieve_system_config()
{
    putc_com(port, wire::CONFIG_REQUEST);
    screen_active = SCREEN_RETRIEVAL;
    open_box box = open_progress_box();
    draw_texts(WAIT_TEXTS);

    got_sysinfo = SYSINFO_NONE;

    do
        wait_pass();
    while (got_sysinfo < SYSINFO_OUTPUT_ALPHAS);

    if (got_sysinfo == SYSINFO_OUTPUT_ALPHAS) {
        show_stage(got_sysinfo);
        delay(LAST_STAGE_PAUSE_MS);
    } else {
        mouse(MOUSE_HIDE);
        draw_progress_error_frame();
        draw_texts(ERROR_TEXTS);
        mouse(MOUSE_SHOW);
        delay(ERROR_PAUSE_MS);
    }
    close_box(box);
    screen_active = SCREEN_MAIN_MENU;
}
