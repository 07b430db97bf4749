// The label files' boxes: the file box takes the name while the receive parser and the server
// files keep running (the clock stands still), and either box gives the editor its screen back.
#include "alphas/file_dialogs.h"

#include <cstdio>

#include "alphas/label_file.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/kit/boxes.h"
#include "shell/kit/file_name_box.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"

namespace {

file_name_box label_file_box(const char* title)
{
    return {ALPHA_BOX_X, ALPHA_BOX_Y, title, PASS_SERVER_FILES, 0, 1, BLACK, LIGHTGRAY, 1};
}

}  // namespace

void save_alphas(alpha_table_t alpha_table, int inout)
{
    const file_name_box box = label_file_box("SAVE ALPHA FILE");
    open_box saved = open_file_name_box(box);
    char name[FILE_NAME_LENGTH + 1];
    if (read_file_name(box, name) == KEY_ENTER) {
        const char(*notes)[NOTE_SLOT] = side_notes(inout);
        if (save_file_or_show_error(ALPHA_BOX_X, ALPHA_BOX_Y, name, [&](FILE* file) {
                return write_alpha_file(file, alpha_table, notes) == 1;
            }) == 1)
            show_file_name(name);
    }
    close_box(saved);
}

bool restore_alphas(alpha_table_t alpha_table, int inout)
{
    const file_name_box box = label_file_box("LOAD ALPHA FILE");
    open_box saved = open_file_name_box(box);
    char name[FILE_NAME_LENGTH + 1];
    if (read_file_name(box, name) != KEY_ENTER) {
        close_box(saved);
        return false;
    }
    FILE* file = pc_fopen(name, "rb");
    if (file == nullptr) {
        show_file_error(ALPHA_BOX_X, ALPHA_BOX_Y, FILE_NOT_OPENED);
        close_box(saved);
        return false;
    }
    read_alpha_file(file, alpha_table, side_notes(inout));
    fclose(file);
    close_box(saved);
    show_file_name(name);
    draw_page(0, alpha_table);
    hilite_bar(TABLE_FIRST_ROW, 0, alpha_table);
    return true;
}
