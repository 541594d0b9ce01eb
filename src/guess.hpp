// Finding the shift of an English text without the key: each of the 26
// shifts is weighed by how likely its decryption is as English, against
// the chance that the text is no English under any shift.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace caesar {

// How much of a text the guess looks at: enough letters to be sure, and a
// bound on the bytes, for text with few letters.
constexpr std::size_t sample_letters = std::size_t{64} << 10;
constexpr std::size_t sample_bytes = std::size_t{1} << 20;

struct Candidate {
    int shift = 0;     // the shift that encrypted the text: caesar -d shift undoes it
    double chance = 0; // the probability that this is the shift, given the text
    double score = 0;  // ln of how much likelier its decryption is as English than as random letters
};

// The 26 shifts, best first; of equal chances the smaller shift comes
// first, so that a text with no letters keeps shift 0. The chances add up
// to at most 1: what is left is the chance that no shift gives English.
std::array<Candidate, 26> rank_shifts(std::string_view sample);

// Below this chance a guess is called uncertain.
constexpr double sure_chance = 0.9;

// How much of the text a line of the ranking shows.
constexpr std::size_t preview_size = 60;

// A line of the ranking: the shift, its chance in percent, and the start
// of the text that it gives, with line ends and control bytes escaped.
std::string rank_line(const Candidate& c, std::string_view sample);

} // namespace caesar
