// The site's default labels, read from "dfltalph.inf" at start-up, and the label record reader
// that every label file shares.
#include "alphas/alpha_tables.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "shell/image/exit_status.h"
#include "shell/image/image.h"

// Fills both label tables from one stream: each record starts where the previous one stopped,
// after 8 bytes or just past a newline, which stays in the label, so "AB\n" uses 3 bytes.
int read_alpha_record(FILE* file, char* slot)
{
    int count = 0;
    while (count < 8) {
        int ch = fgetc(file);
        if (ch == EOF)
            break;
        slot[count++] = char(ch);
        if (ch == '\n')
            break;
    }
    // At end of file nothing was stored, so the slot keeps its earlier label instead of becoming
    // empty.
    if (count > 0)
        slot[count] = 0;
    return count;
}

void setup_default_alphas()
{
    FILE* file = pc_fopen("dfltalph.inf", "rb");
    if (file == nullptr) {
        pc_printf("Error Opening Default Alpha File.\r\n");
        pc_printf("Hit Any Key To Return To System..,");
        bioskey(0);
        pc_exit(EXIT_NO_DEFAULT_LABELS);
    }
    // Inputs must be read before outputs, since only the position in the file tells the sides
    // apart.
    for (int k = 0; k < CHANNELS; ++k)
        read_alpha_record(file, input_alphas[k]);
    for (int k = 0; k < CHANNELS; ++k)
        read_alpha_record(file, output_alphas[k]);
    fclose(file);
}
