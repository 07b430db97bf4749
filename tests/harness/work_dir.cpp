#include "harness/work_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace harness {

namespace fs = std::filesystem;

WorkDir::WorkDir()
{
    std::string pattern = (fs::temp_directory_path() / "dravik7-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;

    // dfltalph.inf and the help files, whichever exist.
    std::error_code ec;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(DRAVIK7_SOURCE_DIR) / "data", ec))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), path_ / entry.path().filename());

    previous_ = fs::current_path();
    fs::current_path(path_);
}

WorkDir::~WorkDir()
{
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
    if (ec) ADD_FAILURE() << "cannot remove " << path_ << ": " << ec.message();
}

OrdinaryUser::OrdinaryUser(const std::filesystem::path& dir, unsigned mode) : dir_(dir)
{
    chmod(dir_.c_str(), mode);
    if (geteuid() == 0)
        dropped_ = setresuid(65534, 65534, 0) == 0;
}

OrdinaryUser::~OrdinaryUser()
{
    if (dropped_ && setresuid(0, 0, 0) != 0)
        ADD_FAILURE() << "cannot get back to root";
    chmod(dir_.c_str(), 0700);
}

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace harness
