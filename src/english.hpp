// English statistics for finding a shift, compiled in as constant data:
// nothing is read or built at run time. Made by data/english.py.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace caesar::english {

// Symbols: 0 stands for any run of non-letters, 1 to 26 for a to z.
constexpr int symbols = 27;

// 100 * ln P(c | a b) for the symbols a b c, at (a * 27 + b) * 27 + c.
extern const std::array<std::int16_t, symbols * symbols * symbols> trigram_scores;

// English words in lower case, sorted, each followed by '\n'.
extern const std::string_view words;

// Where in words those that start with the letters a b begin, at a * 26 + b
// (0 to 25 each); the last entry is the size of words.
extern const std::array<std::uint32_t, 26 * 26 + 1> word_index;

} // namespace caesar::english
