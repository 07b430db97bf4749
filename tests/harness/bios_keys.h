// BIOS key words for scripted keys: what the keyboard service would hold after a key press.
#pragma once
#include <cstdint>

namespace harness {

// The word for a read_key code: codes below 128 are typed characters (with the scan code of
// their key on a US keyboard), codes of 128 and up are extended keys (scan = code - 128,
// character 0). Ctrl+PgUp's code 4 is the same as Ctrl+D and is sent as that.
uint16_t bios_word_for_key(int code);
// The word for a typed character byte (code page 437); bytes of 128 and up come as the
// character with scan 0, as from the numeric-pad Alt entry.
uint16_t bios_word_for_char(uint8_t ch);

}  // namespace harness
