// Code page 437, the PC's character set, as Unicode: every byte has its glyph (the control codes
// 1-31 and 127 included, as the text screen shows them; 0 shows as a space).
//
// Fixed screen texts can be written as they look: "┌──┐"_cp437 turns the UTF-8 literal into its
// code page 437 bytes when the program is compiled (a character the code page lacks does not
// compile), and the result lives as long as the program, so tables may hold it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// Bytes 0-31 and 127-255; 32-126 are ASCII.
inline constexpr char16_t CP437_LOW[32] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

inline constexpr char16_t CP437_HIGH[129] = {
    u'\u2302', u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5', u'\u00C9',
    u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', u'\u00FF', u'\u00D6',
    u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192', u'\u00E1', u'\u00ED', u'\u00F3',
    u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA', u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD',
    u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB', u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524',
    u'\u2561', u'\u2562', u'\u2556', u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C',
    u'\u255B', u'\u2510', u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E',
    u'\u255F', u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B', u'\u256A',
    u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580', u'\u03B1', u'\u00DF',
    u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4', u'\u03A6', u'\u0398', u'\u03A9',
    u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229', u'\u2261', u'\u00B1', u'\u2265', u'\u2264',
    u'\u2320', u'\u2321', u'\u00F7', u'\u2248', u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F',
    u'\u00B2', u'\u25A0', u'\u00A0'};

// The Unicode code point that shows byte ch.
constexpr char32_t cp437_to_unicode(uint8_t ch) {
    if (ch < 32) return CP437_LOW[ch];
    if (ch < 127) return ch;
    return CP437_HIGH[ch - 127];
}
// For a terminal whose locale cannot show the glyphs: the letter of the DEC line-drawing set
// (ncurses' ACS) that draws byte ch, 0 when the set has nothing for it. Double lines are drawn
// as single ones; the shades as the checkerboard.
char cp437_line_drawing(uint8_t ch);
// The printable ASCII character closest to byte ch (itself for 32-126).
char cp437_ascii(uint8_t ch);
// The byte that shows code point cp; false when code page 437 has no such character.
bool unicode_to_cp437(char32_t cp, uint8_t* ch);
// Code point as UTF-8 (code points past U+10FFFF give nothing).
std::string utf8_of(char32_t cp);

// The compile-time half of "..."_cp437.
template <size_t N>
struct utf8_literal {
    char text[N];
    consteval utf8_literal(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};
template <size_t N>
struct cp437_bytes {
    char text[N] = {};
};
template <size_t N>
consteval cp437_bytes<N> to_cp437(const utf8_literal<N>& in) {
    cp437_bytes<N> out;
    size_t o = 0;
    for (size_t i = 0; i + 1 < N;) {
        auto c = static_cast<unsigned char>(in.text[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in.text[i + k]) & 0x3F);
        i += size_t(extra) + 1;
        int byte = -1;
        if (cp >= 0x20 && cp < 0x7F) byte = int(cp);
        for (int b = 1; b < 256 && byte < 0; ++b)
            if ((b < 0x20 || b >= 0x7F) && cp437_to_unicode(uint8_t(b)) == cp) byte = b;
        if (byte < 0) throw "no code page 437 glyph for this character";
        out.text[o++] = char(byte);
    }
    return out;
}
template <utf8_literal S>
inline constexpr cp437_bytes<sizeof S.text> cp437_of = to_cp437(S);

}  // namespace pc

// "╔══╗"_cp437: the text's code page 437 bytes, zero-terminated, for the whole run.
template <pc::utf8_literal S>
constexpr const char* operator""_cp437() {
    return pc::cp437_of<S>.text;
}
