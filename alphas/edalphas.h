// The alpha label tables: default labels from "dfltalph.inf", the label record reader that every
// label file shares, and the selection sort that builds the sorted copies for the server.
#pragma once
#include <cstdio>

void setup_default_alphas();
void sort_inalphas();
void sort_outalphas();
// Reads one label record into a 9-byte slot: up to 8 bytes, stopping just after a newline byte,
// then a terminator. Result: bytes read (0 at the end of the file, slot then unchanged).
int read_alpha_record(FILE* file, char* slot);
// Label comparison of the sort: unsigned bytes, a-z folded onto A-Z, over the longer label.
int compare_alphas(const char* a, const char* b);
