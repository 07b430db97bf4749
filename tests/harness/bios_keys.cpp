#include "harness/bios_keys.h"

#include <cstring>
#include <initializer_list>

namespace harness {
namespace {

// The US keyboard rows: each character's scan code is its row's first scan plus its place.
struct key_row {
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
};
const key_row rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct named_key {
    uint8_t ch;
    uint8_t scan;
};
const named_key named[] = {
    {8, 0x0E}, {9, 0x0F}, {13, 0x1C}, {27, 0x01}, {32, 0x39},
};

uint8_t scan_of_char(uint8_t ch)
{
    for (const named_key& k : named)
        if (k.ch == ch)
            return k.scan;
    // Ctrl+letter gives the letter's control code on the letter's key.
    if (ch >= 1 && ch <= 26)
        ch = uint8_t('a' + ch - 1);
    for (const key_row& row : rows) {
        for (const char* set : {row.plain, row.shifted}) {
            const char* at = ch ? std::strchr(set, ch) : nullptr;
            if (at)
                return uint8_t(row.first_scan + (at - set));
        }
    }
    return 0;
}

}  // namespace

uint16_t bios_word_for_char(uint8_t ch)
{
    if (ch >= 128)
        return ch;
    return uint16_t(scan_of_char(ch) << 8 | ch);
}

uint16_t bios_word_for_key(int code)
{
    code &= 0xFF;
    if (code < 128)
        return bios_word_for_char(uint8_t(code));
    return uint16_t((code - 128) << 8);
}

}  // namespace harness
