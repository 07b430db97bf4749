// The program's exit statuses, as a supervisor or a start-up script sees them (the README's
// "Exit status" table). A status above 128 is a second terminate, hang-up or interrupt that
// ended a shutdown which could save nothing more: 128 + the signal's number.
#pragma once

enum {
    EXIT_NORMAL = 0,             // the shutdown saved what it was asked to
    EXIT_OPTION_HELP = 1,        // "/?" or an unknown option: the help was shown
    EXIT_NO_DEFAULT_LABELS = 1,  // "dfltalph.inf" could not be opened
    EXIT_NOT_SAVED = 2,          // the exit file could not be written at shutdown
    EXIT_NO_LINE = 3,            // the serial line (or its trace) could not be set up
    EXIT_NO_MEMORY = 48,         // no memory left for a screen save (slot 1)
};
