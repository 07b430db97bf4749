// Code page 437, the PC's character set, as Unicode: every byte has its glyph (the control codes
// 1-31 and 127 included, as the text screen shows them; 0 shows as a space).
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The Unicode code point that shows byte ch.
char32_t cp437_to_unicode(uint8_t ch);
// The byte that shows code point cp; false when code page 437 has no such character.
bool unicode_to_cp437(char32_t cp, uint8_t* ch);
// Code point as UTF-8 (code points past U+10FFFF give nothing).
std::string utf8_of(char32_t cp);

}  // namespace pc
