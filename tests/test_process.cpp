// The process around the program: what it finds where its standard files should be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "harness/work_dir.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// What the program saw: the descriptor its first file got, and what stands at 0, 1 and 2.
int first_file_fd = -1;
bool standard_fds_are_null = false;

bool is_dev_null(int fd)
{
    struct stat st, null;
    return fstat(fd, &st) == 0 && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
           S_ISCHR(st.st_mode);
}

int open_a_file(int, char**)
{
    standard_fds_are_null = is_dev_null(0) && is_dev_null(1) && is_dev_null(2);
    FILE* f = pc_fopen("line.dat", "wb");
    first_file_fd = f ? fileno(f) : -1;
    if (f)
        fclose(f);
    return 0;
}

TEST(Process, ClosedStandardFilesAreNeverTakenByTheProgramsOwnFiles)
{
    // Started with standard input, output and error closed, the serial line or any file opened
    // first would become the keyboard or the screen.
    harness::WorkDir dir;
    int saved[3];
    for (int fd = 0; fd <= 2; ++fd)
        saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    fflush(stdout);
    for (int fd = 0; fd <= 2; ++fd)
        close(fd);
    char name[] = "dravik7";
    char* argv[] = {name, nullptr};
    int code = pc_run(open_a_file, 1, argv);
    for (int fd = 0; fd <= 2; ++fd) {
        dup2(saved[fd], fd);
        close(saved[fd]);
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(standard_fds_are_null);
    EXPECT_GT(first_file_fd, 2);
}

}  // namespace
