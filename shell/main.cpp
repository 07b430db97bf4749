#include <cstdio>
#include <cstring>

#include "platform/process.h"
#include "shell/dravik7.h"

int main(int argc, char** argv)
{
    // Answered before the PC starts: the version needs no data files, terminal or line. Any
    // other argument without "/" is ignored by the command line.
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--version") == 0) {
            printf("dravik7 %s\n", DRAVIK7_VERSION);
            return 0;
        }
    }
    return pc_run(dravik7_main, argc, argv);
}
