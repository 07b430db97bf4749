// Opening the controller line at start-up. A port that cannot be set up ends the program with a
// line on standard output and its own exit status; there is nothing useful the terminal could do
// without it.
#include "link/serial.h"

#include "comlib/com.h"
#include "link/line_trace.h"
#include "platform/process.h"
#include "shell/image/exit_status.h"
#include "shell/image/image.h"

namespace {

[[noreturn]] void fail(const char* line)
{
    pc_printf("%s", line);
    pc_exit(EXIT_NO_LINE);
}

}  // namespace

void setup_ports()
{
    clear_all_buffers();
    // Before the port is touched, so that its first byte is traced.
    if (open_line_trace() == 0)
        fail("Error on opening the line trace file\n");
    if (init_port(port, static_cast<uint16_t>(baudrate), parity, data_bits, stopbit) != 1)
        fail("Error on initializing the baud rate,etc\n");
    if (set_port_bufin(port, port_input_buffer, PORT_INPUT_SIZE) == 0)
        fail("Error on intializing the port input buffer\n");
    if (init_handl(port) == 0)
        fail("Error on intializing the interrupt handlers\n");
}
