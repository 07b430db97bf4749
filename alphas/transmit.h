// Sending one side's labels to the controller as an alpha message, with the progress box that
// fills while the 2,051 bytes go out at the line's pace.
#pragma once
#include <cstdint>

#include "shell/dravik7.h"

// The byte a label character travels as: itself below 0x80, a blank from 0x80 up (a byte with its
// top bit set would be a control byte to the controller and break the frame there).
uint8_t alpha_wire_byte(char ch);
// The check byte of an alpha message for these labels: the 8-bit sum of the bytes sent for
// positions 0-7 of every label, top bit cleared.
uint8_t alpha_check_byte(const char (*alpha_table)[ALPHA_SLOT]);
// Sends the input (inout 0) or output (1) alpha message, drawing the progress box with its top
// left at (x, y) and restoring what it covered afterwards.
void transmit_alphas(int x, int y, int inout);
