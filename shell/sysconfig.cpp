// The SAVE SYSTEM and RESTORE SYSTEM boxes: a file name typed into the corner box, then the
// configuration written to that file or read back from it with the exit file's rules.
#include "shell/sysconfig.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/boxes.h"
#include "shell/dravik7.h"
#include "shell/exitfile.h"
#include "shell/file_name_box.h"
#include "shell/screen_kit.h"
#include "shell/toolkit.h"

namespace {

enum { BOX_X = 43, BOX_Y = 20 };

// Saving sets the echo colours once, so characters typed after a tick come out in the tick's
// blue; restoring sets them before every character.
const file_name_box SAVE_BOX = {BOX_X, BOX_Y, "  SAVE SYSTEM", PASS_ALL, 0, 1, BLACK, LIGHTGRAY, 0};
const file_name_box RESTORE_BOX = {BOX_X, BOX_Y, "RESTORE SYSTEM", PASS_ALL, 0, 1, BLACK, LIGHTGRAY, 1};

void show_file_error(const char* message)
{
    mouse(MOUSE_HIDE);
    put_message_box(BOX_X, BOX_Y, "   FILE ERROR", message);
    mouse(MOUSE_SHOW);
}

const char* const CANNOT_OPEN = " Unable To Open Specified File";
// A save that did not get every byte to the disk is no save: the old file stays as it was.
const char* const CANNOT_WRITE = " Unable To Write Specified File";

void save_file(const char* name)
{
    int result = pc_replace_file(name, [](FILE* file) { return write_system_image(file) == 1; });
    if (result == PC_NOT_OPENED)
        show_file_error(CANNOT_OPEN);
    else if (result != PC_REPLACED)
        show_file_error(CANNOT_WRITE);
}

void restore_file(const char* name)
{
    FILE* file = pc_fopen(name, "rb");
    if (file == nullptr) {
        show_file_error(CANNOT_OPEN);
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
