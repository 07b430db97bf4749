// The network server exchange: with /N=Y the terminal publishes its map, labels, buttons,
// inhibit table and connection state in ".ndf" files and makes the takes the server asks for in
// "xpt00001.wcf". With /N=N every operation here does nothing.
#pragma once
#include <cstdint>

int write_server_xpoint_file();
int write_server_take(uint8_t output);
int write_server_alpha_file();
int write_server_buttons_file();
int write_server_status_file();
int write_server_inhibit_file();
void read_workstation_files();
void delete_server_files();
