/*
 * Runs dravik7_main through pc_run, whose result becomes the exit status.
 */
#include "platform/process.h"
#include "shell/dravik7.h"

int main(int argc, char** argv)
{
    return pc_run(dravik7_main, argc, argv);
}
