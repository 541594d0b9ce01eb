// English statistics for finding a shift, compiled in as constant data:
// nothing is read or built at run time. Made by model/english.py, which
// says where they come from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace caesar::english {

// Every probability is kept as a cost, round(-16 * ln P), at most 255.
constexpr double cost_unit = 16;

// Text in words: symbols 0 for any run of non-letters, 1 to 26 for a to z.
// The cost of c after a b, at (a * 27 + b) * 27 + c.
extern const std::array<std::uint8_t, std::size_t{27} * 27 * 27> boundary_trigram;

// Text as letters alone, 0 to 25: the cost of a letter after the one, two
// or three before it, at ((a * 26 + b) * 26 + c) * 26 + d and the like.
extern const std::array<std::uint8_t, 26> letter_unigram;
extern const std::array<std::uint8_t, std::size_t{26} * 26> letter_bigram;
extern const std::array<std::uint8_t, std::size_t{26} * 26 * 26> letter_trigram;
extern const std::array<std::uint8_t, std::size_t{26} * 26 * 26 * 26> letter_quadgram;

// Words of two letters or more, in lower case: at a * 26 + b those that
// start with the letters a b (0 to 25 each), sorted, each followed by its
// class, a capital letter: a word of class 'A' + k costs
// best_word_cost + k * word_class_cost, as -ln of its frequency.
extern const std::array<std::string_view, std::size_t{26} * 26> words_by_start;
extern const double best_word_cost;
constexpr double word_class_cost = 0.5;

} // namespace caesar::english
