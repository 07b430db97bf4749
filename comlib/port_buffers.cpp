// Receive and transmit storage of a port: handed in by the caller, or the block init_handl took.
#include <cstdlib>

#include "comlib/com.h"

int16_t set_port_bufin(int16_t port, char* storage, uint16_t size)
{
    port_entry* p = port_info(port);
    if (!p) return 0;
    init_circ_buffer(p->rx, storage, size);
    p->flags |= PORT_CALLER_RX;
    return 1;
}

int16_t set_port_bufout(int16_t port, char* storage, uint16_t size)
{
    port_entry* p = port_info(port);
    if (!p) return 0;
    init_circ_buffer(p->tx, storage, size);
    p->flags |= PORT_CALLER_TX;
    return 1;
}

// Frees the storage unless the caller handed it in, and leaves the ring empty without storage.
static void release_ring(circ_buffer* ring, bool callers)
{
    if (!callers) std::free(ring->buf_first);
    init_circ_buffer(ring, nullptr, 0);
}

int16_t reset_port_bufin(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p) return 0;
    release_ring(p->rx, p->flags & PORT_CALLER_RX);
    p->flags &= ~PORT_CALLER_RX;
    return 1;
}

int16_t reset_port_bufout(int16_t port)
{
    port_entry* p = port_info(port);
    if (!p) return 0;
    release_ring(p->tx, p->flags & PORT_CALLER_TX);
    p->flags &= ~PORT_CALLER_TX;
    return 1;
}
