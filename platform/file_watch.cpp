// inotify on the folders of the names the program keeps looking up.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>

namespace pc {
namespace {

// Waits a name is kept for without being looked up again.
constexpr int KEEP_WAITS = 3;
// Caps a wait while some noted folder has no watch, since nothing would wake it for that folder.
constexpr int64_t LOOK_AGAIN_US = 250000;
// The kernel also sends IN_Q_OVERFLOW and IN_IGNORED, though they are not asked for here.
constexpr uint32_t EVENTS = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB;

struct Folder {
    int wd = -1;
    std::map<std::string, int> names;  // folded name -> waits left
};

int inotify = -2;  // -2: not tried yet; -1: not to be had
std::map<std::string, Folder> folders;
// Set once file_watch_fd has handed out the descriptor. Before that no wait reads events, so an
// unchanged generation would prove nothing.
bool waits_take_events = false;
uint64_t generation = 0;

std::string folded(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = char(tolower(static_cast<unsigned char>(c)));
    return out;
}

bool open_inotify() {
    if (inotify == -2) inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return inotify >= 0;
}

// Erasing invalidates the iterator. The generation moves on because files appearing in this folder
// are no longer noticed.
void drop_folder(std::map<std::string, Folder>::iterator it) {
    if (it->second.wd >= 0 && inotify >= 0) inotify_rm_watch(inotify, it->second.wd);
    folders.erase(it);
    ++generation;
}

}  // namespace

void note_file_looked_up(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // A slash at position 0 is kept, so "/x" gives folder "/", while "a/b" gives "a".
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return;
    Folder& f = folders[folder];
    f.names[folded(name)] = KEEP_WAITS;
    // A folder that could not be watched, or lost its watch, is tried again at each lookup.
    if (f.wd < 0 && open_inotify()) f.wd = inotify_add_watch(inotify, folder.c_str(), EVENTS);
}

int file_watch_fd(int64_t& timeout_us) {
    bool unwatched = false;
    for (const auto& [folder, f] : folders) unwatched |= f.wd < 0;
    // For example, -1 (no limit) becomes 250000, while 100000 stays.
    if (unwatched && (timeout_us < 0 || timeout_us > LOOK_AGAIN_US)) timeout_us = LOOK_AGAIN_US;
    if (folders.empty() || inotify < 0) return -1;
    waits_take_events = true;
    return inotify;
}

bool file_watch_events() {
    alignas(inotify_event) char buffer[4096];
    bool noted = false;
    for (;;) {
        // The descriptor does not block, so the loop drains the queue and ends when read has
        // nothing more.
        ssize_t n = read(inotify, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Moves on before any continue below, which would otherwise handle the same event
            // forever.
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) noted = true;  // events were lost: look again
            if (e->mask & IN_IGNORED) {                 // the folder went, and its watch with it
                for (auto& [folder, f] : folders)
                    if (f.wd == e->wd) f.wd = -1;
                noted = true;
            }
            // An event without a name concerns the folder itself.
            if (e->len == 0) continue;
            std::string name = folded(e->name);
            for (const auto& [folder, f] : folders)
                if (f.wd == e->wd && f.names.count(name)) noted = true;
        }
    }
    if (noted) ++generation;
    return noted;
}

void file_watch_wait_done() {
    for (auto it = folders.begin(); it != folders.end();) {
        auto& names = it->second.names;
        // A fresh lookup sets 3; the waits then count 2, 1, 0, and the third drops the name.
        for (auto n = names.begin(); n != names.end();) n = --n->second <= 0 ? names.erase(n) : std::next(n);
        // Taken first, as drop_folder invalidates it.
        auto next = std::next(it);
        if (names.empty()) drop_folder(it);
        it = next;
    }
}

bool file_watch_covers(const std::string& folder) {
    auto it = folders.find(folder);
    return waits_take_events && inotify >= 0 && it != folders.end() && it->second.wd >= 0;
}

uint64_t file_watch_generation() { return generation; }

}  // namespace pc
