// Receive and transmit storage of a port: handed in by the caller, or the block init_handl took.
#include <cstdlib>

#include "comlib/com.h"

// Puts the caller's storage under one ring of the port (rx or tx) and notes it as the caller's.
static int16_t hand_in_ring(int16_t port, bool rx, char* storage, uint16_t size)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    init_circ_buffer(rx ? p->rx : p->tx, storage, size);
    p->flags |= rx ? PORT_CALLER_RX : PORT_CALLER_TX;
    return 1;
}

// Frees the ring's storage unless the caller handed it in, and leaves the ring empty without
// storage.
static int16_t release_ring(int16_t port, bool rx)
{
    port_entry* p = port_info(port);
    if (!p)
        return 0;
    circ_buffer* ring = rx ? p->rx : p->tx;
    const int16_t callers = rx ? PORT_CALLER_RX : PORT_CALLER_TX;
    if (!(p->flags & callers))
        std::free(ring->buf_first);
    init_circ_buffer(ring, nullptr, 0);
    p->flags &= ~callers;
    return 1;
}

int16_t set_port_bufin(int16_t port, char* storage, uint16_t size)
{
    return hand_in_ring(port, true, storage, size);
}

int16_t set_port_bufout(int16_t port, char* storage, uint16_t size)
{
    return hand_in_ring(port, false, storage, size);
}

int16_t reset_port_bufin(int16_t port)
{
    return release_ring(port, true);
}

int16_t reset_port_bufout(int16_t port)
{
    return release_ring(port, false);
}
