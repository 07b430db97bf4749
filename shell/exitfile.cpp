// The exit file "SYSCLOSE.INF" carries the operator's labels, pushbutton tables, template
// assignments and channel notes from one run to the next. quit is the only normal way out.
#include "shell/exitfile.h"

#include <cstring>

#include "alphas/edalphas.h"
#include "comlib/com.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "server/server.h"
#include "shell/image/exit_status.h"
#include "shell/image/image.h"
#include "shell/kit/boxes.h"
#include "shell/kit/screen_text.h"

namespace {

const char* const exit_file = "SYSCLOSE.INF";
// Where the channel notes start: after the labels, the button tables and the templates.
const long NOTES_OFFSET = 2 * CHANNELS * (ALPHA_SLOT - 1) + TEMPLATES * BUTTONS + CHANNELS;

// The two lines inside each error box.
const char* const read_error_lines[] = {
    " ERROR READING EXIT FILE: PREVIOUS CONFIGURATION NOT LOADED ",
    "          «« Hit Any Key To Start With Defaults »»          "_cp437,
};
const char* const write_error_lines[] = {
    " ERROR WRITING EXIT FILE: CURRENT CONFIGURATION NOT SAVED   ",
    "              «« Hit Any Key To Exit To DOS »»              "_cp437,
};

// Clears the screen in light grey on black, draws the box on rows 4 to 7 from column 10 and
// waits for a key.
void show_error_box(const char* const (&lines)[2])
{
    textbackground(BLACK);
    textcolor(LIGHTGRAY);
    clrscr();
    draw_frame(10, 4, 62, 4, SINGLE_FRAME, LIGHTGRAY, BLACK);
    put_text_at(11, 5, LIGHTGRAY, BLACK, lines[0]);
    put_text_at(11, 6, LIGHTGRAY, BLACK, lines[1]);
    // Where the box's last line end leaves the cursor: the first column under it.
    gotoxy(1, 8);
    bioskey(0);
}

// Reads count bytes one at a time into table; false at the end of the file.
bool read_bytes(FILE* file, uint8_t* table, int count)
{
    for (int i = 0; i < count; ++i) {
        int ch = fgetc(file);
        if (ch == EOF)
            return false;
        table[i] = uint8_t(ch);
    }
    return true;
}

// Every label takes exactly 8 bytes here, as write_labels stores it. A newline is kept as one
// of its characters: stopping after it, as the label file reader does, would shift every field
// after a label that holds one (a label message or a default file can bring one in).
bool read_labels(FILE* file, char (*alphas)[ALPHA_SLOT])
{
    for (int k = 0; k < CHANNELS; ++k) {
        char record[ALPHA_SLOT - 1];
        size_t count = fread(record, 1, sizeof record, file);
        if (count > 0) {
            memcpy(alphas[k], record, count);
            alphas[k][count] = 0;
        }
        alphas[k][ALPHA_SLOT - 1] = 0;
        if (count < sizeof record)
            return false;
    }
    return true;
}

bool read_notes(FILE* file, char (*notes)[NOTE_SLOT])
{
    for (int k = 0; k < CHANNELS; ++k) {
        bool whole = read_bytes(file, reinterpret_cast<uint8_t*>(notes[k]), NOTE_SLOT);
        notes[k][NOTE_SLOT - 1] = 0;
        if (!whole)
            return false;
    }
    return true;
}

// Every label takes exactly 8 bytes, so a short label cannot shift the fields after it; the
// bytes after its terminator are zeros, which read back as the same label.
bool write_labels(FILE* file, const char (*alphas)[ALPHA_SLOT])
{
    for (int k = 0; k < CHANNELS; ++k) {
        char record[ALPHA_SLOT - 1] = {};
        for (size_t i = 0; i < sizeof record && alphas[k][i] != 0; ++i)
            record[i] = alphas[k][i];
        if (fwrite(record, 1, sizeof record, file) != sizeof record)
            return false;
    }
    return true;
}

bool write_block(FILE* file, const void* data, size_t size)
{
    return fwrite(data, 1, size, file) == size;
}

}  // namespace

void read_system_image(FILE* file)
{
    if (!read_labels(file, input_alphas) || !read_labels(file, output_alphas) ||
        !read_bytes(file, button_tables, TEMPLATES * BUTTONS))
        return;
    bool whole = read_bytes(file, output_button_templates, CHANNELS);
    // A template out of range would index past the button tables: use the default one.
    for (uint8_t& t : output_button_templates)
        if (t >= TEMPLATES)
            t = 0;
    if (whole && read_notes(file, input_chan_notes))
        read_notes(file, output_chan_notes);
}

int write_system_image(FILE* file)
{
    bool ok = write_labels(file, input_alphas) && write_labels(file, output_alphas) &&
              write_block(file, button_tables, sizeof button_tables) &&
              write_block(file, output_button_templates, sizeof output_button_templates) &&
              write_block(file, input_chan_notes, sizeof input_chan_notes) &&
              write_block(file, output_chan_notes, sizeof output_chan_notes);
    return ok ? 1 : 0;
}

void wake_up()
{
    FILE* file = pc_fopen(exit_file, "rb");
    if (file == nullptr) {
        show_error_box(read_error_lines);
        return;
    }
    read_system_image(file);
    fclose(file);
    if (run_server == 1) {
        sort_inalphas();
        sort_outalphas();
    }
}

void recall_notes()
{
    if (pc_access(exit_file, PC_EXISTS) != 0)
        return;  // a first run: no notes yet
    FILE* file = pc_fopen(exit_file, "rb");
    if (file == nullptr) {
        show_error_box(read_error_lines);
        return;
    }
    if (fseek(file, NOTES_OFFSET, SEEK_SET) == 0 && read_notes(file, input_chan_notes))
        read_notes(file, output_chan_notes);
    fclose(file);
}

void quit()
{
    reset_port(port);
    textbackground(BLACK);
    textcolor(LIGHTGRAY);
    clrscr();
    if (exit_save == 0)
        pc_exit(EXIT_NORMAL);
    // Saved whole or not at all: a failed save keeps the last exit file as it was.
    if (pc_replace_file(exit_file, write_system_image) != PC_REPLACED) {
        // Nothing more can be saved: a terminate or interrupt now ends the program at once.
        pc_set_shutdown_handler(nullptr);
        show_error_box(write_error_lines);
        pc_exit(EXIT_NOT_SAVED);
    }
    if (run_server == 1)
        delete_server_files();
    setcursortype(CURSOR_UNDERLINE);
    pc_exit(EXIT_NORMAL);
}
