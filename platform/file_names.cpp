// DOS file names on Linux: "\" and "/" both separate folders, a drive prefix is dropped, and each
// part of the path that does not exist as typed is matched case-insensitively in its folder.
#include "platform/file_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string folded(std::string name) {
    for (char& c : name) c = char(tolower(uint8_t(c)));
    return name;
}

// The entry of folder dir whose name matches part in any case; part itself when none does.
std::string scan(const std::string& folder, const std::string& part) {
    DIR* d = opendir(folder.c_str());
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

// A folder's entries by folded name (the first of any that differ only in case), kept while the
// folder's modification time holds, so that looking again and again for a file that is not there
// does not read the whole folder each time.
struct Listing {
    dev_t dev;
    ino_t ino;
    timespec mtime;
    std::unordered_map<std::string, std::string> names;
};
std::unordered_map<std::string, Listing> listings;

// The listing is of this very folder, unchanged since it was read.
bool still_current(const Listing& l, const struct stat& st) {
    return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
           l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// File times step coarsely (a kernel tick; two seconds on FAT), so a change made just after a
// read may leave the folder's time as it was: only a folder unchanged for a while is kept.
constexpr long SETTLE_SECONDS = 3;

// As scan, from the folder's kept listing where there is one.
std::string match_in(const std::string& dir, const std::string& part) {
    const std::string folder = dir.empty() ? "." : dir;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);  // before the stat: a later change gets a later time
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return part;
    auto it = listings.find(folder);
    if (it == listings.end() || !still_current(it->second, st)) {
        if (now.tv_sec - st.st_mtim.tv_sec <= SETTLE_SECONDS) return scan(folder, part);
        DIR* d = opendir(folder.c_str());
        if (!d) return part;
        Listing fresh{st.st_dev, st.st_ino, st.st_mtim, {}};
        while (dirent* e = readdir(d)) fresh.names.emplace(folded(e->d_name), e->d_name);
        closedir(d);
        if (listings.size() >= 32) listings.clear();
        it = listings.insert_or_assign(folder, std::move(fresh)).first;
    }
    auto name = it->second.names.find(folded(part));
    return name == it->second.names.end() ? part : name->second;
}

}  // namespace

namespace pc {

std::string dos_path(const char* name) {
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

}  // namespace pc
