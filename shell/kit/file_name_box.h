// The typed file name of the file boxes: the file box (put_file_box) with its FILENAME field,
// where the operator types a name of up to 12 characters ("." to "~": no space, no hyphen),
// takes the last one back with Backspace, and ends with Enter or ESC, or a click on the box's
// "<Enter>" or "<ESC>". The complete-system files, the label files and the button files each
// open one, set as their screens need it, and show the same file error box over it when a file
// cannot be opened or written.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once
#include <cstdio>
#include <functional>

enum { FILE_NAME_LENGTH = 12 };

// Draws the file-name box at (x, y), 37 by 4 cells, with header in its title field, "FILENAME:",
// "<Enter> to Continue <ESC> to Quit" and the 23-cell entry field; leaves the cursor at
// (x + 12, y + 1) in white on light grey. It neither saves the screen nor reads keys: open_file_name_box
// and read_file_name below make the whole box.
void put_file_box(int x, int y, const char* header);

// How one file box behaves.
struct file_name_box {
    int x, y;           // the box's top-left cell; it covers (x, y) to (x + 36, y + 3)
    const char* title;  // in the box's title field
    int pass_flags;     // the polling pass while it is up: PASS_ALL, or PASS_SERVER_FILES (no tick)
    // 1: a click on "<Enter>" or "<ESC>" acts once the button is up; 0: at once, on the press.
    int buttons_on_release;
    // 1: a press anywhere else is waited out (keys wait meanwhile); 0: it is ignored.
    int other_press_waits;
    int echo_fg, echo_bg;  // the colours typed characters are written in
    // 1: the echo colours are set before every character written (typed or the blank of
    // Backspace); 0: once, when the field opens, so a tick that draws the status line meanwhile
    // leaves its own colours for the characters typed after it.
    int echo_colours_each_time;
};

// Saves what the box covers in slot 1 and draws it (pointer hidden meanwhile); the cursor stands
// at the start of the field, in the echo colours. Result: the box, for close_box.
struct open_box open_file_name_box(const file_name_box& box);
// Runs the typing loop until Enter or ESC. name (13 bytes) receives the typed name, terminated;
// it starts empty. Result: KEY_ENTER or KEY_ESC. The box stays up: the caller opens the file
// (and shows its message box over the file box) and then closes it.
int read_file_name(const file_name_box& box, char* name);

// What the file error box says of a file that could not be opened, or not written whole (a save
// that did not get every byte to the disk is no save: the old file stays as it was).
extern const char* const FILE_NOT_OPENED;
extern const char* const FILE_NOT_WRITTEN;
// Shows the "   FILE ERROR" message box at (x, y), over the file box, and waits for ESC as
// put_message_box does.
void show_file_error(int x, int y, const char* message);
// Saves the file `name` whole with pc_replace_file and write; where it could not be opened or
// written whole, the file error box at (x, y) says which. Result: 1 when saved; 0 after the box.
int save_file_or_show_error(int x, int y, const char* name, const std::function<bool(FILE*)>& write);
