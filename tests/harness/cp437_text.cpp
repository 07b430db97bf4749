// Code page 437 <-> UTF-8 for reading the screen and typing non-ASCII keys, over the platform's
// table.
#include <cstdint>
#include <string>

#include "harness/harness.h"
#include "platform/cp437.h"

namespace harness {

std::string cp437_to_utf8(uint8_t ch)
{
    return pc::utf8_of(pc::cp437_to_unicode(ch));
}

std::vector<char32_t> utf8_code_points(const std::string& text)
{
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        size_t j = i + 1;
        for (; j < text.size() && j <= i + extra; ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        points.push_back(cp);
        i = j;
    }
    return points;
}

int utf8_length(const std::string& text)
{
    return static_cast<int>(utf8_code_points(text).size());
}

std::string utf8_to_cp437(const std::string& text)
{
    std::string bytes;
    for (char32_t cp : utf8_code_points(text)) {
        uint8_t b = 0;
        // A NUL in the text is no key: byte 0 is only ever shown, as a blank.
        if (cp == 0 || !pc::unicode_to_cp437(cp, &b))
            b = '?';
        bytes += char(b);
    }
    return bytes;
}

}  // namespace harness
