// The platform's own view of DOS file names (not for the terminal's code): the Linux path that a
// name as the program gives it stands for.
#pragma once
#include <string>

namespace pc {

// The Linux path for a DOS name: drive prefix dropped, "\" as "/", and every part of the path
// that does not exist as typed matched case-insensitively in its folder. An existing file is
// found in whatever case; a new one keeps the name as given. Empty for an empty name.
std::string dos_path(const char* name);

// The program is about to create, replace, remove or rename a file: names remembered as missing
// (platform/files.cpp) are looked up again.
void files_changing();

// Opens path with flags (O_NONBLOCK, O_NOCTTY and O_CLOEXEC added) only when it is a regular file
// or, with devices_too, a character device, without waiting in the open. Result: the descriptor,
// still not blocking; -1 with errno (EISDIR, EINVAL for another kind).
int open_without_waiting(const std::string& path, int flags, bool devices_too);

}  // namespace pc
