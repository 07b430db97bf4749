// Sending one side's labels to the controller as an alpha message, with the progress box that
// fills while the 2,051 bytes go out at the line's pace.
#pragma once

// Sends the input (inout 0) or output (1) alpha message: the control byte, characters 0 to 7 of
// every label (a character from 0x80 up goes as a blank, the table keeps it), the check byte and
// the end byte. The progress box stands with its top left at (x, y) meanwhile; what it covered
// comes back afterwards, with the cursor.
void transmit_alphas(int x, int y, int inout);
