// Taking a serial device for this program alone, as serial tools do, and finding who holds one.
//
// How it works. Three locks, as the other programs on a machine may look for any of them: the UUCP
// lock file (/var/lock/LCK..ttyUSB0 holding the owner's PID as ten columns of ASCII and a
// newline), taken before the device is opened, so that a port another serial program holds is
// not even opened; flock(LOCK_EX | LOCK_NB) on the open device; and TIOCEXCL, which makes the
// kernel refuse further opens of the tty (to programs without CAP_SYS_ADMIN) while it is open.
// A lock file whose PID is alive is honoured; one holding junk, a PID of 0 or a dead process's
// PID is stale and removed. Where the lock folder is missing or not writable, no lock file is
// made (a live one there is still honoured) and the other two locks are all there is.
//
// The lock files this process made are kept in a fixed table as well, so that a crash (a fatal
// signal) can remove them without allocating (release_all_device_locks).
//
// Linux: open(O_EXCL) for the lock file, kill(pid, 0) for a live PID, /proc/<pid>/comm for a
// program's name, /proc/locks and /proc/<pid>/fd for the holder of a flock or an open device.
#pragma once
#include <sys/types.h>

#include <string>

namespace pc {

// The folder of the lock files: /var/lock unless a test set another ("" puts it back).
void set_lock_folder(const std::string& folder);
std::string lock_folder();
// The lock file for a device path: the folder and LCK.. with the device's path under /dev
// (links resolved), its slashes as underscores: /dev/ttyUSB0 -> LCK..ttyUSB0,
// /dev/serial/by-id/x (a link to ttyUSB1) -> LCK..ttyUSB1.
std::string lock_file_for(const std::string& device_path);

enum lock_result { LOCK_TAKEN, LOCK_HELD, LOCK_NOT_MADE };
// Takes the lock file at path for this process. LOCK_TAKEN: made, holding our PID (or it held it
// already). LOCK_HELD: a live process holds it; *holder gets its PID. LOCK_NOT_MADE: the folder
// cannot take it (missing, not writable); nothing to release. A stale file is removed first.
lock_result take_lock_file(const std::string& path, pid_t* holder);
// Removes the lock file at path if it holds our PID.
void release_lock_file(const std::string& path);
// Removes every lock file this process still holds; safe in a signal handler.
void release_all_device_locks();

// "PID 1234 (minicom)", or "PID 1234" where /proc does not say its name.
std::string holder_text(pid_t pid);
// The process holding a flock on the file open as fd, or one that has the device at the path
// open (for a device that refused to open with EBUSY); 0 when none is found. This process may be
// the one (a device behind two of its ports).
pid_t flock_holder(int fd);
pid_t device_opener(const std::string& device_path);

}  // namespace pc
