// The five ".ndf" files the network server reads: the crosspoint map with its change counter,
// the sorted labels, the button tables, the connection state and the inhibit table. Each writer
// does nothing unless the server exchange is on, and gives up silently after its attempts.
#include <cstring>

// Up into alphas/, by the division of work: the labels are sorted by the alpha module.
#include "alphas/edalphas.h"
#include "server/exchange_file.h"
#include "server/server.h"
#include "shell/image/image.h"

namespace {

const char XPTMAP_FILE[] = "xptmap.ndf";
const char ALPHA_FILE[] = "alpha.ndf";
const char BUTTONS_FILE[] = "butns.ndf";
const char STATUS_FILE[] = "status.ndf";
const char INHIBIT_FILE[] = "inhbt.ndf";

// The counter runs 0..254 and starts again; the server never sees 255.
const uint8_t LAST_SERVER_ID = 254;

// Stores the change counter at the file position.
int put_server_id(FILE* file)
{
    return fputc(server_id_num, file) != EOF;
}

// Advanced once per map write that went through, so that failed attempts (a full disk keeps
// taking the open) do not skip values the server would otherwise see in turn.
int advance_server_id(int written)
{
    if (written == 1)
        server_id_num = server_id_num >= LAST_SERVER_ID ? 0 : server_id_num + 1;
    return written;
}

int put_bytes(FILE* file, const void* bytes, size_t count)
{
    return fwrite(bytes, 1, count, file) == count;
}

int put_xpoint_map(FILE* file, int)
{
    int ok = put_server_id(file);
    return ok && put_bytes(file, outputs, sizeof outputs);
}

int put_take(FILE* file, int output)
{
    int ok = put_server_id(file);
    ok = ok && fseek(file, output, SEEK_CUR) == 0;
    return ok && fputc(outputs[output], file) != EOF;
}

// Labels travel as their text without terminator: normally 8 bytes each.
int put_labels(FILE* file, const char (*labels)[ALPHA_SLOT])
{
    for (int k = 0; k < CHANNELS; k++)
        if (!put_bytes(file, labels[k], strnlen(labels[k], ALPHA_SLOT - 1)))
            return 0;
    return 1;
}

int put_alphas(FILE* file, int)
{
    return put_labels(file, sorted_input_alphas) && put_bytes(file, ialpha_sort_table, CHANNELS) &&
           put_labels(file, sorted_output_alphas) && put_bytes(file, oalpha_sort_table, CHANNELS);
}

int put_buttons(FILE* file, int)
{
    return put_bytes(file, button_tables, sizeof button_tables) &&
           put_bytes(file, output_button_templates, sizeof output_button_templates);
}

int put_status(FILE* file, int)
{
    return fputc(connected == 1 ? 0x01 : 0x00, file) != EOF;
}

// 256 groups of 256 '0': nothing is ever inhibited.
int put_inhibits(FILE* file, int)
{
    char group[CHANNELS];
    memset(group, '0', sizeof group);
    for (int k = 0; k < CHANNELS; k++)
        if (!put_bytes(file, group, sizeof group))
            return 0;
    return 1;
}

}  // namespace

int write_server_xpoint_file()
{
    if (run_server != 1)
        return 0;
    return advance_server_id(write_exchange_file(XPTMAP_FILE, "wb", put_xpoint_map, 0));
}

// Two bytes in place; "r+b" never creates the file, the next whole-map write does.
int write_server_take(uint8_t output)
{
    if (run_server != 1)
        return 0;
    return advance_server_id(write_exchange_file(XPTMAP_FILE, "r+b", put_take, output));
}

int write_server_alpha_file()
{
    if (run_server != 1)
        return 0;
    // Up into alphas/: the sort is the alpha module's.
    sort_inalphas();
    sort_outalphas();
    return write_exchange_file(ALPHA_FILE, "wb", put_alphas, 0);
}

int write_server_buttons_file()
{
    if (run_server != 1)
        return 0;
    return write_exchange_file(BUTTONS_FILE, "wb", put_buttons, 0);
}

// Not while the retrieval box is up: that change is published with the next one.
int write_server_status_file()
{
    if (run_server != 1 || screen_active == SCREEN_RETRIEVAL)
        return 0;
    return write_exchange_file(STATUS_FILE, "wb", put_status, 0);
}

int write_server_inhibit_file()
{
    if (run_server != 1)
        return 0;
    return write_exchange_file(INHIBIT_FILE, "wb", put_inhibits, 0);
}
