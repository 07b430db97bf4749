// Removing the exchange files at a saving exit, in a fixed order. A file that will not go (missing,
// or held by the server) stops the clean-up there; the request file is the server's and stays.
#include "platform/files.h"
#include "server/server.h"
#include "shell/image/image.h"

namespace {

// Names as the clean-up has always spelt them; the file system does not mind the case.
const char* const SERVER_FILES[] = {"Xptmap.ndf", "Alpha.ndf", "Inhbt.ndf", "Butns.ndf", "status.ndf"};
enum { DELETE_ATTEMPTS = 256 };

int remove_server_file(const char* name)
{
    for (int attempt = 0; attempt < DELETE_ATTEMPTS; attempt++)
        if (pc_access(name, PC_READ_WRITE) == 0 && pc_remove(name) == 0)
            return 1;
    return 0;
}

}  // namespace

void delete_server_files()
{
    if (run_server != 1)
        return;
    for (const char* name : SERVER_FILES)
        if (remove_server_file(name) == 0)
            return;
}
