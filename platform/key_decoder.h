// The terminal's input bytes as a PC would see them. A terminal sends plain characters as
// themselves (non-ASCII ones as UTF-8), and special keys and mouse reports as escape sequences;
// the decoder turns that byte stream into BIOS key words (scan code << 8 | character) and mouse
// reports in pixels. It knows the normal (CSI, ESC [) and the application-keypad (SS3, ESC O)
// forms of every key, xterm's modifier parameters (ESC [ 5 ; 5 ~ is Ctrl+PgUp), the SGR mouse
// reports (ESC [ < b ; col ; row M/m) and the older X10 ones (ESC [ M b col row).
//
// A lone ESC is ambiguous: it is the Esc key only when nothing follows it soon. The decoder holds
// it back until flush() is called, which the presenter does once the terminal has been quiet for
// 50 ms (room for a sequence split across packets). Sequences it does not know are swallowed
// whole, never typed as text. A sequence cut short by the quiet (a slow link splits a mouse report
// anywhere) is dropped whole too, and the rest of it, when it does come, is discarded up to its
// final byte: a tail such as "7;10M" is never typed. A report split right after its ESC costs an
// Esc key (nothing tells it from one), but its "[<..." tail is not typed either. An X10 report's
// three payload bytes are 32 or more: an ESC or a control byte where one is due ends the broken
// report, and decoding starts afresh at that byte (the next report is not eaten as its payload).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct InputEvent {
    enum Kind { KEY, MOUSE } kind;
    uint16_t key;    // KEY: the BIOS word
    int x, y;        // MOUSE: pixels, (col - 1) * 8 and (row - 1) * 8
    bool left_down;  // MOUSE: the left button after this report
    // MOUSE: false for a report that makes no press or release of the left button (the wheel,
    // another button, a motion with the left held): left_down is then only what the decoder last
    // heard, and the driver keeps the button as it has it.
    bool left_said = true;
};

class KeyDecoder {
public:
    // Takes the next bytes from the terminal; appends what they complete to out.
    void feed(const char* bytes, size_t count, std::vector<InputEvent>& out);
    // True while bytes are held back waiting for the rest of a sequence (a lone ESC, say).
    bool pending() const { return !held_.empty(); }
    // The terminal went quiet: what is held back is taken as typed (a lone ESC as the Esc key, a
    // truncated sequence dropped along with the rest of it that may still come).
    void flush(std::vector<InputEvent>& out);

private:
    // Decodes from the start of held_; returns the bytes used, 0 when more are needed.
    size_t decode_one(std::vector<InputEvent>& out, bool final);

    // Takes what is left of a sequence dropped by flush; returns the bytes used.
    size_t discard_tail(const char* bytes, size_t count);

    std::string held_;
    bool left_down_ = false;
    bool in_tail_ = false;         // discarding a dropped CSI or SS3 sequence up to its final byte
    bool tail_after_csi_ = false;  // only ESC [ was dropped: an M next starts an X10 report
    int raw_tail_ = 0;             // bytes of a dropped X10 mouse report still to come
    bool esc_timed_out_ = false;   // the last thing decoded was a lone ESC taken at a quiet
};

}  // namespace pc
