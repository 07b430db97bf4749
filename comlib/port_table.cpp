// The table of the four ports: addresses, vectors, interrupt masks and each port's two rings.
#include "comlib/com.h"
#include "comlib/ibmcom.h"

static circ_buffer port_rings[COM_PORTS][2];

port_entry port_table[COM_PORTS] = {
    {COM1_BASE, IRQ4_VECTOR, IRQ4_MASK, &port_rings[0][0], &port_rings[0][1], nullptr, nullptr, nullptr, 0},
    {COM2_BASE, IRQ3_VECTOR, IRQ3_MASK, &port_rings[1][0], &port_rings[1][1], nullptr, nullptr, nullptr, 0},
    {COM3_BASE, IRQ4_VECTOR, IRQ4_MASK, &port_rings[2][0], &port_rings[2][1], nullptr, nullptr, nullptr, 0},
    {COM4_BASE, IRQ3_VECTOR, IRQ3_MASK, &port_rings[3][0], &port_rings[3][1], nullptr, nullptr, nullptr, 0},
};

port_entry* port_info(int16_t port)
{
    if (port < 1 || port > COM_PORTS) {
        ErrorLog(COM_BAD_PORT);
        return nullptr;
    }
    return &port_table[port - 1];
}
