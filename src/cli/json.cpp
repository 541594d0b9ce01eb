#include "json.hpp"

#include "base/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace caesar::json {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

// Whether an ASCII byte stands in a JSON string as it is.
bool plain(unsigned char b)
{
    return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
}

void escape_ascii(unsigned char b, std::string& out)
{
    switch (b) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (b < 0x20) {
        std::array<char, 8> code{};
        static_cast<void>(std::snprintf(code.data(), code.size(), "\\u%04x", b));
        out += code.data();
        return;
    }
    out += static_cast<char>(b);
}

// Escapes s into out, up to a character cut by its end unless final;
// returns the bytes taken. Counts the bytes replaced.
std::size_t escape(std::string_view s, bool final, std::string& out, std::size_t& replaced)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (plain(b)) {
            const auto* const end =
                std::find_if(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                             [](char x) { return !plain(static_cast<unsigned char>(x)); });
            const auto n = static_cast<std::size_t>(end - s.begin()) - i;
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        if (b < 0x80) {
            escape_ascii(b, out);
            ++i;
            continue;
        }
        const utf8::Decoded d = utf8::decode(s.substr(i));
        if (d.incomplete && !final) {
            return i;
        }
        if (d.size == 0 || d.incomplete) {
            out += replacement;
            ++replaced;
            ++i;
            continue;
        }
        out.append(s.substr(i, d.size));
        i += d.size;
    }
    return i;
}

} // namespace

void String::add(std::string_view bytes, std::string& out)
{
    if (!held_.empty()) {
        // The cut character and what may complete it: at most three more bytes.
        const std::size_t old = held_.size();
        held_.append(bytes.substr(0, 3));
        const std::size_t taken = escape(held_, false, out, replaced_);
        if (taken < old) { // still cut short: the piece was tiny
            held_.erase(0, taken);
            return;
        }
        bytes.remove_prefix(taken - old);
        held_.clear();
    }
    const std::size_t taken = escape(bytes, false, out, replaced_);
    held_.assign(bytes.substr(taken));
}

void String::finish(std::string& out)
{
    escape(held_, true, out, replaced_);
    held_.clear();
}

std::string quoted(std::string_view bytes)
{
    std::string out = "\"";
    String s;
    s.add(bytes, out);
    s.finish(out);
    return out + '"';
}

std::string number(double chance)
{
    std::array<char, 16> text{};
    static_cast<void>(std::snprintf(text.data(), text.size(), "%.4f", chance));
    return text.data();
}

} // namespace caesar::json
