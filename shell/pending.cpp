// Temporary definitions of routines whose modules are still being written. Each module's author
// deletes its lines here when the real routine lands; this file goes when it is empty.
#include <cstdint>

#include "link/serial.h"
#include "server/server.h"
#include "shell/retrieve.h"
#include "shell/tick.h"
#include "xpoint/xpoint.h"

// shell/retrieve
void retrieve_system_config() {}
// server/
int write_server_xpoint_file() { return 0; }
int write_server_take(uint8_t) { return 0; }
int write_server_alpha_file() { return 0; }
int write_server_buttons_file() { return 0; }
int write_server_status_file() { return 0; }
int write_server_inhibit_file() { return 0; }
void read_workstation_files() {}
void delete_server_files() {}
