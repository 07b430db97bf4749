// DOS file names on Linux: "\" and "/" both separate folders, a drive prefix is dropped, and each
// part of the path that does not exist as typed is matched case-insensitively in its folder.
#include "platform/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The forms a DOS name is usually found in: all lower case, all upper case, and upper case
// first ("Xptmap.ndf"). Trying them costs a stat each, where matching any case costs reading the
// whole folder.
bool common_form(const std::string& dir, const std::string& part, std::string* found) {
    std::string lower = folded(part), upper = part, first = lower;
    for (char& c : upper) c = char(toupper(uint8_t(c)));
    if (!first.empty()) first[0] = char(toupper(uint8_t(first[0])));
    for (const std::string* form : {&lower, &upper, &first}) {
        if (*form != part && exists(dir + *form)) {
            *found = *form;
            return true;
        }
    }
    return false;
}

// A folder's entries by folded name (the first of any that differ only in case), so that looking
// again and again for a file that is not there does not read the whole folder each time.
struct Listing {
    dev_t dev;
    ino_t ino;
    timespec mtime;
    bool settled;      // the folder had not changed for a while when it was read
    timespec read_at;  // monotonic
    long keep_ms;      // how long it is used for a folder that keeps changing
    std::unordered_map<std::string, std::string> names;
};
std::unordered_map<std::string, Listing> listings;

// File times step coarsely (a kernel tick; two seconds on FAT), so a change made just after a
// read may leave the folder's time as it was: only a folder unchanged for a while is trusted by
// its time alone.
constexpr long SETTLE_SECONDS = 3;
// A folder that keeps changing (others share it) is read again at most once a second, and
// a large one less often: reading it may take no more than 1% of the time. A file created
// there in an unusual case may take that long to be found.
constexpr long RESCAN_MS = 1000;
constexpr long RESCAN_COST_SHARE = 100;

long ms_between(const timespec& a, const timespec& b) {
    return long(b.tv_sec - a.tv_sec) * 1000 + (b.tv_nsec - a.tv_nsec) / 1000000;
}

// The listing is of this very folder and still tells the truth.
bool usable(const Listing& l, const struct stat& st, const timespec& now) {
    bool same_folder = l.dev == st.st_dev && l.ino == st.st_ino;
    bool unchanged = l.mtime.tv_sec == st.st_mtim.tv_sec && l.mtime.tv_nsec == st.st_mtim.tv_nsec;
    return same_folder && ((unchanged && l.settled) || ms_between(l.read_at, now) < l.keep_ms);
}

// The entry of folder dir whose name matches part in any case; part itself when none does.
std::string match_in(const std::string& dir, const std::string& part) {
    std::string found;
    if (common_form(dir, part, &found)) return found;
    const std::string folder = dir.empty() ? "." : dir;
    timespec wall, now;
    clock_gettime(CLOCK_REALTIME, &wall);  // before the stat: a later change gets a later time
    clock_gettime(CLOCK_MONOTONIC, &now);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return part;
    // Kept by the folder's full name: another folder may have been given the inode of one that
    // was removed (and the working folder may change).
    std::string key = folder;
    if (key[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) key = std::string(cwd) + "/" + folder;
    }
    auto it = listings.find(key);
    if (it == listings.end() || !usable(it->second, st, now)) {
        DIR* d = opendir(folder.c_str());
        if (!d) return part;
        Listing fresh{st.st_dev, st.st_ino, st.st_mtim, wall.tv_sec - st.st_mtim.tv_sec > SETTLE_SECONDS,
                      now,       RESCAN_MS, {}};
        while (dirent* e = readdir(d)) fresh.names.emplace(folded(e->d_name), e->d_name);
        closedir(d);
        timespec done;
        clock_gettime(CLOCK_MONOTONIC, &done);
        fresh.keep_ms = std::max(RESCAN_MS, RESCAN_COST_SHARE * ms_between(now, done));
        if (listings.size() >= 32) listings.clear();
        it = listings.insert_or_assign(key, std::move(fresh)).first;
    }
    auto name = it->second.names.find(folded(part));
    // A listing kept for a changing folder may name a file that has gone since.
    if (name == it->second.names.end() || !exists(dir + name->second)) return part;
    return name->second;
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
        path.push_back('/');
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
