// DOS file names on Linux: "\" and "/" both separate folders, a drive prefix is dropped, and each
// part of the path that does not exist as typed is matched case-insensitively in its folder.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/printer.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir whose name matches part in any case; part itself when none does.
std::string match_in(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return part;
    std::string found = part;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// The Linux path for a DOS name: the existing file in whatever case, else the name as given.
std::string resolve(const char* name) {
    std::string text(name ? name : "");
    if (text.size() >= 2 && text[1] == ':' && isalpha(uint8_t(text[0]))) text.erase(0, 2);
    for (char& c : text)
        if (c == '\\') c = '/';
    std::string path;
    size_t start = 0;
    if (!text.empty() && text[0] == '/') {
        path = "/";
        start = 1;
    }
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string part = text.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        std::string candidate = path + part;
        if (part != "." && part != ".." && !exists(candidate)) candidate = path + match_in(path, part);
        path = candidate;
        if (slash < text.size()) path += '/';
    }
    return path;
}

}  // namespace

FILE* pc_fopen(const char* name, const char* mode) {
    if (pc::is_printer_name(name)) return pc::open_printer();
    std::string path = resolve(name);
    if (path.empty()) return nullptr;
    // Linux lets a folder be opened for reading; DOS never did, and every reader expects bytes.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return fopen(path.c_str(), mode);
}

FILE* pc_fsopen(const char* name, const char* mode, int) { return pc_fopen(name, mode); }

int pc_access(const char* name, int mode) {
    std::string path = resolve(name);
    if (path.empty()) return -1;
    int how = F_OK;
    if (mode & PC_WRITE) how |= W_OK;
    if (mode & PC_READ) how |= R_OK;
    return access(path.c_str(), how) == 0 ? 0 : -1;
}

int pc_remove(const char* name) {
    std::string path = resolve(name);
    if (path.empty()) return -1;
    return unlink(path.c_str()) == 0 ? 0 : -1;
}

int pc_rename(const char* from, const char* to) {
    std::string source = resolve(from), target = resolve(to);
    if (source.empty() || target.empty()) return -1;
    return rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}
