// The network server exchange: with /N=Y the terminal publishes its map, labels, buttons,
// inhibit table and connection state in ".ndf" files and makes the takes the server asks for in
// "xpt00001.wcf". With /N=N every operation here does nothing (and the writers return 0).
//
// Every file is opened with deny-none sharing, since the server may have it open, and each write
// is tried up to 250 times back to back; a file that stays busy is skipped silently and the next
// change publishes it.
#pragma once
#include <cstdint>

// Writes "xptmap.ndf": the change counter, then the 256 `outputs` entries (257 bytes), and
// advances the counter (0 to 254, then 0 again). Result 1 when written, 0 when the exchange is
// off or every attempt failed (the counter then stays).
int write_server_xpoint_file();
// Updates one output's entry in "xptmap.ndf" in place: the counter at byte 0 and the input at
// byte 1 + output. The file is never created here (the next whole-map write does). Result and
// counter as write_server_xpoint_file.
int write_server_take(uint8_t output);
// Sorts both label tables again (sort_inalphas, sort_outalphas) and writes "alpha.ndf": the
// sorted input labels, each as its text without terminator, the input sort table (256 bytes),
// then the same for the outputs. Result 1 when written, 0 when off or after the failed attempts.
int write_server_alpha_file();
// Writes "butns.ndf": `button_tables` (4096 bytes) then `output_button_templates` (256 bytes).
// Result as write_server_alpha_file.
int write_server_buttons_file();
// Writes "status.ndf": one byte, 1 while connected, else 0. Nothing is written while the
// retrieval box is up (result 0 then); the next change of state publishes it.
int write_server_status_file();
// Writes "inhbt.ndf": 256 groups of 256 '0' characters (nothing is inhibited). Result as
// write_server_alpha_file.
int write_server_inhibit_file();
// The server-file pump, run by every polling loop: when "xpt00001.wcf" holds a complete request
// (byte 0 the input, byte 1 the output), sends that take and deletes the file. A file not yet
// complete is read again on the next pass; a request whose file cannot be deleted is sent once,
// not again while the file holds it. No result: failures leave the file for the next pass.
void read_workstation_files();
// At a saving exit: removes the five ".ndf" files in a fixed order, each with up to 256
// attempts; the first one that will not go (missing or held) ends the clean-up there. The
// request file is the server's and stays.
void delete_server_files();
