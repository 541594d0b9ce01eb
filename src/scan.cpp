/*
 * Parses a word, a gap and a signed whole number from input that arrives in blocks, using a state
 * that outlives each block, so that a word or number may be split anywhere. The word goes to keep
 * piece by piece before the number is known, so a caller may have received all of it when an Error
 * is thrown. Offsets in the result count from where reading began.
 */
#include "scan.hpp"

#include <memory>

namespace caesar {
namespace {

constexpr std::size_t block_size = std::size_t{128} << 10;

const char* skip_space(const char* p, const char* end) noexcept
{
    while (p != end && is_space(*p)) {
        ++p;
    }
    return p;
}

// The scan over a huge word is the hot loop of a file's first pass: test
// 32 bytes at a time without an early exit, so that it vectorises.
const char* find_space(const char* p, const char* end) noexcept
{
    constexpr std::ptrdiff_t lane = 32;
    while (end - p >= lane) {
        unsigned char any = 0;
        for (std::ptrdiff_t i = 0; i < lane; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            // The cast wraps bytes below tab to large values, so one comparison covers 9 to 13: 8
            // becomes 255 and fails. The loop after this one finds the exact position within the
            // lane.
            any |= static_cast<unsigned char>((c == ' ') | (static_cast<unsigned char>(c - '\t') < 5));
        }
        if (any != 0) {
            break;
        }
        p += lane;
    }
    while (p != end && !is_space(*p)) {
        ++p;
    }
    return p;
}

enum class State { lead, word, gap, sign, digits };

constexpr const char* no_word = "no word: expected a word and a whole number, as in 'Hello 3'";
constexpr const char* no_shift = "no shift: expected a whole number after the word, as in 'Hello 3'";
constexpr const char* bad_shift = "bad shift: expected a whole number after the word, as in 'Hello 3'";

} // namespace

Scan scan(const ReadFn& read, const KeepFn& keep)
{
    Scan s;
    // Not zeroed: for a short word, clearing it would cost more than the rest.
    const auto buf = std::make_unique_for_overwrite<char[]>(block_size);
    State state = State::lead;
    bool negative = false;
    int value = 0; // |shift| mod 26
    std::uint64_t offset = 0; // of buf[0] in the input

    // A negative shift becomes its forward equal: -3 gives 23. The outer % 26 matters for -26,
    // where value is 0 and 26 must become 0.
    const auto finish = [&](std::uint64_t end) {
        s.end = end;
        s.rotation = negative ? (26 - value) % 26 : value;
        return s;
    };

    for (;;) {
        const std::size_t n = read(buf.get(), block_size);
        if (n == 0) {
            break;
        }
        const char* const begin = buf.get();
        const char* const end = begin + n;
        const char* p = begin;
        const auto at = [&](const char* q) { return offset + static_cast<std::uint64_t>(q - begin); };

        if (state == State::lead) {
            p = skip_space(p, end);
            if (p != end) {
                s.word_begin = at(p);
                state = State::word;
            }
        }
        if (state == State::word) {
            const char* const from = p;
            p = find_space(p, end);
            const auto size = static_cast<std::size_t>(p - from);
            if (size != 0) {
                // The bytes lie in buf, which the next read overwrites, so keep must copy what it
                // wants to hold.
                keep(from, size);
                s.word_size += size;
            }
            // A word that reaches the end of the block stays open; if the next block starts with a
            // space, its size there is 0.
            if (p != end) {
                state = State::gap;
            }
        }
        for (; p != end; ++p) {
            const char c = *p;
            if (state == State::gap && is_space(c)) {
                continue;
            }
            if (state == State::gap && (c == '+' || c == '-')) {
                negative = c == '-';
                state = State::sign;
                continue;
            }
            // After a digit, any other byte ends the number and is left out of it: "Hello 3x" is
            // accepted, with end at the x. A sign needs a digit right after it.
            if (c < '0' || c > '9') {
                if (state == State::digits) {
                    return finish(at(p));
                }
                throw Error(bad_shift);
            }
            // Reducing at each digit keeps a number of any length from overflowing: 29 goes 2,
            // then 29 % 26 = 3.
            value = (value * 10 + (c - '0')) % 26;
            state = State::digits;
        }
        offset += n;
    }

    // Input may end right after a digit, but in no other state.
    switch (state) {
    case State::lead:
        throw Error(no_word);
    case State::digits:
        return finish(offset);
    case State::sign:
        throw Error(bad_shift);
    default:
        throw Error(no_shift);
    }
}

} // namespace caesar
