/*
 * Converts single characters between code page 437, Unicode, UTF-8 and the plainer sets a limited
 * terminal can show. The line-drawing lookup and the reverse lookup both go through
 * cp437_to_unicode, so the header's tables decide what each byte means; the ASCII fallback has its
 * own strings, indexed by byte. The only state is the reverse table, built at the first reverse
 * lookup and constant afterwards.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pc {
namespace {

using Reverse = std::array<std::pair<char32_t, uint8_t>, 256>;

Reverse build_reverse() {
    Reverse r{};
    for (int i = 0; i < 256; ++i) r[size_t(i)] = {cp437_to_unicode(uint8_t(i)), uint8_t(i)};
    r[0] = {U'\0', 0};  // byte 0 is shown as a space but is not what a typed space means
    // Pairs order by code point first, which the binary search in unicode_to_cp437 relies on.
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace

char cp437_line_drawing(uint8_t ch) {
    switch (cp437_to_unicode(ch)) {
    case U'─': case U'═': return 'q';
    case U'│': case U'║': return 'x';
    case U'┌': case U'╔': case U'╒': case U'╓': return 'l';
    case U'┐': case U'╗': case U'╕': case U'╖': return 'k';
    case U'└': case U'╚': case U'╘': case U'╙': return 'm';
    case U'┘': case U'╝': case U'╛': case U'╜': return 'j';
    case U'├': case U'╠': case U'╞': case U'╟': return 't';
    case U'┤': case U'╣': case U'╡': case U'╢': return 'u';
    case U'┬': case U'╦': case U'╤': case U'╥': return 'w';
    case U'┴': case U'╩': case U'╧': case U'╨': return 'v';
    case U'┼': case U'╬': case U'╪': case U'╫': return 'n';
    case U'░': case U'▒': case U'▓': return 'a';
    // The digit, not a zero value: callers can still tell it from the default's 0.
    case U'█': return '0';
    case U'♦': return '`';
    case U'°': return 'f';
    case U'±': return 'g';
    case U'·': case U'∙': case U'•': return '~';
    case U'≤': return 'y';
    case U'≥': return 'z';
    case U'π': return '{';
    case U'£': return '}';
    case U'←': return ',';
    case U'→': return '+';
    case U'↓': return '.';
    case U'↑': return '-';
    default: return 0;
    }
}

char cp437_ascii(uint8_t ch) {
    // Bytes 0-31, then 127-255; a letter for a letter, a look-alike for a symbol.
    static const char low[] = " oo****.#o#*****><|!PS-|^v><L-^v";
    static const char high[] =
        "^CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"
        "###|++++++|+++++++++-++++++++=+++++++++++++#_||-"
        "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
    // 32 and 129 characters plus the terminating zero, so every byte has an entry: 130 (é) reads
    // high[3], 'e'.
    static_assert(sizeof low == 33 && sizeof high == 130);
    if (ch < 32) return low[ch];
    if (ch < 127) return char(ch);
    return high[ch - 127];
}

bool unicode_to_cp437(char32_t cp, uint8_t* ch) {
    static const Reverse reverse = build_reverse();
    // Byte 0 is the lowest second member, so the search stops at the first entry for cp, if there
    // is one.
    auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{cp, 0});
    // *ch stays untouched on failure.
    if (it == reverse.end() || it->first != cp) return false;
    *ch = it->second;
    return true;
}

std::string utf8_of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2500 (─) takes this branch and becomes E2 94 80.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace pc
