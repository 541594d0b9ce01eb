/*
 * Turns one ranked candidate into a printable line: rank_line formats the numbers and language
 * code, then adds the alphabet, if there is one, and the start of the text as escaped by preview,
 * so that line ends in the text cannot split the line.
 */
#include "rank_line.hpp"

#include "utf8.hpp"

#include <cstdio>

namespace caesar {
namespace {

constexpr std::string_view hex = "0123456789abcdef";

// Besides control codes, this covers the marks that set text direction, which could reorder the
// rest of the line on a terminal.
bool hidden(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string preview(std::string_view decrypted)
{
    std::string out;
    std::size_t i = 0;
    while (i < decrypted.size() && i < preview_size) {
        const utf8::Decoded d = utf8::decode(decrypted.substr(i));
        if (d.size == 0) { // no UTF-8, or cut by the end of the text
            const auto b = static_cast<unsigned char>(decrypted[i++]);
            out += "\\x";
            out += hex[b >> 4U];
            out += hex[b & 0xFU];
            continue;
        }
        // The limit counts bytes of input, not of output: a 3-byte character at i = 58 would end
        // at 61, so it is left out whole.
        if (i + d.size > preview_size) {
            break;
        }
        const char32_t c = d.c;
        if (c == '\n' || c == '\r' || c == '\t' || c == '\\') {
            out += '\\';
            out += c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : '\\';
        } else if (hidden(c)) { // \xHH for ASCII, as ever; \uHHHH beyond
            out += c < 0x80 ? "\\x" : "\\u";
            for (const unsigned at : {12U, 8U, 4U, 0U}) {
                if (c < 0x80 && at > 4) {
                    continue;
                }
                out += hex[c >> at & 0xFU];
            }
        } else {
            out.append(decrypted.substr(i, d.size));
        }
        i += d.size;
    }
    return out;
}

std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted)
{
    // c.language must be set by now; a default Candidate holds null there.
    std::string line(32, '\0');
    const int n = std::snprintf(line.data(), line.size(), "%2d  %6.2f%%  %.2s  ", c.shift, 100 * c.chance,
                                c.language->code.data());
    line.resize(static_cast<std::size_t>(n));
    if (!alphabet.empty()) {
        line.append(alphabet).append("  ");
    }
    return line + preview(decrypted) + '\n';
}

} // namespace caesar
