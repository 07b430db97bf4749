// The bytes of an alpha label file. Each label takes exactly 8 bytes, as the exit file stores it:
// a label written only up to its terminator, or read back only up to a newline it holds, would
// shift every record after it and load the rest of the file garbled.
#include "alphas/label_file.h"

#include <cstring>

namespace {

enum { LABEL_BYTES = ALPHA_SLOT - 1, NOTE_TEXT = NOTE_SLOT - 1 };

}  // namespace

char (*side_notes(int inout))[NOTE_SLOT]
{
    return inout == 1 ? output_chan_notes : input_chan_notes;
}

int write_alpha_file(FILE* file, const char (*alpha_table)[ALPHA_SLOT], const char (*notes)[NOTE_SLOT])
{
    for (int k = 0; k < CHANNELS; ++k) {
        // The bytes after a short label's terminator are zeros: they read back as the same label.
        char record[LABEL_BYTES] = {};
        for (int i = 0; i < LABEL_BYTES && alpha_table[k][i] != 0; ++i)
            record[i] = alpha_table[k][i];
        if (fwrite(record, 1, LABEL_BYTES, file) != LABEL_BYTES)
            return 0;
    }
    if (fwrite(notes, NOTE_SLOT, CHANNELS, file) != size_t(CHANNELS))
        return 0;
    return 1;
}

void read_alpha_file(FILE* file, char (*alpha_table)[ALPHA_SLOT], char (*notes)[NOTE_SLOT])
{
    int k = 0;
    for (; k < CHANNELS; ++k) {
        char record[LABEL_BYTES];
        size_t count = fread(record, 1, LABEL_BYTES, file);
        if (count == 0)
            break;
        // A record cut short by the end of the file still makes a label of 8 characters.
        memset(alpha_table[k], ' ', LABEL_BYTES);
        memcpy(alpha_table[k], record, count);
        alpha_table[k][LABEL_BYTES] = 0;
        if (count < LABEL_BYTES) {
            ++k;
            break;
        }
    }
    // Past the labels the file has ended when fewer than 256 records were read whole.
    bool ended = k < CHANNELS || feof(file);
    for (int n = 0; n < CHANNELS; ++n) {
        size_t count = ended ? 0 : fread(notes[n], 1, NOTE_SLOT, file);
        if (count < NOTE_SLOT) {
            memset(notes[n] + count, 0xFF, NOTE_SLOT - count);
            ended = true;
        }
        notes[n][NOTE_TEXT] = 0;
    }
}
