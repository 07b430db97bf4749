// Take requests from the network server: "xpt00001.wcf" holds the input in byte 0 and the output
// in byte 1. Each request read becomes one take message and the file is deleted; the map files
// change only when the controller reports the take back.
#include <cstdio>

#include "platform/files.h"
#include "server/server.h"
#include "shell/dravik7.h"
#include "xpoint/xpoint.h"

namespace {

const char REQUEST_FILE[] = "xpt00001.wcf";
enum { READ_ATTEMPTS = 500, DELETE_ATTEMPTS = 500 };

// Reads the two request bytes; 0 when the file cannot be read or is not complete yet (the server
// may still be writing it).
int read_request(int* input, int* output)
{
    FILE* file = pc_fsopen(REQUEST_FILE, "rb", SH_DENYNONE);
    if (file == nullptr)
        return 0;
    int complete = 0;
    if (pc_access(REQUEST_FILE, PC_READ) == 0) {
        *input = fgetc(file);
        *output = *input == EOF ? EOF : fgetc(file);
        complete = *output != EOF;
    }
    fclose(file);
    return complete;
}

void delete_request()
{
    for (int attempt = 0; attempt < DELETE_ATTEMPTS; attempt++)
        if (pc_remove(REQUEST_FILE) == 0)
            return;
}

}  // namespace

void read_workstation_files()
{
    if (run_server != 1)
        return;
    for (int attempt = 0; attempt < READ_ATTEMPTS; attempt++) {
        if (pc_access(REQUEST_FILE, PC_EXISTS) != 0)
            return;
        int input = 0, output = 0;
        if (read_request(&input, &output) == 0)
            continue;
        send_take(output, input);
        delete_request();
        return;
    }
}
