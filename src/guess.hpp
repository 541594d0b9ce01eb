// Finding the shift of an English text without the key: each of the 26
// shifts is tried, and the one under which the text reads most like
// English wins.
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
    int shift = 0;       // the shift that encrypted the text: caesar -d shift undoes it
    double chance = 0;   // how likely this is the shift, from 0 to 1
    long long score = 0; // 100 * the log-likelihood of the decrypted text, and more for English words
};

// The 26 shifts, best first; of equal scores the smaller shift comes first,
// so that a text with no letters keeps shift 0.
std::array<Candidate, 26> rank_shifts(std::string_view sample);

// How much of the text a line of the ranking shows.
constexpr std::size_t preview_size = 60;

// A line of the ranking: the shift, its chance in percent, and the start
// of the text that it gives, with line ends and control bytes escaped.
std::string rank_line(const Candidate& c, std::string_view sample);

} // namespace caesar
