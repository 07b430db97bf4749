// F5 and F6: button files. A file is the two tables as they stand, 4,352 bytes with no header;
// it goes under the name the operator types in the file box, as typed. A save replaces the file
// only once the whole new one is written; a load takes a file only when it is a whole button
// file whose templates are all 01 to 64, so nothing else ever reaches the tables.
#include <cstdio>

#include "buttons/actions.h"
#include "buttons/edbutens.h"
#include "buttons/layout.h"
#include "buttons/tables.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/file_name_box.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

const char* const NOT_BUTTONS = " Not A Button Table File";

// The box's buttons act once released, other presses are ignored, and typed characters are black
// on light grey; the clock stands still while it is up.
file_name_box name_box(const char* title)
{
    return {BOX_X, BOX_Y, title, PASS_SERVER_FILES, 1, 0, BLACK, LIGHTGRAY, 1};
}

void show_file_name(const char* name)
{
    mouse(MOUSE_HIDE);
    put_repeated(FILE_FIELD_X, HEADER_ROW, YELLOW, BLUE, ' ', FILE_FIELD_WIDTH);
    put_text_at(FILE_FIELD_X, HEADER_ROW, YELLOW, BLUE, name);
    mouse(MOUSE_SHOW);
}

bool write_button_file(FILE* file)
{
    uint8_t image[BUTTON_FILE_SIZE];
    pack_button_file(image);
    return fwrite(image, 1, sizeof image, file) == sizeof image;
}

// Result 1 when the file held a whole button file, now in the tables; 0 after its error box.
int read_button_file(const char* name)
{
    FILE* file = pc_fopen(name, "rb");
    if (file == nullptr) {
        show_file_error(BOX_X, BOX_Y, FILE_NOT_OPENED);
        return 0;
    }
    uint8_t image[BUTTON_FILE_SIZE];
    long length = long(fread(image, 1, sizeof image, file));
    fclose(file);
    if (unpack_button_file(image, length) == 0) {
        show_file_error(BOX_X, BOX_Y, NOT_BUTTONS);
        return 0;
    }
    return 1;
}

}  // namespace

void save_buttons()
{
    const file_name_box box = name_box("SAVE BUTTN TBLE");
    open_box saved = open_file_name_box(box);
    char name[FILE_NAME_LENGTH + 1];
    if (read_file_name(box, name) == KEY_ENTER) {
        if (save_file_or_show_error(BOX_X, BOX_Y, name, write_button_file) == 1)
            show_file_name(name);
    }
    close_box(saved);
}

void restore_buttons(button_editor& ed)
{
    const file_name_box box = name_box("LOAD BUTTN TBLE");
    open_box saved = open_file_name_box(box);
    char name[FILE_NAME_LENGTH + 1];
    int loaded = read_file_name(box, name) == KEY_ENTER && read_button_file(name) == 1;
    close_box(saved);
    if (loaded == 1) {
        show_file_name(name);
        show_output_from_top(ed, 0);
    }
}
