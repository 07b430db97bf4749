// The alpha label file: one side's 256 labels, then its 256 channel notes, 35,072 bytes with no
// header and no side marker, so a file saved from either side loads into either side.
#pragma once
#include <cstdio>

#include "shell/image/image.h"

enum { LABEL_FILE_SIZE = CHANNELS * (ALPHA_SLOT - 1) + CHANNELS * NOTE_SLOT };

// Writes the labels (8 bytes each) and the whole note slots. Result 1 when every byte was
// written, 0 on a write error.
int write_alpha_file(FILE* file, const char (*alpha_table)[ALPHA_SLOT], const char (*notes)[NOTE_SLOT]);
// Reads a label file into the tables. A file that ends early leaves the labels it does not
// reach as they were; note bytes it does not reach become 255. Every label keeps its terminator
// at byte 8 and every note at byte 128 at the latest.
void read_alpha_file(FILE* file, char (*alpha_table)[ALPHA_SLOT], char (*notes)[NOTE_SLOT]);
// The notes table of a side: input_chan_notes for 0, output_chan_notes for 1.
char (*side_notes(int inout))[NOTE_SLOT];
