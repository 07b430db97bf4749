// The library's last error code and its fixed messages.
#include "comlib/com.h"

// Holds one error code for all ports together. ErrorLog overwrites it and a success does not clear
// it, so it tells of the latest failure logged.
static int16_t last_com_error = COM_NO_ERROR;

static const char* const com_error_messages[] = {
    "No Error",
    "Invalid Baud Rate",
    "Invalid Parity",
    "Invalid Stop Bits",
    "Invalid Data Bits",
    "Invalid Number of Bytes Wanted",
    "Unable to Malloc() Memory",
    "Invalid Port Number",
    "No Port Hardware",
    "Unable to Buffer Output",
};

void ErrorLog(int16_t code)
{
    last_com_error = code;
}

int16_t ComErrorNum()
{
    return last_com_error;
}

const char* CommErrorMsg()
{
    const int16_t count = sizeof com_error_messages / sizeof com_error_messages[0];
    // The code is the table index, so the strings must stay in code order; 9 gives the last one,
    // 10 or -1 an empty string.
    if (last_com_error < 0 || last_com_error >= count)
        return "";
    return com_error_messages[last_com_error];
}
