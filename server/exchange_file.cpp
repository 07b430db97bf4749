// The retry rule shared by every writer of the server exchange files.
#include "server/exchange_file.h"

#include "platform/files.h"

FILE* open_exchange_file(const char* name, const char* mode, int access)
{
    FILE* file = pc_fsopen(name, mode, SH_DENYNONE);
    if (file == nullptr)
        return nullptr;
    if (pc_access(name, access) != 0) {
        fclose(file);
        return nullptr;
    }
    return file;
}

int write_exchange_file(const char* name, const char* mode, int (*write_content)(FILE*, int), int arg)
{
    for (int attempt = 0; attempt < SERVER_WRITE_ATTEMPTS; attempt++) {
        FILE* file = open_exchange_file(name, mode, PC_READ_WRITE);
        if (file == nullptr)
            continue;
        int written = write_content(file, arg);
        // The close flushes what is still buffered; its failure is a failed write as well.
        if (fclose(file) != 0)
            written = 0;
        if (written == 1)
            return 1;
    }
    return 0;
}
