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
// whole, never typed as text.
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
};

class KeyDecoder {
public:
    // Takes the next bytes from the terminal; appends what they complete to out.
    void feed(const char* bytes, size_t count, std::vector<InputEvent>& out);
    // True while bytes are held back waiting for the rest of a sequence (a lone ESC, say).
    bool pending() const { return !held_.empty(); }
    // The terminal went quiet: what is held back is taken as typed (ESC as the Esc key, a
    // truncated sequence dropped, bytes after a lone ESC decoded again).
    void flush(std::vector<InputEvent>& out);

private:
    // Decodes from the start of held_; returns the bytes used, 0 when more are needed.
    size_t decode_one(std::vector<InputEvent>& out, bool final);

    std::string held_;
    bool left_down_ = false;
};

}  // namespace pc
