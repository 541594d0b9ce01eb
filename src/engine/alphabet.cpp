#include "alphabet.hpp"

#include "utf8.hpp"

#include <algorithm>

namespace caesar {
namespace {

using utf8::decode;
using utf8::Decoded;
using utf8::encode;

// Appends the image of the character c, whose bytes are these: the
// character it moves to, or the bytes as they are.
void turn(const std::vector<std::pair<char32_t, char32_t>>& moves, char32_t c, std::string_view bytes,
          std::string& out)
{
    const auto at = std::lower_bound(moves.begin(), moves.end(), std::pair<char32_t, char32_t>{c, 0});
    if (at != moves.end() && at->first == c) {
        encode(at->second, out);
    } else {
        out.append(bytes);
    }
}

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
// to chars; returns how many bytes it took, 0 if s starts with none.
std::size_t take_class(std::string_view s, Alphabet& chars, std::string& error)
{
    const std::size_t end = s.find(":]");
    if (!s.starts_with("[:") || end == std::string_view::npos) {
        return 0;
    }
    char32_t first = 0;
    char32_t last = 0;
    if (!class_range(s.substr(2, end - 2), first, last)) {
        error = "unknown class '" + std::string(s.substr(0, end + 2)) +
                "': the classes are [:lower:], [:upper:], [:digit:] and [:graph:]";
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
        chars.push_back(c);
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
    for (std::size_t i = 0; i < set.size();) {
        std::size_t taken = take_class(set.substr(i), p.chars, p.error);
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

Rotor::Rotor(std::span<const Alphabet> alphabets, std::span<const int> rotations)
{
    for (std::size_t b = 0; b < ascii_.size(); ++b) {
        ascii_[b] = static_cast<unsigned char>(b);
    }
    bool all_runs = true;
    for (std::size_t i = 0; i < alphabets.size(); ++i) {
        const Alphabet& a = alphabets[i];
        const bool run =
            a.back() < 0x80 && a.back() - a.front() + 1 == a.size() && std::is_sorted(a.begin(), a.end());
        if (run) {
            runs_.push_back({static_cast<unsigned char>(a.front()), static_cast<unsigned char>(a.size()),
                             static_cast<unsigned char>(rotations[i])});
        }
        all_runs = all_runs && run;
        for (std::size_t j = 0; j < a.size(); ++j) {
            const char32_t from = a[j];
            const char32_t to = a[(j + static_cast<std::size_t>(rotations[i])) % a.size()];
            if (from < 0x80 && to < 0x80) {
                ascii_[from] = static_cast<unsigned char>(to);
            } else {
                moves_.emplace_back(from, to);
                if (from < 0x80) {
                    widens_[from] = true;
                }
            }
        }
    }
    std::sort(moves_.begin(), moves_.end());
    if (!all_runs) {
        runs_.clear();
    }
}

namespace {

// Where the processor has wider vectors than every x86-64 has, the runs'
// loop uses them, chosen when the program starts (on Linux).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define CAESAR_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define CAESAR_WIDE_VECTORS
#endif

// Turns bytes by up to N runs at once, each branch-free on 8-bit values,
// as the letters' own shift is: one pass over the bytes however many runs
// there are (the letters and the digits are three). The runs are
// disjoint, so at most one of them moves a byte.
template <std::size_t N, typename Run>
CAESAR_WIDE_VECTORS void turn_runs(std::span<char> bytes, std::span<const Run> runs) noexcept
{
    std::array<unsigned char, N> first{};
    std::array<unsigned char, N> size{}; // 0: no run, which moves nothing
    std::array<unsigned char, N> wrap{}; // index + r >= size
    std::array<unsigned char, N> forward{};
    std::array<unsigned char, N> back{};
    for (std::size_t i = 0; i < runs.size() && i < N; ++i) {
        first[i] = runs[i].first;
        size[i] = runs[i].size;
        wrap[i] = static_cast<unsigned char>(runs[i].size - runs[i].rotation);
        forward[i] = runs[i].rotation;
        back[i] = static_cast<unsigned char>(runs[i].rotation - runs[i].size);
    }
    for (char& x : bytes) {
        const auto c = static_cast<unsigned char>(x);
        unsigned char step = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const auto index = static_cast<unsigned char>(c - first[i]);
            const auto moved = index >= wrap[i] ? back[i] : forward[i];
            step = static_cast<unsigned char>(step | (index < size[i] ? moved : 0));
        }
        x = static_cast<char>(c + step);
    }
}

} // namespace

void Rotor::apply_ascii(std::span<char> bytes) const noexcept
{
    if (runs_.empty()) {
        std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                       [this](char x) { return static_cast<char>(ascii_[static_cast<unsigned char>(x)]); });
        return;
    }
    const std::span<const Run> runs(runs_);
    if (runs.size() == 1) {
        turn_runs<1>(bytes, runs);
        return;
    }
    for (std::size_t i = 0; i < runs.size(); i += 3) {
        turn_runs<3>(bytes, runs.subspan(i, std::min<std::size_t>(3, runs.size() - i)));
    }
}

void Rotor::apply(std::string_view in, std::string& out)
{
    out.reserve(out.size() + in.size());
    in = complete_held(in, out);
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80 && !widens_[b]) {
            out += static_cast<char>(ascii_[b]);
            ++i;
            continue;
        }
        const Decoded d = decode(in.substr(i));
        if (d.incomplete) {
            held_ = in.substr(i);
            return;
        }
        if (d.size == 0) { // not UTF-8: the byte passes as it is
            out += in[i++];
            continue;
        }
        turn(moves_, d.c, in.substr(i, d.size), out);
        i += d.size;
    }
}

// The held start of a character, with the first bytes of in: a whole
// character to turn, or bytes that are no UTF-8 to pass as they are (the
// held ones past the first are then all continuation bytes, which no
// character starts with), or still too few. Returns what is left of in.
std::string_view Rotor::complete_held(std::string_view in, std::string& out)
{
    if (held_.empty()) {
        return in;
    }
    const std::size_t had = held_.size();
    held_.append(in.substr(0, 4 - had)); // a character has four bytes at most
    const Decoded d = decode(held_);
    if (d.incomplete) { // in was shorter still: all of it is held
        return {};
    }
    std::string_view rest = in;
    if (d.size == 0) {
        out.append(held_, 0, had);
    } else {
        turn(moves_, d.c, std::string_view(held_).substr(0, d.size), out);
        rest = in.substr(d.size - had);
    }
    held_.clear();
    return rest;
}

void Rotor::finish(std::string& out)
{
    out += held_;
    held_.clear();
}

} // namespace caesar
