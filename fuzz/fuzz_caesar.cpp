// libFuzzer target for the whole input path: arbitrary bytes go through
// the real scanner, handed out in pieces of varying sizes as a pipe or a
// terminal would, then through the real letter shift, and the outcome is
// compared with a plain reference that works byte by byte.
#include "cha.hpp"
#include "scan.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

struct Expected {
    std::string error; // "no word", "no shift", "bad shift" or empty
    std::string output;
    std::size_t end = 0;
};

// Follows the input form step by step, the slow and obvious way.
Expected reference(std::string_view in)
{
    Expected e;
    std::size_t i = 0;
    while (i < in.size() && space(static_cast<unsigned char>(in[i]))) {
        ++i;
    }
    if (i == in.size()) {
        e.error = "no word";
        return e;
    }
    std::string word;
    while (i < in.size() && !space(static_cast<unsigned char>(in[i]))) {
        word += in[i++];
    }
    while (i < in.size() && space(static_cast<unsigned char>(in[i]))) {
        ++i;
    }
    if (i == in.size()) {
        e.error = "no shift";
        return e;
    }
    bool negative = false;
    if (in[i] == '+' || in[i] == '-') {
        negative = in[i++] == '-';
    }
    if (i == in.size() || !digit(static_cast<unsigned char>(in[i]))) {
        e.error = "bad shift";
        return e;
    }
    int r = 0; // the shift modulo 26, digit by digit
    while (i < in.size() && digit(static_cast<unsigned char>(in[i]))) {
        r = (r * 10 + (in[i++] - '0')) % 26;
    }
    e.end = i;
    const int by = negative ? (26 - r) % 26 : r;
    const std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    const std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const char c : word) {
        if (const auto at = lower.find(c); at != std::string_view::npos) {
            e.output += lower[(at + static_cast<std::size_t>(by)) % 26];
        } else if (const auto up = upper.find(c); up != std::string_view::npos) {
            e.output += upper[(up + static_cast<std::size_t>(by)) % 26];
        } else {
            e.output += c;
        }
    }
    return e;
}

// Runs the real code, reading in pieces whose sizes follow from seed.
Expected actual(std::string_view in, std::uint32_t seed)
{
    Expected got;
    std::size_t at = 0;
    std::uint32_t state = seed | 1U;
    const auto read = [&](char* buf, std::size_t size) {
        state = state * 1664525U + 1013904223U;
        const std::size_t piece = seed == 0 ? size : 1 + (state >> 24) % 16;
        const std::size_t n = std::min({size, piece, in.size() - at});
        std::copy_n(in.data() + at, n, buf);
        at += n;
        return n;
    };
    std::string word;
    try {
        const caesar::Scan s = caesar::scan(read, [&](const char* p, std::size_t n) { word.append(p, n); });
        caesar::shift_word(word, s.rotation);
        got.output = word;
        got.end = static_cast<std::size_t>(s.end);
        if (s.word_size != word.size() || at > in.size()) {
            std::abort();
        }
    } catch (const caesar::Error& e) {
        const std::string_view what = e.what();
        got.error = what.substr(0, what.find(':'));
    }
    return got;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const Expected want = reference(in);
    // One read that takes all, then pieces of 1 to 16 bytes.
    for (const std::uint32_t seed : {0U, static_cast<std::uint32_t>(size) * 2654435761U + 1U}) {
        const Expected got = actual(in, seed);
        if (got.error != want.error || got.output != want.output || got.end != want.end) {
            std::abort();
        }
    }
    // The per-byte shift for any int, against 64-bit arithmetic.
    if (size >= 5) {
        std::uint32_t bits = 0;
        for (std::size_t i = 1; i < 5; ++i) {
            bits = bits << 8 | data[i];
        }
        const auto n = static_cast<std::int32_t>(bits);
        const char x = static_cast<char>(data[0]);
        std::int64_t r = static_cast<std::int64_t>(n) % 26;
        r = r < 0 ? r + 26 : r;
        const std::string one = reference(std::string(1, x) + " " + std::to_string(r)).output;
        if (!space(data[0]) && std::string(1, caesar::cha(x, n)) != one) {
            std::abort();
        }
    }
    return 0;
}
