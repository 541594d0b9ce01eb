#include "scan.hpp"

#include "shift/shift_number.hpp"

#include <memory>

namespace caesar {
namespace {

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
            any |= static_cast<unsigned char>(is_space(p[i]));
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

constexpr const char* no_word = "no word: expected a word and a whole number, as in 'Hello 3'";
constexpr const char* no_shift = "no shift: expected a whole number after the word, as in 'Hello 3'";
constexpr const char* bad_shift = "bad shift: expected a whole number after the word, as in 'Hello 3'";
// A second word where the shift should be: whole texts take the shift on
// the command line.
constexpr const char* phrase = "bad shift: expected a whole number after the word, as in 'Hello 3'; "
                               "for a phrase or a text, give the shift as an argument: caesar 3";

// The scan as a state machine over blocks, so that the input may arrive in
// pieces of any size, as a pipe or a terminal hands it out.
class Scanner {
public:
    explicit Scanner(const KeepFn& keep) : keep_(keep) {}

    // Takes the next block, which starts at offset in the input. Returns
    // true once the shift's digits have ended inside it.
    bool take(const char* begin, const char* end, std::uint64_t offset)
    {
        const char* p = begin;
        if (state_ == State::lead) {
            p = skip_space(p, end);
            if (p != end) {
                scan_.word_begin = offset + static_cast<std::uint64_t>(p - begin);
                state_ = State::word;
            }
        }
        if (state_ == State::word) {
            p = take_word(p, end);
        }
        p = take_shift(p, end);
        if (p == end) {
            return false;
        }
        scan_.end = offset + static_cast<std::uint64_t>(p - begin);
        return true;
    }

    // What was found, once take has returned true.
    Scan found()
    {
        scan_.rotation = shift_.rotation();
        return scan_;
    }

    // What was found when the input ends after size bytes.
    Scan ended(std::uint64_t size)
    {
        switch (state_) {
        case State::lead:
            throw Error(no_word);
        case State::word:
        case State::gap:
            throw Error(no_shift);
        case State::shift:
            if (!shift_.complete()) {
                throw Error(bad_shift);
            }
            break;
        }
        scan_.end = size;
        return found();
    }

private:
    enum class State { lead, word, gap, shift };

    const char* take_word(const char* p, const char* end)
    {
        const char* const from = p;
        p = find_space(p, end);
        const auto size = static_cast<std::size_t>(p - from);
        if (size != 0) {
            keep_(from, size);
            scan_.word_size += size;
        }
        if (p != end) {
            state_ = State::gap;
        }
        return p;
    }

    // Returns where the digits end, or end if they may go on.
    const char* take_shift(const char* p, const char* end)
    {
        for (; p != end; ++p) {
            if (state_ == State::gap && is_space(*p)) {
                continue;
            }
            state_ = State::shift;
            if (!shift_.take(*p)) {
                if (shift_.complete()) {
                    return p;
                }
                throw Error(shift_.started() ? bad_shift : phrase);
            }
        }
        return end;
    }

    const KeepFn& keep_;
    Scan scan_;
    State state_ = State::lead;
    ShiftReader shift_;
};

} // namespace

Scan scan(const ReadFn& read, const KeepFn& keep)
{
    // Not zeroed: for a short word, clearing it would cost more than the rest.
    const auto buf = std::make_unique_for_overwrite<char[]>(block_size);
    Scanner scanner(keep);
    for (std::uint64_t offset = 0;;) {
        const std::size_t n = read(buf.get(), block_size);
        if (n == 0) {
            return scanner.ended(offset);
        }
        if (scanner.take(buf.get(), buf.get() + n, offset)) {
            return scanner.found();
        }
        offset += n;
    }
}

} // namespace caesar
