// The files of a test: a fresh working directory holding the installation's data files, a guard
// that takes root's rights away over it, a FIFO posing as a data file, and a whole-file reader.
#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace harness {

// The process works in the directory while the object lives and returns to where it was
// afterwards.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Runs as the ordinary user nobody while it lives, with the working directory's mode set to
// `mode` (0777: nobody may write in it; 0555: nothing in it can be removed). Root passes every
// permission check, so a test of a file that must fail to be written or removed needs this.
// Root (kept as the saved user) and mode 0700 come back afterwards.
class OrdinaryUser {
public:
    OrdinaryUser(const std::filesystem::path& dir, unsigned mode);
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    std::filesystem::path dir_;
    bool dropped_ = false;
};

// A FIFO made under a data file's name, which a program must never wait on. Should an open of
// it wait all the same, the fixture works the far end itself after two seconds so that the
// program comes back, and finish() tells that it had to.
class Fifo {
public:
    explicit Fifo(const std::filesystem::path& path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    // Stops watching; true when an open had to be let go.
    bool finish();

private:
    std::filesystem::path path_;
    std::thread releaser_;
    std::atomic<bool> done_{false}, released_{false};
    void (*old_pipe_handler_)(int) = nullptr;
};

// The whole contents of a file; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

}  // namespace harness
