#include "alphabet/alphabet.hpp"

#include "base/utf8.hpp"

#include <algorithm>
#include <array>

namespace caesar {
namespace {

using utf8::decode;
using utf8::Decoded;
using utf8::encode;

std::string shown(char32_t c)
{
    std::string out = "'";
    encode(c, out);
    return out + "'";
}

// The ASCII classes that a SET may name.
bool class_range(std::string_view name, char32_t& first, char32_t& last)
{
    if (name == "lower") {
        first = 'a', last = 'z';
    } else if (name == "upper") {
        first = 'A', last = 'Z';
    } else if (name == "digit") {
        first = '0', last = '9';
    } else if (name == "graph") {
        first = '!', last = '~';
    } else {
        return false;
    }
    return true;
}

constexpr std::array<NamedScript, 6> scripts = {{
    {"[:ru:]", "ru", U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
    {"[:ru32:]", "ru", U"абвгдежзийклмнопрстуфхцчшщъыьэюя", U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"}, // without ё
    {"[:uk:]", "uk", U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", U"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ"},
    {"[:el:]", "el", U"αβγδεζηθικλμνξοπρστυφχψω", U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"}, // no final ς, no accents
    {"[:bg:]", "bg", U"абвгдежзийклмнопрстуфхцчшщъьюя", U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЬЮЯ"},
    {"[:sr:]", "sr", U"абвгдђежзијклљмнњопрстћуфхцчџш", U"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ"},
}};

// One character of a SET, escapes read, at s (not empty): false, with the
// error set, if there is none.
bool set_char(std::string_view s, char32_t& c, std::size_t& size, std::string& error)
{
    if (s[0] == '\\') {
        if (s.size() >= 2 && (s[1] == '\\' || s[1] == '-')) {
            c = static_cast<unsigned char>(s[1]);
            size = 2;
            return true;
        }
        error = R"(a backslash escapes only \ and -: write \\ for a backslash)";
        return false;
    }
    const Decoded d = decode(s);
    if (d.size == 0) {
        error = "not valid UTF-8";
        return false;
    }
    c = d.c;
    size = d.size;
    return true;
}

// Appends the characters of a class at the start of s, such as [:digit:],
// to chars; returns how many bytes it took, 0 if s starts with none. end
// is where the first ":]" of s stands, or npos.
std::size_t take_class(std::string_view s, std::size_t end, Alphabet& chars, std::string& error)
{
    if (!s.starts_with("[:") || end == std::string_view::npos) {
        return 0;
    }
    char32_t first = 0;
    char32_t last = 0;
    if (!class_range(s.substr(2, end - 2), first, last)) {
        const std::string name(s.substr(0, end + 2));
        if (std::any_of(scripts.begin(), scripts.end(),
                        [&](const NamedScript& x) { return x.name == name; })) {
            error.append("'").append(name).append(
                "' names a script's small and capital letters: give it alone, as -a '");
            error.append(name).append("'");
        } else {
            error.append("unknown class '").append(name).append("': the classes are [:lower:], [:upper:], ");
            error.append("[:digit:] and [:graph:], and the scripts [:ru:], [:ru32:], [:uk:], [:el:], [:bg:] "
                         "and [:sr:]");
        }
        return 0;
    }
    for (char32_t c = first; c <= last; ++c) {
        chars.push_back(c);
    }
    return end + 2;
}

// Appends the character, or the range x-y, at the start of s (not empty)
// to chars; returns how many bytes it took, 0 on an error.
std::size_t take_chars(std::string_view s, Alphabet& chars, std::string& error)
{
    char32_t first = 0;
    std::size_t size = 0;
    if (!set_char(s, first, size, error)) {
        return 0;
    }
    // x-y is a range; a '-' first or last stands for itself.
    if (size + 1 >= s.size() || s[size] != '-') {
        chars.push_back(first);
        return size;
    }
    char32_t last = 0;
    std::size_t last_size = 0;
    if (!set_char(s.substr(size + 1), last, last_size, error)) {
        return 0;
    }
    if (last < first) {
        error = "backwards range '" + std::string(s.substr(0, size + 1 + last_size)) +
                "': write the first character first";
        return 0;
    }
    for (char32_t c = first; c <= last; ++c) {
        if (c < 0xD800 || c > 0xDFFF) { // the surrogates are no characters, and no UTF-8 writes them
            chars.push_back(c);
        }
    }
    return size + 1 + last_size;
}

// What is wrong with an alphabet as a whole, or empty.
std::string fault(const Alphabet& chars)
{
    if (chars.empty()) {
        return "empty: an alphabet needs two characters at least";
    }
    if (chars.size() == 1) {
        return "one character: an alphabet needs two at least";
    }
    Alphabet sorted = chars;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    return twice == sorted.end() ? "" : shown(*twice) + " appears twice: each character may stand once";
}

} // namespace

ParsedSet parse_set(std::string_view set)
{
    ParsedSet p;
    // The next ":]", found again only once passed: a search from each
    // character would take time that grows as the square of a long SET.
    std::size_t close = set.find(":]");
    for (std::size_t i = 0; i < set.size();) {
        if (close != std::string_view::npos && close < i) {
            close = set.find(":]", i);
        }
        std::size_t taken =
            take_class(set.substr(i), close == std::string_view::npos ? close : close - i, p.chars, p.error);
        if (taken == 0 && p.error.empty()) {
            taken = take_chars(set.substr(i), p.chars, p.error);
        }
        if (!p.error.empty()) {
            return p;
        }
        i += taken;
    }
    p.error = fault(p.chars);
    return p;
}

std::span<const NamedScript> named_scripts()
{
    return scripts;
}

ParsedAlphabets parse_alphabets(std::string_view set)
{
    ParsedAlphabets p;
    const auto* const script =
        std::find_if(scripts.begin(), scripts.end(), [&](const NamedScript& x) { return x.name == set; });
    if (script != scripts.end()) {
        p.alphabets = {{script->small.begin(), script->small.end()},
                       {script->capital.begin(), script->capital.end()}};
        return p;
    }
    ParsedSet one = parse_set(set);
    p.error = std::move(one.error);
    if (p.error.empty()) {
        p.alphabets.push_back(std::move(one.chars));
    }
    return p;
}

std::string overlap(std::span<const Alphabet> alphabets)
{
    Alphabet all;
    for (const Alphabet& a : alphabets) {
        all.insert(all.end(), a.begin(), a.end());
    }
    std::sort(all.begin(), all.end());
    const auto twice = std::adjacent_find(all.begin(), all.end());
    if (twice == all.end()) {
        return {};
    }
    return shown(*twice) + " is in two alphabets: a character may turn in one only";
}

} // namespace caesar
