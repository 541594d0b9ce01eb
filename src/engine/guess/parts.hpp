// A text shifted only in part: a flag whose wrapper is left as written, a
// spoiler inside a plain sentence, lines each under a key of their own.
// The text is cut at a few wide places, each piece is scored under every
// shift of the letters, and the best way to give each piece a shift is
// weighed as one more reading of the whole text, against the readings of
// one shift and against none.
#pragma once

#include "guess/guess.hpp"
#include "guess/languages.hpp"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace caesar::detail {

// Where a text may change its shift: the first byte of each piece after
// the first. A piece starts after a word's `{`, after `: ` or ` - `, after
// a sentence's end and after a line end.
std::vector<std::size_t> cuts_of(std::string_view text);

// The cuts between pieces that each tell their shift, with six letters or
// more in words of two or more: one that does not joins the piece before,
// the first the one after; a flag's name and its inside stay apart, as
// their form says where they meet.
std::vector<std::size_t> telling_cuts(std::string_view text);

// Whether the text starts with a flag's wrapper, a word and `{`, that ends
// where its first piece does.
bool starts_with_wrapper(std::string_view text, std::span<const std::size_t> cuts);

// What the readings of one shift of the letters are, for the parts to be
// weighed against: for each shift, its index into hypotheses' scores (one
// for each language weighed), and the top and sum of the weights.
struct SingleReadings {
    std::span<const double> scores;        // every hypothesis's, by language
    std::span<const std::size_t> of_shift; // where each letter shift's scores start
    double top = 0;                        // the scores' greatest, by which weights are scaled
    double sum = 0;                        // of the weights, none's too
    double prior = 0;                      // of a letter shift
    int best_shift = 0;                    // the likeliest
};

// The best reading of text in parts, with its weight on the scale of the
// single readings' (its chance is weight / (sum + weight)); no parts if the
// text has one piece or the letters' languages are not weighed.
struct PartsWeight {
    Parts parts;
    double weight = 0;
};
PartsWeight weigh_parts(std::string_view text, Languages languages, const SingleReadings& single);

} // namespace caesar::detail
