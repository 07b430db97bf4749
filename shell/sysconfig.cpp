// The SAVE SYSTEM and RESTORE SYSTEM boxes: a file name typed into the corner box, then the
// configuration written to that file or read back from it with the exit file's rules.
#include "shell/sysconfig.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/exitfile.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/file_name_box.h"
#include "shell/kit/input.h"
#include "shell/kit/screen_kit.h"

namespace {

enum { BOX_X = 43, BOX_Y = 20 };

// Saving sets the echo colours once, so characters typed after a tick come out in the tick's
// blue; restoring sets them before every character.
const file_name_box SAVE_BOX = {BOX_X, BOX_Y, "  SAVE SYSTEM", PASS_ALL, 0, 1, BLACK, LIGHTGRAY, 0};
const file_name_box RESTORE_BOX = {BOX_X, BOX_Y, "RESTORE SYSTEM", PASS_ALL, 0, 1, BLACK, LIGHTGRAY, 1};

void save_file(const char* name)
{
    save_file_or_show_error(BOX_X, BOX_Y, name, [](FILE* file) { return write_system_image(file) == 1; });
}

void restore_file(const char* name)
{
    FILE* file = pc_fopen(name, "rb");
    if (file == nullptr) {
        show_file_error(BOX_X, BOX_Y, FILE_NOT_OPENED);
        return;
    }
    read_system_image(file);
    fclose(file);
}

void run_file_box(const file_name_box& box, void (*act_on)(const char* name))
{
    char name[FILE_NAME_LENGTH + 1];
    setcursortype(CURSOR_UNDERLINE);
    open_box saved = open_file_name_box(box);
    if (read_file_name(box, name) == KEY_ENTER)
        act_on(name);
    close_box(saved);
    setcursortype(CURSOR_HIDDEN);
}

}  // namespace

void save_system_config()
{
    run_file_box(SAVE_BOX, save_file);
}

void restore_system_config()
{
    run_file_box(RESTORE_BOX, restore_file);
}
