// Finds the word and the shift in the input: white space, a word, white
// space, then a whole number with an optional sign.
#pragma once

#include "base/sizes.hpp"
#include "error.hpp"
#include "shift/cha.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace caesar {

// Fills up to size bytes of buf with what the input has now; 0 at its end.
using ReadFn = std::function<std::size_t(char* buf, std::size_t size)>;
// Takes the next bytes of the word, in order.
using KeepFn = std::function<void(const char* bytes, std::size_t size)>;

// Where things lie, as offsets from the first byte read.
struct Scan {
    std::uint64_t word_begin = 0;
    std::uint64_t word_size = 0;
    std::uint64_t end = 0; // just past the shift's last digit
    int rotation = 0;      // the shift reduced to 0..25
};

// Reads until the shift's digits end, never further than the block in
// which they end, and hands each byte of the word to keep. The shift may
// have any number of digits: only its value modulo 26 is kept.
// Throws Error when there is no word or no number after it.
Scan scan(const ReadFn& read, const KeepFn& keep);

// The white space that separates the word from the shift: " \t\n\v\f\r".
// One unsigned range test, so that loops over it vectorise.
constexpr bool is_space(char c) noexcept
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

} // namespace caesar
