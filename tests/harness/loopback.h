// A TCP socket of a test's own on the loopback, for a line to connect to.
#pragma once

namespace harness {

// A TCP socket bound to a port of 127.0.0.1 that no one else has: the descriptor, with the port
// in *port. Not yet listening: the caller listens, or closes it to have a port no one answers on.
int bind_loopback(int* port);

}  // namespace harness
