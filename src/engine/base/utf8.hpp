// UTF-8, strictly: what the alphabets turn, what the ranking shows and
// what a Windows console is given are read and written by these alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace caesar::utf8 {

// A character at the start of some bytes: its code point and size; size 0
// when the bytes there are no valid UTF-8, and incomplete when they end
// inside what may still become a valid character.
struct Decoded {
    char32_t c = 0;
    std::size_t size = 0;
    bool incomplete = false;
};

inline bool continues(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF)
{
    return b >= lo && b <= hi;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
inline Decoded decode(std::string_view s)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        return {b0, 1};
    }
    std::size_t size = 0;
    char32_t c = 0;
    unsigned char lo = 0x80; // the second byte's bounds, narrower after some leads
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        size = 2;
        c = b0 & 0x1FU;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        size = 3;
        c = b0 & 0x0FU;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        size = 4;
        c = b0 & 0x07U;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < size; ++i) {
        if (i == s.size()) {
            return {0, 0, true};
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (i == 1 ? !continues(b, lo, hi) : !continues(b)) {
            return {};
        }
        c = c << 6U | (b & 0x3FU);
    }
    return {c, size};
}

inline void encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0U | c >> 6U);
        out += static_cast<char>(0x80U | (c & 0x3FU));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0U | c >> 12U);
        out += static_cast<char>(0x80U | (c >> 6U & 0x3FU));
        out += static_cast<char>(0x80U | (c & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | c >> 18U);
        out += static_cast<char>(0x80U | (c >> 12U & 0x3FU));
        out += static_cast<char>(0x80U | (c >> 6U & 0x3FU));
        out += static_cast<char>(0x80U | (c & 0x3FU));
    }
}

// Appends the whole characters at the start of in to out in UTF-16, as a
// Windows console takes text: a byte that starts no valid character
// becomes U+FFFD. Returns how many bytes it took: all of in, but for a
// character cut short at its end, which waits for the rest.
template <typename Char> std::size_t to_utf16(std::string_view in, std::basic_string<Char>& out)
{
    std::size_t i = 0;
    while (i < in.size()) {
        const Decoded d = decode(in.substr(i));
        if (d.incomplete) {
            return i;
        }
        const char32_t c = d.size == 0 ? 0xFFFD : d.c;
        if (c < 0x10000) {
            out += static_cast<Char>(c);
        } else {
            out += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10U));
            out += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FFU));
        }
        i += d.size == 0 ? 1 : d.size;
    }
    return i;
}

// UTF-8 given in pieces, turned into UTF-16 piece by piece: a character
// cut across two pieces is held back until it is whole.
template <typename Char> class ToUtf16 {
public:
    void add(std::string_view bytes, std::basic_string<Char>& out)
    {
        if (held_.empty()) {
            held_.assign(bytes.substr(to_utf16(bytes, out)));
            return;
        }
        held_.append(bytes);
        held_.erase(0, to_utf16(std::string_view(held_), out));
    }
    // At the end, a character still cut short shows as U+FFFD.
    void finish(std::basic_string<Char>& out)
    {
        if (!held_.empty()) {
            out += static_cast<Char>(0xFFFD);
            held_.clear();
        }
    }

private:
    std::string held_; // three bytes at most
};

} // namespace caesar::utf8
