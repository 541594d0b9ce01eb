#include "guess/preview.hpp"

#include "base/utf8.hpp"

#include <algorithm>

namespace caesar {
namespace {

constexpr std::string_view hex = "0123456789abcdef";

bool hidden(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Appends prefix and the last digits hex digits of c.
void append_hex(std::string& out, std::string_view prefix, char32_t c, unsigned digits)
{
    out += prefix;
    for (unsigned at = digits * 4; at != 0; at -= 4) {
        out += hex[c >> (at - 4) & 0xFU];
    }
}

// Appends the character c, whose bytes are these, as a line shows it.
void append_shown(std::string& out, char32_t c, std::string_view bytes)
{
    switch (c) {
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\\':
        out += "\\\\";
        break;
    default:
        if (!hidden(c)) {
            out.append(bytes);
        } else if (c < 0x80) { // \xHH for ASCII, as ever; \uHHHH beyond
            append_hex(out, "\\x", c, 2);
        } else {
            append_hex(out, "\\u", c, 4);
        }
    }
}

} // namespace

std::string preview(std::string_view decrypted)
{
    std::string out;
    std::size_t i = 0;
    while (i < decrypted.size() && i < preview_size) {
        const utf8::Decoded d = utf8::decode(decrypted.substr(i));
        if (d.size == 0) { // no UTF-8, or cut by the end of the text
            append_hex(out, "\\x", static_cast<unsigned char>(decrypted[i++]), 2);
            continue;
        }
        if (i + d.size > preview_size) {
            break;
        }
        append_shown(out, d.c, decrypted.substr(i, d.size));
        i += d.size;
    }
    return out;
}

void Head::keep(const char* bytes, std::size_t size)
{
    text_.append(bytes, std::min(size, most - std::min(most, text_.size())));
}

std::string preview(const Cipher& cipher, int shift, std::string_view head)
{
    std::string decrypted;
    decrypt(cipher, shift, head, decrypted);
    return preview(decrypted);
}

} // namespace caesar
