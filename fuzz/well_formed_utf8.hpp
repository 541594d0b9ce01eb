// UTF-8 as the fuzz targets' references read and write it: written from
// the standard's table of well-formed sequences, apart from the engine's
// own decoder, so that a fault there cannot hide in both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace well_formed {

// A character at the start of some bytes: its code point and length, or
// length 0 where the bytes are none.
struct Char {
    char32_t c = 0;
    std::size_t size = 0;
};

inline Char read_char(std::string_view s)
{
    const auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0x100U; };
    const auto in = [](unsigned x, unsigned lo, unsigned hi) { return x >= lo && x <= hi; };
    const unsigned b = at(0);
    std::size_t n = 0;
    if (b < 0x80) {
        return {b, 1};
    }
    const unsigned lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    if (in(b, 0xC2, 0xDF) && in(at(1), 0x80, 0xBF)) {
        n = 2;
    } else if (in(b, 0xE0, 0xEF) && in(at(1), lo, hi) && in(at(2), 0x80, 0xBF)) {
        n = 3;
    } else if (in(b, 0xF0, 0xF4) && in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF)) {
        n = 4;
    } else {
        return {};
    }
    char32_t c = b & (0xFFU >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        c = c << 6U | (at(k) & 0x3FU);
    }
    return {c, n};
}

inline std::string bytes_of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

} // namespace well_formed
