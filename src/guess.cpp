#include "guess.hpp"

#include "cha.hpp"
#include "english.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace caesar {
namespace {

// The model: English is written either in words, with some non-letter
// between them, or as letters alone (ATTACKATDAWN, groups of five, flags
// run together), each with half the weight. In words, each word is either
// one of the listed words, at its frequency, or any run of letters, spelt
// letter by letter. The alternative is that the text is no English at
// all, but random letters. Weights set on the evaluation set in bench/.
constexpr double english_prior = 0.5;    // that the text is English under some shift
constexpr double in_words = 0.5;         // that English is written in words, not letters alone
constexpr double listed_word = 0.5;      // that a word is taken from the list
constexpr double random_boundary = 0.18; // a word's end among random letters, as often as in English
constexpr std::size_t longest_word = 24;

constexpr double cost(std::uint8_t c)
{
    return static_cast<double>(c) / english::cost_unit;
}

// 0 for a run of non-letters, 1 to 26 for a letter of either case; with a
// boundary at each end, as a text starts and ends between words. Only the
// first sample_letters letters count: more would add time, not certainty.
std::vector<std::uint8_t> symbols(std::string_view text)
{
    std::vector<std::uint8_t> out{0, 0};
    std::size_t letters = 0;
    for (const char c : text) {
        const unsigned char index = letter_index(static_cast<unsigned char>(c));
        if (index < 26) {
            if (++letters > sample_letters) {
                break;
            }
            out.push_back(static_cast<std::uint8_t>(index + 1));
        } else if (out.back() != 0) {
            out.push_back(0);
        }
    }
    if (out.back() != 0) {
        out.push_back(0);
    }
    return out;
}

// The class of the listed word w (at least two lower-case letters), or -1.
int word_class(std::string_view w)
{
    const std::string_view list = english::words_by_start[static_cast<std::size_t>(w[0] - 'a') * 26 +
                                                          static_cast<std::size_t>(w[1] - 'a')];
    const auto is_class = [](char c) { return c >= 'A' && c <= 'Z'; };
    std::size_t lo = 0;
    std::size_t hi = list.size(); // both at the start of an entry
    while (lo < hi) {
        std::size_t start = lo + (hi - lo) / 2;
        while (start > lo && !is_class(list[start - 1])) {
            --start;
        }
        std::size_t end = start;
        while (!is_class(list[end])) {
            ++end;
        }
        const std::string_view here = list.substr(start, end - start);
        if (here == w) {
            return list[end] - 'A';
        }
        if (here < w) {
            lo = end + 1;
        } else {
            hi = start;
        }
    }
    return -1;
}

double log_sum(double a, double b)
{
    const double top = std::max(a, b);
    return top + std::log(std::exp(a - top) + std::exp(b - top));
}

// ln of how much likelier the text, decrypted through moved, is as English
// in words than as random letters in the same words.
double words_score(const std::vector<std::uint8_t>& s, const std::array<std::uint8_t, 27>& moved)
{
    const double random_letter = std::log((1 - random_boundary) / 26);
    const double random_end = std::log(random_boundary);
    double total = 0;
    double spelt = 0; // -ln P of the word so far, letter by letter
    std::size_t size = 0;
    std::array<char, longest_word> word{};
    std::size_t a = moved[s[0]];
    std::size_t b = moved[s[1]];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = moved[s[i]];
        spelt += cost(english::boundary_trigram[(a * 27 + b) * 27 + c]);
        if (c != 0) {
            if (size < longest_word) {
                word[size] = static_cast<char>('a' + c - 1);
            }
            ++size;
        } else if (size != 0) {
            double p = std::log(1 - listed_word) - spelt;
            if (size >= 2 && size <= longest_word) {
                const int k = word_class({word.data(), size});
                if (k >= 0) {
                    const double listed =
                        std::log(listed_word) - english::best_word_cost - k * english::word_class_cost;
                    p = log_sum(p, listed);
                }
            }
            total += p - (static_cast<double>(size) * random_letter + random_end);
            spelt = 0;
            size = 0;
        }
        a = b;
        b = c;
    }
    return total;
}

// The cost of the letter d after the n letters before it, of which the
// last three at most are in context.
std::uint8_t letter_cost(std::size_t n, std::size_t context, std::size_t d)
{
    switch (n) {
    case 0:
        return english::letter_unigram[d];
    case 1:
        return english::letter_bigram[context * 26 + d];
    case 2:
        return english::letter_trigram[context * 26 + d];
    default:
        return english::letter_quadgram[context * 26 + d];
    }
}

// The same for the letters alone, every other byte dropped.
double letters_score(const std::vector<std::uint8_t>& s, const std::array<std::uint8_t, 27>& moved)
{
    const double random_letter = std::log(1.0 / 26);
    double total = 0;
    std::size_t n = 0; // letters so far
    std::size_t context = 0;
    for (const std::uint8_t x : s) {
        if (x != 0) {
            const std::size_t d = moved[x] - 1U;
            total += -cost(letter_cost(n, context, d)) - random_letter;
            // cppcheck 2.10 takes this update for a dead store; it is read above.
            // cppcheck-suppress redundantAssignment
            context = context % (std::size_t{26} * 26) * 26 + d; // the last three letters
            ++n;
        }
    }
    return total;
}

// The whole score of a text, decrypted through moved: English in words or
// as letters alone.
double score(const std::vector<std::uint8_t>& s, const std::array<std::uint8_t, 27>& moved)
{
    return log_sum(std::log(in_words) + words_score(s, moved),
                   std::log(1 - in_words) + letters_score(s, moved));
}

} // namespace

std::array<Candidate, 26> rank_shifts(std::string_view sample)
{
    const std::vector<std::uint8_t> s = symbols(sample);
    std::array<double, 26> scores{};
    for (int shift = 0; shift < 26; ++shift) {
        // Decrypting a shift moves letters the other way.
        const int r = rotation(-shift);
        std::array<std::uint8_t, 27> moved{};
        for (std::size_t i = 1; i < moved.size(); ++i) {
            moved[i] = static_cast<std::uint8_t>((i - 1 + static_cast<std::size_t>(r)) % 26 + 1);
        }
        scores[static_cast<std::size_t>(shift)] = score(s, moved);
    }
    const std::vector<Candidate> ranked = rank_by_score(scores);
    std::array<Candidate, 26> out;
    std::copy(ranked.begin(), ranked.end(), out.begin());
    return out;
}

double english_score(std::string_view text)
{
    std::array<std::uint8_t, 27> same{};
    for (std::size_t i = 0; i < same.size(); ++i) {
        same[i] = static_cast<std::uint8_t>(i);
    }
    return score(symbols(text), same);
}

std::vector<Candidate> rank_by_score(std::span<const double> scores)
{
    std::vector<Candidate> ranked;
    // Bayes: each shift has english_prior / n beforehand, no English the
    // rest; the scores are likelihood ratios against no English.
    double top = 0; // no English scores 0
    for (std::size_t i = 0; i < scores.size(); ++i) {
        ranked.push_back({static_cast<int>(i), 0, scores[i]});
        top = std::max(top, scores[i]);
    }
    const double each = english_prior / static_cast<double>(scores.size());
    double sum = (1 - english_prior) * std::exp(-top);
    for (Candidate& c : ranked) {
        c.chance = each * std::exp(c.score - top);
        sum += c.chance;
    }
    for (Candidate& c : ranked) {
        c.chance /= sum;
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Candidate& x, const Candidate& y) { return x.chance > y.chance; });
    return ranked;
}

std::string rank_line(const Candidate& c, std::string_view sample)
{
    std::string start(sample.substr(0, preview_size));
    shift_word(start, rotation(-c.shift));
    return rank_line_of(c, start);
}

std::string rank_line_of(const Candidate& c, std::string_view decrypted)
{
    std::string line(32, '\0');
    const int n = std::snprintf(line.data(), line.size(), "%2d  %6.2f%%  ", c.shift, 100 * c.chance);
    line.resize(static_cast<std::size_t>(n));
    for (const char x : decrypted.substr(0, preview_size)) {
        const auto b = static_cast<unsigned char>(x);
        if (x == '\n' || x == '\r' || x == '\t' || x == '\\') {
            line += '\\';
            line += x == '\n' ? 'n' : x == '\r' ? 'r' : x == '\t' ? 't' : '\\';
        } else if (b < 0x20 || b == 0x7F) {
            constexpr std::string_view hex = "0123456789abcdef";
            line += "\\x";
            line += hex[b >> 4U];
            line += hex[b & 0xFU];
        } else {
            line += x;
        }
    }
    line += '\n';
    return line;
}

} // namespace caesar
