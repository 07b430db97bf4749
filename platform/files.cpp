// The DOS file calls on Linux, over the case-insensitive names of platform/file_names.h. Only
// regular files are data files: a folder, FIFO or device under a data file's name is refused
// without being waited on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/file_watch.h"
#include "platform/files.h"
#include "platform/printer.h"

namespace {

// open(2) flags for an fopen mode; -1 for a mode fopen would refuse.
int open_flags(const char* mode) {
    if (mode == nullptr) return -1;
    const bool update = strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
    }
}

// Sets errno for a name that is there but is no regular file.
void refuse_kind(mode_t kind) { errno = S_ISDIR(kind) ? EISDIR : EINVAL; }

// Names of the working folder found missing while its watch would have told of their coming
// (the network server's request file, looked for at every pass): until the watch tells of an
// event for one of them, or the program itself changes a file (files_changing forgets them all),
// looking again would find the same, and the lookup (a stat for each usual case of the name, the
// folder, the access) is left out. A name with a folder in it is always looked up.
struct Missing {
    std::string name;  // as the program gives it
    std::string path;  // what it stood for
    uint64_t state;    // file_watch_generation() when it was found missing
};
std::vector<Missing> missing;

bool in_working_folder(const char* name) { return strpbrk(name, "/\\:") == nullptr; }

// The name is known to be missing still (and is noted as looked up again).
bool still_missing(const char* name) {
    for (const Missing& m : missing) {
        if (m.name != name) continue;
        if (m.state == pc::file_watch_generation() && pc::file_watch_covers(".")) {
            pc::note_file_looked_up(m.path);
            return true;
        }
        break;
    }
    missing.clear();
    return false;
}

// Notes the outcome of a lookup begun while `covered` held and the watch's state was `state`.
void found(const char* name, const std::string& path, bool there, bool covered, uint64_t state) {
    for (size_t i = 0; i < missing.size(); ++i)
        if (missing[i].name == name) missing.erase(missing.begin() + long(i--));
    if (!there && covered && state == pc::file_watch_generation() && in_working_folder(name) && missing.size() < 8)
        missing.push_back(Missing{name, path, state});
}

}  // namespace

FILE* pc_fopen(const char* name, const char* mode) {
    if (pc::is_printer_name(name)) return pc::open_printer();
    pc::files_changing();
    const int flags = open_flags(mode);
    std::string path = pc::dos_path(name);
    if (path.empty() || flags < 0) {
        errno = path.empty() ? ENOENT : EINVAL;
        return nullptr;
    }
    int fd = pc::open_without_waiting(path, flags, false);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}

FILE* pc_fsopen(const char* name, const char* mode, int) { return pc_fopen(name, mode); }

int pc_access(const char* name, int mode) {
    if (name && still_missing(name)) return -1;
    const bool covered = pc::file_watch_covers(".");
    const uint64_t state = pc::file_watch_generation();
    std::string path = pc::dos_path(name);
    if (path.empty()) return -1;
    pc::note_file_looked_up(path);  // a file looked for again and again wakes the wait when it comes
    int how = F_OK;
    if (mode & PC_WRITE) how |= W_OK;
    if (mode & PC_READ) how |= R_OK;
    bool allowed = access(path.c_str(), how) == 0;
    found(name, path, allowed || errno != ENOENT, covered, state);
    return allowed ? 0 : -1;
}

int pc_append_whole(FILE* file, const char* text, size_t length) {
    if (fflush(file) != 0) return 0;
    const int fd = fileno(file);
    const off_t end = lseek(fd, 0, SEEK_END);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, text + done, length - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : ENOSPC;
        if (done > 0 && end >= 0 && ftruncate(fd, end) != 0) {
        }
        errno = error;
        return 0;
    }
    return 1;
}

int pc_remove(const char* name) {
    pc::files_changing();
    std::string path = pc::dos_path(name);
    if (path.empty()) return -1;
    return unlink(path.c_str()) == 0 ? 0 : -1;
}

int pc_rename(const char* from, const char* to) {
    pc::files_changing();
    std::string source = pc::dos_path(from), target = pc::dos_path(to);
    if (source.empty() || target.empty()) return -1;
    return rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

namespace pc {

void files_changing() { missing.clear(); }

// Opening a FIFO waits for its other end and opening a device may act on it, so a name that is
// plainly not of a kind allowed is refused first; the check on the open descriptor covers a swap
// in between. Never waiting in open keeps the program's loops and signals running.
int open_without_waiting(const std::string& path, int flags, bool devices_too) {
    auto acceptable = [devices_too](mode_t kind) { return S_ISREG(kind) || (devices_too && S_ISCHR(kind)); };
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !acceptable(st.st_mode)) {
        refuse_kind(st.st_mode);
        return -1;
    }
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !acceptable(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace pc

int pc_state_of(const char* name, pc_file_state* state) {
    if (name && still_missing(name)) return -1;
    const bool covered = pc::file_watch_covers(".");
    const uint64_t look = pc::file_watch_generation();
    std::string path = pc::dos_path(name);
    struct stat st;
    if (path.empty()) return -1;
    if (stat(path.c_str(), &st) != 0) {
        found(name, path, errno != ENOENT, covered, look);
        return -1;
    }
    state->device = st.st_dev;
    state->inode = st.st_ino;
    state->size = static_cast<unsigned long long>(st.st_size);
    state->changed_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return 0;
}
