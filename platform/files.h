// DOS files on Linux. Binary modes throughout. Names are case-insensitive as on the original
// system: opening an existing file by another case finds it, a new file is created with the name
// as given. Paths are taken as typed (relative to the working directory); "\" separates folders
// like "/", and a drive letter prefix such as "A:" is dropped. Data files are regular files: a
// folder, FIFO or device under a data file's name cannot be opened, and no open ever waits.
//
// A file that holds something the operator would miss (the exit file, label, button and
// complete-system files) is saved with pc_replace_file, never by truncating it in place: the new
// content goes to a fresh file beside it that is synced to the disk and then renamed over the
// old one, so a failed write, a crash or a power loss leaves the whole old file or the whole new
// one, and a planted file or link of any name is never written through.
#pragma once
#include <cstdio>
#include <functional>

enum pc_access_mode { PC_EXISTS = 0, PC_WRITE = 2, PC_READ = 4, PC_READ_WRITE = 6 };
enum { SH_DENYNONE = 0x40 };

// fopen with the name resolved case-insensitively; mode as for fopen. nullptr on failure (also
// when the name is a folder, FIFO or device, errno EISDIR or EINVAL).
// "PRN" (or "LPT1") opens the printer for writing whatever the mode (platform/printer.h).
FILE* pc_fopen(const char* name, const char* mode);
// The same with a DOS sharing flag (only SH_DENYNONE is used; Linux never locks).
FILE* pc_fsopen(const char* name, const char* mode, int share_flag);
// 0 when the file exists and allows the access asked for, -1 otherwise.
int pc_access(const char* name, int mode);
// Appends length bytes of text to a file open for appending, whole or not at all: a write cut
// short (a full disk) is taken back. Result 1 when all went in; 0 (errno set) when none did.
int pc_append_whole(FILE* file, const char* text, size_t length);
// 0 when removed, -1 otherwise.
int pc_remove(const char* name);
// 0 when renamed (replacing an existing target atomically), -1 otherwise.
int pc_rename(const char* from, const char* to);

// What tells one state of a file from another: which file it is, its size and its last change.
struct pc_file_state {
    unsigned long long device = 0, inode = 0, size = 0;
    long long changed_ns = 0;
    bool operator==(const pc_file_state&) const = default;
};
// 0 with *state filled when the name exists (a file, a folder or anything else), -1 when not.
int pc_state_of(const char* name, pc_file_state* state);

enum pc_replace_result {
    PC_REPLACED = 0,      // the name holds the new content, synced to the disk
    PC_NOT_OPENED = -1,   // nothing could be opened for writing; the file is as it was
    PC_NOT_WRITTEN = -2,  // a write, sync, close or rename failed (see below)
};
// Saves a whole file: write(file) puts the new content into an open binary file and returns
// true when every write went through. The temporary file is created exclusively (no link or
// planted file is followed) in the target's folder, with the old file's permissions, and is
// renamed over the target only after write, flush, sync and close all succeeded; the folder is
// synced after. Where the folder may not be written (the temporary file cannot be made there)
// but the file itself may, the file is rewritten in place instead, and synced.
// Result PC_REPLACED on success. PC_NOT_OPENED when the target is there but is not a regular
// file or may not be written, or neither the temporary file nor the file in place can be
// opened: nothing was changed. PC_NOT_WRITTEN when the content could not be completely written:
// the old file is kept whole (the temporary file is removed), except after the in-place
// fallback, where the file may hold part of the new content.
int pc_replace_file(const char* name, const std::function<bool(FILE*)>& write);
