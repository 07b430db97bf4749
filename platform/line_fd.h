// What the device and TCP lines share about their descriptor: the steady clock they time their
// retries by, the errors that only mean "not now", and a read that rests after finding nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/steady_time.h"

namespace pc {

// ms from now until at_ms on the steady clock; 0 once it has come.
int ms_until(int64_t at_ms);
// Errors that mean nothing more than "not now".
bool transient_error(int err);

// Reads what has arrived on a non-blocking descriptor (a tty or a socket) without calls that find
// nothing. The program's wait tells the reader what it saw of the descriptor: after "readable" the
// next read goes ahead; after "nothing", or a read that took less than it had room for (what had
// arrived is in), the descriptor is not asked again for a millisecond unless the wait says it is
// readable. A program that does not reach its wait for a while (a long send, say) still gets
// what arrives, a millisecond's worth at a time (a byte takes 87 us even at 115200 baud).
// While resting, the clock is asked only when time may have gone by: once the program has slept
// on the platform's clock (a long send waits for its transmitter so), and at every eighth look
// (a loop that polls the port without sleeping); the many looks of a pass straight after the
// drain cost nothing.
class RestingReader {
public:
    // The count of bytes read into buffer; 0 when nothing has arrived, or while resting; -1 when
    // the far side has gone: end of stream (a hang-up: with VMIN 1 an empty non-blocking read of a
    // tty is EAGAIN) or an error other than "not now" (EIO: the far side of a pty closed or a USB
    // adapter gone; a reset connection).
    long read(int fd, uint8_t* buffer, size_t size);
    // What the wait saw of the descriptor.
    void told(bool readable);

private:
    void rest();
    bool rest_over();

    bool ready_ = true;          // told readable, or not told anything since the last rest
    int64_t rest_until_us_ = 0;  // steady clock
    uint64_t naps_seen_ = 0;     // the program's sleeps (clock_naps) when the clock was last asked
    int looks_ = 0;              // looks while resting since the clock was last asked
};

}  // namespace pc
