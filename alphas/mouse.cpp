// The alpha editor's mouse: the bands over and under the table page, a press on a table cell
// selects it, and the legend's keys and the notes panel act as their keys. Everything acts on
// the press; the loop then waits for the button to come up.
#include "alphas/editor.h"
#include "alphas/notes.h"
#include "platform/console.h"
#include "shell/kit/screen_kit.h"

namespace {

// A press on a table row selects the cell of that row on the side given.
void select_row(alpha_editor& e, int odd)
{
    int y = wherey();
    int clicked = m4 / 8 + 1;
    normal_bar(y, e.alpha, e.alpha_table);
    e.alpha = int16_t(((e.alpha + 2 * (clicked - y)) & ~1) | odd);
    hilite_bar(clicked, e.alpha, e.alpha_table);
    e.chars = 0;
    read_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}

void select_left(alpha_editor& e)
{
    select_row(e, 0);
}
void select_right(alpha_editor& e)
{
    select_row(e, 1);
}

// The table, then the legend and the notes panel: at most one region of each group acts.
enum { TABLE = 0, LEGEND = 1 };
const click_region<alpha_editor> alpha_regions[] = {
    {8, 320, 16, 24, alpha_page_up, nullptr, TABLE},            // rows 3-4 over the table
    {8, 320, 168, 176, alpha_page_down, nullptr, TABLE},        // rows 22-23 under it
    {24, 144, 32, 160, select_left, nullptr, TABLE},            // columns 4-19 of rows 5-21
    {200, 320, 32, 160, select_right, nullptr, TABLE},          // columns 26-41 of rows 5-21
    {424, 464, 184, PIXEL_END, alpha_send, nullptr, LEGEND},    // F7 Send
    {144, 184, 184, PIXEL_END, alpha_help, nullptr, LEGEND},    // F1 Help
    {376, 592, 40, 104, alpha_notes, nullptr, LEGEND},          // the notes panel
    {200, 240, 184, PIXEL_END, alpha_notes, nullptr, LEGEND},   // F2 Notes
    {80, 128, 184, PIXEL_END, alpha_tab, nullptr, LEGEND},      // TAB L-R Ch
    {480, 520, 184, PIXEL_END, alpha_search, nullptr, LEGEND},  // F8 Search
    {368, 408, 184, PIXEL_END, alpha_load, nullptr, LEGEND},    // F6 Load
    {312, 352, 184, PIXEL_END, alpha_save, nullptr, LEGEND},    // F5 Save
    {256, 296, 184, PIXEL_END, alpha_print, nullptr, LEGEND},   // F4 Print
    {0, 64, 184, PIXEL_END, nothing<alpha_editor>, nullptr, LEGEND},
    {536, 576, 184, PIXEL_END, nothing<alpha_editor>, nullptr, LEGEND},
    {592, 640, 184, PIXEL_END, alpha_leave, nullptr, LEGEND},  // ESC Menu
};

}  // namespace

void do_mouse_alphas(alpha_editor& editor)
{
    dispatch_click<alpha_editor>(alpha_regions, m3, m4, editor);
}
