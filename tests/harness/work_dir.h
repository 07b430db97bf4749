// A fresh temporary working directory holding the installation's data files; the process works
// in it while the object lives and returns to where it was afterwards.
#pragma once
#include <filesystem>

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

}  // namespace harness
