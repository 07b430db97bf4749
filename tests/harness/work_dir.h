// A fresh temporary working directory holding the installation's data files; the process works
// in it while the object lives and returns to where it was afterwards.
#pragma once
#include <filesystem>
#include <string>

namespace harness {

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

// The whole contents of a file; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

}  // namespace harness
