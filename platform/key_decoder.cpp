// Terminal input bytes to BIOS key words and mouse reports. The scan codes are those of a US PC
// keyboard as BIOS interrupt 16h function 0 reports them (extended keys with character 0).
#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace pc {
namespace {

constexpr char ESC = 0x1B;
// A sequence longer than this without its final byte is garbage; drop it.
constexpr size_t LONGEST_SEQUENCE = 48;

uint16_t word(int scan, int ch) { return uint16_t(((scan & 0xFF) << 8) | (ch & 0xFF)); }

// Scan codes of the typing keys, unshifted and shifted, in scan code order from 0x02.
constexpr const char* PLAIN_KEYS = "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
constexpr const char* SHIFT_KEYS = "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
constexpr int TYPING_KEYS = 0x35 - 0x02 + 1;

int scan_of_char(uint8_t ch) {
    if (ch == ' ') return 0x39;
    if (ch == 27) return 0x01;
    for (int i = 0; i < TYPING_KEYS; ++i)
        if (PLAIN_KEYS[i] == char(ch) || SHIFT_KEYS[i] == char(ch)) return 0x02 + i;
    return 0;
}

// An ASCII character (or control code) as the key that types it.
uint16_t char_word(uint8_t ch) {
    switch (ch) {
    case '\r':
    case '\n': return word(0x1C, '\r');
    case '\t': return word(0x0F, '\t');
    case 0x08:
    case 0x7F: return word(0x0E, 0x08);
    case 0x00: return word(0x03, 0);   // Ctrl+2 (Ctrl+Space on most terminals)
    case 0x1C: return word(0x2B, ch);  // Ctrl+Backslash
    case 0x1D: return word(0x1B, ch);  // Ctrl+]
    case 0x1E: return word(0x07, ch);  // Ctrl+^
    case 0x1F: return word(0x0C, ch);  // Ctrl+_
    default: break;
    }
    if (ch >= 1 && ch <= 26) return word(scan_of_char(uint8_t('a' + ch - 1)), ch);  // Ctrl+letter
    return word(scan_of_char(ch), ch);
}

// The extended keys: scan codes alone, with Shift, with Ctrl and with Alt.
struct Extended {
    uint8_t plain, shift, ctrl, alt;
};
enum ExtendedKey { UP, DOWN, RIGHT, LEFT, HOME, END, INS, DEL, PGUP, PGDN, F1 };
constexpr Extended EXTENDED[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x3B, 0x54, 0x5E, 0x68},  // F1 .. F10 follow in steps of one
};
constexpr Extended F11_KEY = {0x85, 0x87, 0x89, 0x8B};
constexpr Extended F12_KEY = {0x86, 0x88, 0x8A, 0x8C};

// modifiers: xterm's parameter minus one (bit 0 Shift, bit 1 Alt, bit 2 Ctrl).
uint16_t extended_word(const Extended& k, int modifiers) {
    if (modifiers & 4) return word(k.ctrl, 0);
    if (modifiers & 2) return word(k.alt, 0);
    if (modifiers & 1) return word(k.shift, 0);
    return word(k.plain, 0);
}

// Function key n (1-12).
uint16_t function_word(int n, int modifiers) {
    if (n == 11) return extended_word(F11_KEY, modifiers);
    if (n == 12) return extended_word(F12_KEY, modifiers);
    Extended f = EXTENDED[F1];
    f.plain = uint8_t(f.plain + n - 1);
    f.shift = uint8_t(f.shift + n - 1);
    f.ctrl = uint8_t(f.ctrl + n - 1);
    f.alt = uint8_t(f.alt + n - 1);
    return extended_word(f, modifiers);
}

// The key of a final letter shared by CSI and SS3 (A B C D H F P Q R S); 0 when none.
uint16_t letter_word(char final, int modifiers) {
    switch (final) {
    case 'A': return extended_word(EXTENDED[UP], modifiers);
    case 'B': return extended_word(EXTENDED[DOWN], modifiers);
    case 'C': return extended_word(EXTENDED[RIGHT], modifiers);
    case 'D': return extended_word(EXTENDED[LEFT], modifiers);
    case 'H': return extended_word(EXTENDED[HOME], modifiers);
    case 'F': return extended_word(EXTENDED[END], modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return function_word(final - 'P' + 1, modifiers);
    default: return 0;
    }
}

// The key of ESC [ n ~ (vt220 style); 0 when none.
uint16_t tilde_word(int n, int modifiers) {
    switch (n) {
    case 1:
    case 7: return extended_word(EXTENDED[HOME], modifiers);
    case 2: return extended_word(EXTENDED[INS], modifiers);
    case 3: return extended_word(EXTENDED[DEL], modifiers);
    case 4:
    case 8: return extended_word(EXTENDED[END], modifiers);
    case 5: return extended_word(EXTENDED[PGUP], modifiers);
    case 6: return extended_word(EXTENDED[PGDN], modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function_word(n - 10, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function_word(n - 11, modifiers);
    case 23:
    case 24: return function_word(n - 12, modifiers);
    default: return 0;
    }
}

// The application keypad (ESC O letter) keys that are characters; 0 when none.
uint16_t keypad_word(char final) {
    static constexpr struct {
        char final;
        uint16_t word;
    } KEYPAD[] = {
        {'M', 0x1C0D}, {'j', 0x372A}, {'k', 0x4E2B}, {'m', 0x4A2D}, {'n', 0x532E}, {'o', 0x352F},
        {'X', 0x0D3D}, {'p', 0x5230}, {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34},
        {'u', 0x4C35}, {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838}, {'y', 0x4939},
    };
    for (const auto& k : KEYPAD)
        if (k.final == final) return k.word;
    return 0;
}

bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

// Parameters of a CSI or SS3 body: numbers separated by ';' (missing ones are 0).
std::vector<int> parameters(const std::string& body) {
    std::vector<int> out(1, 0);
    for (char c : body) {
        if (c == ';') {
            out.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (out.back() < 100000) out.back() = out.back() * 10 + (c - '0');
        }
    }
    return out;
}

int modifiers_of(const std::vector<int>& p) { return p.size() >= 2 && p[1] >= 1 ? p[1] - 1 : 0; }

}  // namespace

size_t KeyDecoder::discard_tail(const char* bytes, size_t count) {
    size_t used = 0;
    for (; used < count && (raw_tail_ > 0 || in_tail_); ++used) {
        uint8_t b = uint8_t(bytes[used]);
        if (raw_tail_ > 0) {
            // An X10 report's payload bytes are 32 or more: an ESC or a control byte is no part
            // of it but a report or key of its own.
            if (b < 0x20) {
                raw_tail_ = 0;
                break;
            }
            --raw_tail_;
            continue;
        }
        if (b < 0x20 || b > 0x7E) {
            in_tail_ = false;  // no part of a sequence: a key typed after it
            break;
        }
        if (b >= 0x40) {  // the final byte, or after a bare ESC [ the M of an X10 report
            in_tail_ = false;
            if (b == 'M' && tail_after_csi_) raw_tail_ = 3;
        }
        tail_after_csi_ = false;
    }
    return used;
}

void KeyDecoder::feed(const char* bytes, size_t count, std::vector<InputEvent>& out) {
    // A mouse report split right after its ESC: the ESC has gone as the Esc key, but nobody
    // types "[<" after Esc, so the rest is a report's tail.
    if (esc_timed_out_ && held_.empty() && count >= 2 && bytes[0] == '[' && bytes[1] == '<') {
        in_tail_ = true;
        bytes += 2;
        count -= 2;
    }
    esc_timed_out_ = false;
    size_t skipped = discard_tail(bytes, count);
    held_.append(bytes + skipped, count - skipped);
    while (!held_.empty()) {
        size_t used = decode_one(out, false);
        if (used == 0) break;
        held_.erase(0, used);
    }
}

void KeyDecoder::flush(std::vector<InputEvent>& out) {
    while (!held_.empty()) {
        size_t used = decode_one(out, true);
        held_.erase(0, used ? used : held_.size());
    }
}

size_t KeyDecoder::decode_one(std::vector<InputEvent>& out, bool final) {
    auto key = [&](uint16_t w) { out.push_back(InputEvent{InputEvent::KEY, w, 0, 0, false}); };
    auto mouse = [&](int col, int row, bool left_said) {
        int x = col > 1 ? (col - 1) * 8 : 0, y = row > 1 ? (row - 1) * 8 : 0;
        out.push_back(InputEvent{InputEvent::MOUSE, 0, x, y, left_down_, left_said});
    };
    // A sequence cut short: wait for the rest. Once the terminal is quiet a lone ESC is the Esc
    // key; anything longer was a sequence, dropped whole with the tail that may follow.
    auto incomplete = [&]() -> size_t {
        if (!final) return 0;
        if (held_.size() == 1) {
            key(word(0x01, 27));
            esc_timed_out_ = true;
            return 1;
        }
        if (held_.size() >= 3 && held_[1] == '[' && held_[2] == 'M')
            raw_tail_ = int(6 - held_.size());
        else
            in_tail_ = true;
        tail_after_csi_ = held_ == "\033[";
        return held_.size();
    };
    const std::string& h = held_;
    uint8_t first = uint8_t(h[0]);

    if (first == uint8_t(ESC)) {
        if (h.size() == 1) return incomplete();
        char kind = h[1];
        if (kind != '[' && kind != 'O') {
            key(word(0x01, 27));  // Esc, then the next byte on its own
            return 1;
        }
        // CSI: ESC [ params intermediates final; SS3: ESC O [digits] final.
        size_t i = 2;
        if (kind == '[' && h.size() > 2 && h[2] == 'M') {  // X10 mouse: three bytes follow
            // Payload bytes are 32 or more; at an ESC or a control byte the report was cut short:
            // drop what came of it and decode afresh from that byte.
            for (size_t k = 3; k < h.size() && k < 6; ++k)
                if (uint8_t(h[k]) < 0x20) return k;
            if (h.size() < 6) return incomplete();
            int b = uint8_t(h[3]) - 32, col = uint8_t(h[4]) - 32, row = uint8_t(h[5]) - 32;
            // A motion with the left held (any-motion mode) tells of a press already made.
            bool said = !(b & 64) && ((b & 3) == 3 || ((b & 3) == 0 && !(b & 32)));
            if (!(b & 64) && ((b & 3) == 3 || (b & 3) == 0)) left_down_ = (b & 3) == 0;
            mouse(col, row, said);
            return 6;
        }
        while (i < h.size() && !is_final(h[i])) ++i;
        if (kind == '[' && i == 2 && i < h.size() && h[i] == '[') {  // Linux console ESC [ [ A
            if (h.size() < 4) return incomplete();
            if (h[3] >= 'A' && h[3] <= 'E') key(function_word(h[3] - 'A' + 1, 0));
            return 4;
        }
        if (i >= h.size()) {
            if (h.size() > LONGEST_SEQUENCE) return h.size();  // line noise
            return incomplete();
        }
        char fin = h[i];
        std::string body = h.substr(2, i - 2);
        size_t used = i + 1;
        std::vector<int> p = parameters(body);
        int mods = modifiers_of(p);
        if (kind == 'O') {
            // Some terminals put the modifier straight after ESC O ("ESC O 5 P").
            if (!body.empty() && p.size() == 1 && p[0] >= 1) mods = p[0] - 1;
            uint16_t w = letter_word(fin, mods);
            if (!w) w = keypad_word(fin);
            if (w) key(w);
            return used;
        }
        if (!body.empty() && body[0] == '<' && (fin == 'M' || fin == 'm')) {  // SGR mouse
            std::vector<int> m = parameters(body.substr(1));
            if (m.size() < 3) return used;
            int b = m[0];
            bool said = false;
            if (!(b & 64)) {
                if (b & 32) {  // motion: the low bits say which button is held
                    // The left held tells of a press already made, no new one: the driver
                    // keeps the button as it has it (up, once its bound ended the press).
                    said = (b & 3) == 3;
                    if ((b & 3) == 0 || (b & 3) == 3) left_down_ = (b & 3) == 0;
                } else if ((b & 3) == 0) {
                    said = true;
                    left_down_ = fin == 'M';
                }
            }
            mouse(m[1], m[2], said);
            return used;
        }
        if (!body.empty() && (body[0] < '0' || body[0] > ';')) return used;  // private replies
        uint16_t w = 0;
        switch (fin) {
        case '~': w = tilde_word(p[0], mods); break;
        case '^': w = tilde_word(p[0], 4); break;  // rxvt: Ctrl
        case '$': w = tilde_word(p[0], 1); break;  // rxvt: Shift
        case '@': w = tilde_word(p[0], 5); break;  // rxvt: Ctrl+Shift
        case 'Z': w = word(0x0F, 0); break;        // Shift+Tab
        default: w = letter_word(fin, mods); break;
        }
        if (w) key(w);
        return used;
    }

    if (first < 0x80) {
        key(char_word(first));
        return 1;
    }
    // UTF-8: the code point as its code page 437 byte when there is one.
    size_t need = first >= 0xF0 && first <= 0xF4  ? 4
                  : first >= 0xE0                 ? 3
                  : first >= 0xC2 && first < 0xE0 ? 2
                                                  : 0;
    if (need == 0 || first > 0xF4) return 1;  // a stray byte
    for (size_t k = 1; k < need && k < h.size(); ++k)
        if ((uint8_t(h[k]) & 0xC0) != 0x80) return 1;  // broken sequence: drop its lead byte
    if (h.size() < need) return final ? h.size() : 0;
    char32_t cp = first & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < need; ++k) cp = (cp << 6) | (uint8_t(h[k]) & 0x3F);
    uint8_t ch;
    if (cp >= 0x80 && unicode_to_cp437(cp, &ch)) key(word(0, ch));
    return need;
}

}  // namespace pc
