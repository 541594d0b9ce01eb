// English statistics for finding a shift, compiled in as constant data:
// nothing is read or built at run time. Made by data/english.py.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace caesar::english {

// Symbols: 0 stands for any run of non-letters, 1 to 26 for a to z.
constexpr std::size_t symbols = 27;

// 100 * ln P(c | a b) for the symbols a b c, at (a * 27 + b) * 27 + c.
extern const std::array<std::int16_t, symbols * symbols * symbols> trigram_scores;

// English words of two letters or more, in lower case: at a * 26 + b
// those that start with the letters a b (0 to 25 each), sorted, each
// followed by '\n'.
extern const std::array<std::string_view, std::size_t{26} * 26> words_by_start;

} // namespace caesar::english
