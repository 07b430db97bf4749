// The rules of the button tables that the editor, its files and the download share: the
// 4,352-byte image of a button file, the values the download carries, the clamp of a typed
// number, and the outputs that share a template.
#pragma once
#include <cstdint>

enum {
    BUTTON_FILE_SIZE = 4352,  // button_tables, then output_button_templates
    PAGE_BUTTONS = 32,        // buttons on one page of the editor, and on a panel
    DOWNLOAD_VALUES = 8192,   // 32 buttons for each of the 256 outputs
    NO_NUMBER = 1000          // a typed number entry given up with ESC
};

// Copies both tables into image (BUTTON_FILE_SIZE bytes) in the file's layout.
void pack_button_file(uint8_t* image);
// Replaces both tables with a file image of length bytes, of which the first BUTTON_FILE_SIZE
// count. Result 1 applied; 0, with the tables untouched, when the image is shorter or names a
// template above 63.
int unpack_button_file(const uint8_t* image, long length);

// Value k (0 to 8191) of the download: button k % 32 of the template that output k / 32 uses.
uint8_t download_value(int k);

// The number held by a typed entry (decimal digits) minus one, kept within 0 to top.
int typed_number_value(const char* digits, int top);

// The outputs that use template, from output up to 255 and then from 0: the given output first
// when it uses the template. Fills list (room for 256) and returns the count.
int outputs_using_template(int templ, int output, uint8_t* list);
