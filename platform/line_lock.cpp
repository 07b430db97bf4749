// UUCP lock files, and the holders of a device found through /proc.
#include "platform/line_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

const char DEFAULT_FOLDER[] = "/var/lock";
std::string folder_override;

// The lock files made, for release_all_device_locks: fixed storage, no allocation there.
constexpr int HELD_MAX = 8;
// An empty string marks a free slot; static storage starts zeroed, so the table needs no setting
// up.
char held[HELD_MAX][PATH_MAX];

void remember(const std::string& path) {
    // take_lock_file comes here again when it finds our own PID in the file, so a path already
    // listed must not use up a second slot.
    for (auto& slot : held)
        if (strcmp(slot, path.c_str()) == 0) return;
    for (auto& slot : held)
        if (slot[0] == 0 && path.size() < sizeof slot) {
            memcpy(slot, path.c_str(), path.size() + 1);
            return;
        }
}

void forget(const std::string& path) {
    for (auto& slot : held)
        if (strcmp(slot, path.c_str()) == 0) slot[0] = 0;
}

// The PID in a lock file: ASCII digits with blanks around them. 0 for anything else (junk, an
// empty file, the old binary form), which no live process can hold.
pid_t read_lock_pid(const std::string& path) {
    // With O_NOFOLLOW a symbolic link at this path fails to open and reads as PID 0, so it counts
    // as stale; the unlink in take_lock_file then removes the link itself, not its target.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    char text[64];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    long pid = strtol(p, &end, 10);
    // errno catches digits too long for a long, and the INT_MAX bound keeps the cast to pid_t from
    // turning a big number into some other process's PID.
    if (end == p || errno != 0 || pid <= 0 || pid > INT_MAX) return 0;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Text after the number voids it: "  1234\n" gives 1234, "1234 abc" gives 0.
    return *end == 0 ? pid_t(pid) : 0;
}

// EPERM means the process exists but belongs to another user. The test for a positive PID comes
// first because kill(0, 0) addresses our own process group and would make a junk file look live.
bool alive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

void set_lock_folder(const std::string& folder) { folder_override = folder; }

std::string lock_folder() { return folder_override.empty() ? DEFAULT_FOLDER : folder_override; }

std::string lock_file_for(const std::string& device_path) {
    char resolved[PATH_MAX];
    // A path that does not resolve, such as an unplugged device's, is used as it was given.
    std::string name = realpath(device_path.c_str(), resolved) ? resolved : device_path;
    // /dev/pts/3 becomes pts/3 and then pts_3; a path outside /dev keeps only its last part, so
    // /tmp/modem gives modem.
    if (name.compare(0, 5, "/dev/") == 0)
        name.erase(0, 5);
    else if (size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name)
        if (c == '/') c = '_';
    return lock_folder() + "/LCK.." + name;
}

lock_result take_lock_file(const std::string& path, pid_t* holder) {
    // The first round may end by removing a stale file, and the second then creates ours. If
    // another program creates its own in between, the second round finds that file and judges it
    // afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_EXCL makes the creation itself the test: of several programs trying at once, one
        // succeeds and the others get EEXIST.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            char text[16];
            int n = snprintf(text, sizeof text, "%10d\n", int(getpid()));
            bool written = ::write(fd, text, size_t(n)) == n;
            ::close(fd);
            if (!written) {  // a full disk: a file without a PID would read as stale to everyone
                unlink(path.c_str());
                return LOCK_NOT_MADE;
            }
            remember(path);
            return LOCK_TAKEN;
        }
        if (errno != EEXIST) {
            // A folder we cannot write may still hold a live lock of another program.
            struct stat st;
            if (lstat(path.c_str(), &st) != 0) return LOCK_NOT_MADE;
        }
        pid_t pid = read_lock_pid(path);
        if (pid == getpid()) {
            remember(path);
            return LOCK_TAKEN;
        }
        if (alive(pid)) {
            if (holder) *holder = pid;
            return LOCK_HELD;
        }
        // ENOENT means someone else has removed the stale file already, which is as good as
        // removing it here, so the loop goes on.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return LOCK_NOT_MADE;  // stale, kept
    }
    return LOCK_NOT_MADE;
}

void release_lock_file(const std::string& path) {
    // The PID is read back first because the file may by now belong to another program; the table
    // entry goes either way.
    if (read_lock_pid(path) == getpid()) unlink(path.c_str());
    forget(path);
}

void release_all_device_locks() {
    for (auto& slot : held)
        if (slot[0] != 0) {
            unlink(slot);
            slot[0] = 0;
        }
}

std::string holder_text(pid_t pid) {
    std::string text = "PID " + std::to_string(pid);
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/comm", int(pid));
    if (FILE* f = fopen(path, "re")) {
        char name[64] = "";
        if (fgets(name, sizeof name, f)) {
            // The kernel ends comm with a newline, which would otherwise land inside the
            // parentheses.
            name[strcspn(name, "\n")] = 0;
            if (name[0]) text += std::string(" (") + name + ")";
        }
        fclose(f);
    }
    return text;
}

// Compares the device and inode of the opened node itself (st_dev and st_ino), as /proc/locks
// lists them: 00:05:87 is major 0, minor 5 in hex and inode 87 in decimal.
pid_t flock_holder(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return 0;
    FILE* f = fopen("/proc/locks", "re");
    if (!f) return 0;
    char line[256];
    pid_t found = 0;
    while (!found && fgets(line, sizeof line, f)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"; a waiter's line has "->" after the id.
        char kind[16], mode[16], access[16];
        int pid = 0;
        unsigned maj = 0, min = 0;
        unsigned long inode = 0;
        // On a waiter's line "->" lands in kind and everything shifts by one, so %d meets WRITE
        // and sscanf returns 3, not 7: a process still waiting is not taken for the holder.
        if (sscanf(line, "%*d: %15s %15s %15s %d %x:%x:%lu", kind, mode, access, &pid, &maj, &min, &inode) != 7)
            continue;
        if (strcmp(kind, "FLOCK") == 0 && maj == major(st.st_dev) && min == minor(st.st_dev) &&
            inode == st.st_ino)
            found = pid;
    }
    fclose(f);
    return found;
}

// Compares st_rdev, the device a node stands for, so an open through another name of the same
// device is found too.
pid_t device_opener(const std::string& device_path) {
    struct stat device;
    if (stat(device_path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* process = readdir(proc)) {
        // atoi gives 0 for entries such as "self" or "meminfo", leaving the numbered process
        // folders.
        pid_t pid = pid_t(atoi(process->d_name));
        if (pid <= 0) continue;
        std::string fds = std::string("/proc/") + process->d_name + "/fd";
        DIR* dir = opendir(fds.c_str());
        // Another user's process usually refuses this, and one that has just ended has no folder,
        // so a result of 0 does not prove that the device is free.
        if (!dir) continue;
        while (dirent* fd = readdir(dir)) {
            struct stat st;
            if (fd->d_name[0] != '.' && stat((fds + "/" + fd->d_name).c_str(), &st) == 0 &&
                S_ISCHR(st.st_mode) && st.st_rdev == device.st_rdev) {
                found = pid;
                break;
            }
        }
        closedir(dir);
        if (found) break;
    }
    closedir(proc);
    return found;
}

}  // namespace pc
