// DOS files on Linux. Binary modes throughout. Names are case-insensitive as on the original
// system: opening an existing file by another case finds it, a new file is created with the name
// as given. Paths are taken as typed (relative to the working directory); "\" separates folders
// like "/", and a drive letter prefix such as "A:" is dropped.
#pragma once
#include <cstdio>

enum pc_access_mode { PC_EXISTS = 0, PC_WRITE = 2, PC_READ = 4, PC_READ_WRITE = 6 };
enum { SH_DENYNONE = 0x40 };

// fopen with the name resolved case-insensitively; mode as for fopen. nullptr on failure.
// "PRN" (or "LPT1") opens the printer for writing whatever the mode (platform/printer.h).
FILE* pc_fopen(const char* name, const char* mode);
// The same with a DOS sharing flag (only SH_DENYNONE is used; Linux never locks).
FILE* pc_fsopen(const char* name, const char* mode, int share_flag);
// 0 when the file exists and allows the access asked for, -1 otherwise.
int pc_access(const char* name, int mode);
// 0 when removed, -1 otherwise.
int pc_remove(const char* name);
// 0 when renamed (replacing an existing target atomically), -1 otherwise.
int pc_rename(const char* from, const char* to);
