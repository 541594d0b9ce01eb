// Finding the shift of a text without the key: each of the 26 shifts is
// weighed, under each language that the guess knows, by how likely its
// decryption is as that language, against the chance that the text is no
// language at all under any shift.
#pragma once

#include "cha.hpp"
#include "languages.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caesar {

// How much of a text the guess looks at: enough letters to be sure, and a
// bound on the bytes, for text with few letters. A sample is read in whole
// blocks; only its first sample_letters letters are scored.
constexpr std::size_t sample_letters = std::size_t{4} << 10;
constexpr std::size_t sample_bytes = std::size_t{1} << 20;

// Reads the sample of a text that decides its shift into sample, through
// block; returns how many letters it holds. Bytes before the first letter
// are changed by no shift, so they go to pass at once rather than wait:
// a text that starts with megabytes of no letters is still decided by the
// letters after them. read(buf, size) returns 0 at the end.
template <typename Read, typename Pass>
std::size_t read_sample(std::span<char> block, std::string& sample, Read read, Pass pass,
                        std::size_t most_letters = sample_letters, std::size_t most_bytes = sample_bytes)
{
    sample.clear();
    std::size_t letters = 0;
    while (letters < most_letters && (letters == 0 || sample.size() < most_bytes)) {
        const std::size_t n = read(block.data(), block.size());
        if (n == 0) {
            break;
        }
        sample.append(block.data(), n);
        letters += static_cast<std::size_t>(std::count_if(block.data(), block.data() + n, is_letter));
        if (letters == 0) {
            pass(sample.data(), sample.size());
            sample.clear();
        }
    }
    return letters;
}

// The languages weighed, by default every one; each once.
using Languages = std::span<const model::Language* const>;

struct Candidate {
    int shift = 0;     // the shift that encrypted the text: caesar -d shift undoes it
    double chance = 0; // the probability that this is the shift, given the text, in any language
    const model::Language* language = nullptr; // the language in which its decryption reads best
};

// The 26 shifts, best first; of equal chances the smaller shift comes
// first, so that a text with no letters keeps shift 0. The chances add up
// to at most 1: what is left is the chance that no shift gives any of the
// languages.
std::array<Candidate, 26> rank_shifts(std::string_view sample, Languages languages = model::all);

// For alphabets other than the letters: how likely a decryption reads, as
// it stands, in each language (ln of its likelihood ratio against random
// letters); and the candidates, best first, from the scores of each
// shift's decryption, shift by shift, each the scores of its languages in
// order.
std::vector<double> text_scores(std::string_view text, Languages languages);
std::vector<Candidate> rank_by_score(std::span<const double> scores, Languages languages);

// Below this chance a guess is called uncertain.
constexpr double sure_chance = 0.9;

// How much of the text a line of the ranking shows.
constexpr std::size_t preview_size = 60;

// A line of the ranking: the shift, its chance in percent, its language's
// code, and the start of the text that it gives, with line ends and
// control bytes escaped.
std::string rank_line(const Candidate& c, std::string_view sample);
// The same for the start of a text already decrypted.
std::string rank_line_of(const Candidate& c, std::string_view decrypted);

} // namespace caesar
