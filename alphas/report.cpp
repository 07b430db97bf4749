// The label report on the printer: the maker's heading, the side's title, then the labels four
// to a line with their channel numbers.
#include "alphas/report.h"

#include <cstring>

#include "alphas/label_file.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/input.h"

namespace {

const char* const heading[] = {
    "\n\r\n\r",
    "               V O R D A L\n\r",
    "               Automated Systems\n\r",
    "               Tel. 555-0142-7700",
    "\n\r\n\r",
};
const char* const titles[] = {
    "                 User Report:  System Input Alpha Labels",
    "                 User Report:  System Output Alpha Labels",
};

}  // namespace

int write_alpha_report(FILE* file, int inout)
{
    const char(*alphas)[ALPHA_SLOT] = inout == 1 ? output_alphas : input_alphas;
    bool ok = true;
    for (const char* text : heading)
        ok = fputs(text, file) >= 0 && ok;
    ok = fputs(titles[inout == 1 ? 1 : 0], file) >= 0 && ok;
    ok = fputs("\n\r\n\r\n\r\n\r", file) >= 0 && ok;
    for (int n = 0; n < CHANNELS; n += 4) {
        int written = fprintf(file, " [%03d] %s        [%03d] %s  |   [%03d] %s        [%03d] %s\n\r", n + 1,
                              alphas[n], n + 2, alphas[n + 1], n + 3, alphas[n + 2], n + 4, alphas[n + 3]);
        ok = written > 0 && ok;
    }
    return ok ? 1 : 0;
}

void print_alphas(int inout)
{
    FILE* printer = pc_fopen("PRN", "wb");
    bool ok = printer != nullptr;
    if (ok) {
        ok = write_alpha_report(printer, inout) == 1;
        ok = fclose(printer) == 0 && ok;
    }
    if (ok)
        return;
    // The message field holds 32 characters: the setting's name, then as much of its value.
    char message[33];
    snprintf(message, sizeof message, " DRAVIK7_PRN=%s", pc::printer_setting());
    mouse(MOUSE_HIDE);
    put_message_box(43, 17, "  PRINTER ERROR", message);
    mouse(MOUSE_SHOW);
}
