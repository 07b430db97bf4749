// The alpha label module's tables: default labels from "dfltalph.inf", the label record reader
// that every label file shares, and the selection sort that builds the sorted copies for the
// server. The editor built on them is in editor.h.
#pragma once
#include <cstdio>

// Reads the 256 input and then the 256 output labels of "dfltalph.inf" into input_alphas and
// output_alphas, each with read_alpha_record. A missing file ends the program (exit code 1) after
// "Error Opening Default Alpha File." and a wait for a key; a short file leaves the labels it
// does not reach as they were.
void setup_default_alphas();
// Rebuild sorted_input_alphas and ialpha_sort_table (sorted_output_alphas, oalpha_sort_table)
// from the labels: the copies in order, and for each the index of the channel it came from.
void sort_inalphas();
void sort_outalphas();
// Reads one label record into a 9-byte slot: up to 8 bytes, stopping just after a newline byte,
// then a terminator. Result: bytes read (0 at the end of the file, slot then unchanged).
int read_alpha_record(FILE* file, char* slot);
// Label comparison of the sort: unsigned bytes, a-z folded onto A-Z, over the longer label.
// Result: below 0, 0 or above 0 as a sorts before, with or after b.
int compare_alphas(const char* a, const char* b);
