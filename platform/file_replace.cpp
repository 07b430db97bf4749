// Saving a whole file without ever leaving it half written: a temporary file made exclusively
// beside the target, synced, renamed over it, and the folder synced after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_names.h"
#include "platform/files.h"

namespace {

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions a new file gets from this process: 0666 less the umask.
mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Runs write on an open descriptor and takes the content to the disk. True when every write,
// the flush, the sync and the close succeeded; the descriptor is closed in every case.
bool write_and_sync(int fd, const std::function<bool(FILE*)>& write) {
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    // The writer may end the program (an exit unwinds through here): the file is closed then too.
    struct Closer {
        FILE* file;
        ~Closer() {
            if (file) fclose(file);
        }
    } closer{file};
    bool ok = write(file);
    ok = fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    closer.file = nullptr;
    ok = fclose(file) == 0 && ok;
    return ok;
}

// The folder's entry for the rename is on the disk too. Some file systems cannot sync a folder;
// the file is in place by then, so that is no failure of the save.
void sync_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A temporary file the folder will not take (its permissions or a read-only mount) leaves the
// in-place write; a full disk or a missing folder does not.
bool folder_refuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

int replace_in_place(const std::string& path, const std::function<bool(FILE*)>& write) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return PC_NOT_OPENED;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return PC_NOT_OPENED;
    }
    fcntl(fd, F_SETFL, O_WRONLY);
    return write_and_sync(fd, write) ? PC_REPLACED : PC_NOT_WRITTEN;
}

}  // namespace

int pc_replace_file(const char* name, const std::function<bool(FILE*)>& write) {
    pc::files_changing();
    const std::string path = pc::dos_path(name);
    if (path.empty()) return PC_NOT_OPENED;
    struct stat old;
    const bool had_file = stat(path.c_str(), &old) == 0;
    // Renaming over a file that may not be written would replace it all the same; the old file
    // is kept, as truncating it would have failed.
    if (had_file && (!S_ISREG(old.st_mode) || access(path.c_str(), W_OK) != 0)) return PC_NOT_OPENED;

    const std::string folder = folder_of(path);
    std::string temp = path + ".XXXXXX";
    // mkostemp creates with O_CREAT | O_EXCL: an existing name, link or not, is never opened.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return folder_refuses(errno) ? replace_in_place(path, write) : PC_NOT_OPENED;
    fchmod(fd, had_file ? old.st_mode & 07777 : new_file_mode());
    struct Remover {
        const std::string& temp;
        bool armed = true;
        ~Remover() {
            if (armed) unlink(temp.c_str());
        }
    } remover{temp};
    if (!write_and_sync(fd, write) || rename(temp.c_str(), path.c_str()) != 0) return PC_NOT_WRITTEN;
    remover.armed = false;
    sync_folder(folder);
    return PC_REPLACED;
}
