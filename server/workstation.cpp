// Take requests from the network server: "xpt00001.wcf" holds the input in byte 0 and the output
// in byte 1. Each request read becomes one take message and the file is deleted; the map files
// change only when the controller reports the take back. A request whose file would not go is
// not sent again while the file holds it: otherwise every pass of every loop would repeat the
// take, flooding the line and the tally log. A request file that cannot be read is tried for one
// whole turn and then again only once it has changed.
#include <cstdio>

#include "platform/files.h"
#include "server/exchange_file.h"
#include "server/server.h"
#include "shell/image/image.h"
// Up into xpoint/, by the division of work: the server's take requests are made by send_take.
#include "xpoint/xpoint.h"

namespace {

const char REQUEST_FILE[] = "xpt00001.wcf";
enum { READ_ATTEMPTS = 500, DELETE_ATTEMPTS = 500 };

// The request left behind by a failed delete, or -1.
int stuck_input = -1, stuck_output = -1;
// A request file that a whole turn of attempts could not read (short, empty, a folder), as it
// was when the turn began: the next turns leave it alone while it stays so, instead of trying
// it again at full speed for as long as it is there.
int unreadable_known = 0;
pc_file_state unreadable;

// Reads the two request bytes; 0 when the file cannot be read or is not complete yet (the server
// may still be writing it).
int read_request(int* input, int* output)
{
    FILE* file = open_exchange_file(REQUEST_FILE, "rb", PC_READ);
    if (file == nullptr)
        return 0;
    *input = fgetc(file);
    *output = *input == EOF ? EOF : fgetc(file);
    fclose(file);
    return *output != EOF;
}

int delete_request()
{
    for (int attempt = 0; attempt < DELETE_ATTEMPTS; attempt++)
        if (pc_remove(REQUEST_FILE) == 0)
            return 1;
    return 0;
}

}  // namespace

void read_workstation_files()
{
    if (run_server != 1)
        return;
    pc_file_state before;
    int have_state = pc_state_of(REQUEST_FILE, &before) == 0;
    if (unreadable_known == 1 && have_state && before == unreadable)
        return;
    unreadable_known = 0;
    for (int attempt = 0; attempt < READ_ATTEMPTS; attempt++) {
        if (pc_access(REQUEST_FILE, PC_EXISTS) != 0) {
            stuck_input = stuck_output = -1;
            return;
        }
        int input = 0, output = 0;
        if (read_request(&input, &output) == 0)
            continue;
        if (input == stuck_input && output == stuck_output)
            return;
        send_take(output, input);  // up into xpoint/: takes are the crosspoint module's
        if (delete_request() == 1) {
            stuck_input = stuck_output = -1;
        } else {
            stuck_input = input;
            stuck_output = output;
        }
        return;
    }
    if (have_state) {
        unreadable = before;
        unreadable_known = 1;
    }
}
