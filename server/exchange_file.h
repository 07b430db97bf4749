// One attempt at one of the server exchange files, and the retry rule the writers share: the file
// is opened with deny-none sharing (the server has it open too) and must then be present and
// allow what the caller needs. A busy or missing file is simply tried again, back to back.
#pragma once
#include <cstdio>

enum { SERVER_WRITE_ATTEMPTS = 250 };

// Opens name in mode with deny-none sharing and checks that it allows `access` (PC_READ for the
// request file, PC_READ_WRITE for the files the terminal writes). The open file, or nullptr (the
// file closed again) when either step fails.
FILE* open_exchange_file(const char* name, const char* mode, int access);

// Writes one exchange file with up to 250 attempts. Each attempt opens the file in mode and runs
// write_content(file, arg), which returns 1 when all its writes went through; the attempt counts
// only when the close succeeds too, so a full disk is a failed attempt, not a published file.
// Result 1 at the first good attempt, 0 after 250 failed ones.
int write_exchange_file(const char* name, const char* mode, int (*write_content)(FILE*, int), int arg);
