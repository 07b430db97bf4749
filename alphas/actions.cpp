// What the alpha editor's function keys and legend do: leave, help, the note, the report, the
// label file, the send to the controller and the search.
#include "alphas/editor.h"
#include "alphas/file_dialogs.h"
#include "alphas/notes.h"
#include "alphas/report.h"
#include "alphas/transmit.h"
#include "server/server.h"
#include "shell/kit/help_box.h"

void alpha_leave(alpha_editor& e)
{
    e.loop = 0;
}

// The help box puts back what it covered, the cursor and its shape with it.
void alpha_help(alpha_editor&)
{
    display_help(10, 3, "edalph.hlp");
}

void alpha_notes(alpha_editor& e)
{
    edit_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}

void alpha_print(alpha_editor& e)
{
    print_alphas(e.inout);
}

void alpha_save(alpha_editor& e)
{
    save_alphas(e.alpha_table, e.inout);
}

void alpha_load(alpha_editor& e)
{
    if (!restore_alphas(e.alpha_table, e.inout))
        return;
    e.alpha = 0;
    e.chars = 0;
    read_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}

void alpha_send(alpha_editor& e)
{
    transmit_alphas(ALPHA_BOX_X, ALPHA_BOX_Y, e.inout);
    write_server_alpha_file();
}

void alpha_search(alpha_editor& e)
{
    if (do_search(e.alpha_table, e.alpha) == 1)
        e.chars = 0;
    read_channel_info(NOTES_X, NOTES_Y, e.alpha, e.inout);
}
