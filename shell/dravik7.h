// The terminal's main module: start-up, the command line and the main loop. The process-wide
// state they work on is declared in image/image.h, included here for every module.
#pragma once
#include "shell/image/image.h"

// Start-up and main loop.
int dravik7_main(int argc, char** argv);  // the program's main; run through pc_run
void init_variables(int argc, char** argv);
void handle_cmdlarg(int argc, char** argv);
