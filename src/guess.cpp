#include "guess.hpp"

#include "cha.hpp"
#include "languages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace caesar {
namespace {

using model::Language;

// The model: a language is written either in words, with some non-letter
// between them, or as letters alone (ATTACKATDAWN, groups of five, flags
// run together), each with half the weight. In words, each word is either
// one of the listed words, at its frequency, or any run of letters, spelt
// letter by letter. Letters outside ASCII, which no shift moves, tell
// languages apart by how often they come and which they are. The
// alternative is that the text is no language at all, but random letters.
// Weights set on the evaluation sets in bench/.
constexpr double language_prior = 0.5;   // that the text is in one of the languages, under some shift
constexpr double in_words = 0.5;         // that it is written in words, not letters alone
constexpr double listed_word = 0.5;      // that a word is taken from the list
constexpr double random_boundary = 0.18; // a word's end among random letters, as often as in English
constexpr double random_accented = 0.01; // a random letter outside ASCII
constexpr double english_share = 3;      // English against each other language
constexpr std::size_t longest_word = 24;

// How often a text is in the language, beforehand, against the others:
// English, the language of most ciphertext met in exercises and puzzles,
// as often as the next three together.
double share(const Language& language)
{
    return language.code == "en" ? english_share : 1.0;
}

constexpr double cost(std::uint8_t c)
{
    return static_cast<double>(c) / model::cost_unit;
}

// What a sample is made of: its symbols, and the letters outside ASCII
// that it holds, as indexes from model::first_accent.
struct Symbols {
    std::vector<std::uint8_t> s;
    std::vector<std::size_t> accents;
    std::size_t letters = 0;
};

// 0 for a run of non-letters, 1 to 26 for a letter of either case; with a
// boundary at each end, as a text starts and ends between words. Only the
// first sample_letters letters count: more would add time, not certainty.
// A letter outside ASCII (U+00C0 to U+017F, two bytes in UTF-8) stays a
// letter of its word, one that no shift moves, and is also taken aside.
Symbols symbols(std::string_view text)
{
    Symbols out;
    out.s = {0, 0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const unsigned char index = letter_index(b);
        if (index < 26) {
            if (++out.letters > sample_letters) {
                break;
            }
            out.s.push_back(static_cast<std::uint8_t>(index + 1));
            continue;
        }
        if (b >= 0xC3 && b <= 0xC5 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            const char32_t c = (b & 0x1FU) << 6U | (next & 0x3FU);
            if ((next & 0xC0U) == 0x80 && c >= model::first_accent) {
                out.accents.push_back(c - model::first_accent);
                out.s.push_back(model::accent_symbol);
                ++i;
                continue;
            }
        }
        if (out.s.back() != 0) {
            out.s.push_back(0);
        }
    }
    if (out.s.back() != 0) {
        out.s.push_back(0);
    }
    return out;
}

// The class of the listed word w (at least two lower-case letters), or -1.
int word_class(const Language& language, std::string_view w)
{
    const std::string_view list =
        language
            .words_by_start[static_cast<std::size_t>(w[0] - 'a') * 27 + static_cast<std::size_t>(w[1] - 'a')];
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
double words_score(const Language& language, const std::vector<std::uint8_t>& s,
                   const std::array<std::uint8_t, 28>& moved)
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
        spelt += cost(language.boundary_trigram[(a * 28 + b) * 28 + c]);
        if (c != 0) {
            if (size < longest_word) {
                word[size] = static_cast<char>('a' + c - 1); // { for a letter outside ASCII
            }
            ++size;
        } else if (size != 0) {
            double p = std::log(1 - listed_word) - spelt;
            if (size >= 2 && size <= longest_word) {
                const int k = word_class(language, {word.data(), size});
                if (k >= 0) {
                    const double listed =
                        std::log(listed_word) - language.best_word_cost - k * model::word_class_cost;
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
double letter_cost(const Language& language, std::size_t n, std::size_t context, std::size_t d)
{
    switch (n) {
    case 0:
        return cost(language.letter_unigram[d]);
    case 1:
        return cost(language.letter_bigram[context * 26 + d]);
    case 2:
        return cost(language.letter_trigram[context * 26 + d]);
    default: {
        const std::size_t i = context * 26 + d;
        const unsigned pair = language.letter_quadgram[i / 2];
        const unsigned step = i % 2 == 0 ? pair & 0xFU : pair >> 4U;
        return static_cast<double>(step * model::quadgram_step) / model::cost_unit;
    }
    }
}

// The same for the letters alone, every other byte dropped.
double letters_score(const Language& language, const std::vector<std::uint8_t>& s,
                     const std::array<std::uint8_t, 28>& moved)
{
    const double random_letter = std::log(1.0 / 26);
    double total = 0;
    std::size_t n = 0; // letters so far
    std::size_t context = 0;
    for (const std::uint8_t x : s) {
        if (x != 0 && x != model::accent_symbol) {
            const std::size_t d = moved[x] - 1U;
            total += -letter_cost(language, n, context, d) - random_letter;
            // cppcheck 2.10 takes this update for a dead store; it is read above.
            // cppcheck-suppress redundantAssignment
            context = context % (std::size_t{26} * 26) * 26 + d; // the last three letters
            ++n;
        }
    }
    return total;
}

// ln of how much likelier the letters outside ASCII, and the share of the
// letters that they are, come in the language than among random letters.
// No shift moves them, so this tells languages apart, not shifts.
double accents_score(const Language& language, const Symbols& text)
{
    const double plain = -language.plain_cost - std::log(1 - random_accented);
    const double random_one = std::log(random_accented / model::accent_count);
    return std::accumulate(text.accents.begin(), text.accents.end(),
                           static_cast<double>(text.letters) * plain, [&](double total, std::size_t a) {
                               return total - language.accented_cost - cost(language.accents[a]) - random_one;
                           });
}

// The whole score of a text in a language, decrypted through moved: in
// words or as letters alone.
double score(const Language& language, const Symbols& text, const std::array<std::uint8_t, 28>& moved)
{
    return log_sum(std::log(in_words) + words_score(language, text.s, moved),
                   std::log(1 - in_words) + letters_score(language, text.s, moved)) +
           accents_score(language, text);
}

} // namespace

std::array<Candidate, 26> rank_shifts(std::string_view sample, Languages languages)
{
    const Symbols text = symbols(sample);
    std::vector<std::vector<double>> scores(26);
    for (int shift = 0; shift < 26; ++shift) {
        // Decrypting a shift moves letters the other way.
        const int r = rotation(-shift);
        std::array<std::uint8_t, 28> moved{};
        for (std::size_t i = 1; i <= 26; ++i) {
            moved[i] = static_cast<std::uint8_t>((i - 1 + static_cast<std::size_t>(r)) % 26 + 1);
        }
        moved[model::accent_symbol] = model::accent_symbol;
        for (const Language* language : languages) {
            scores[static_cast<std::size_t>(shift)].push_back(score(*language, text, moved));
        }
    }
    const std::vector<Candidate> ranked = rank_by_score(scores, languages);
    std::array<Candidate, 26> out;
    std::copy(ranked.begin(), ranked.end(), out.begin());
    return out;
}

std::vector<double> text_scores(std::string_view text, Languages languages)
{
    std::array<std::uint8_t, 28> same{};
    for (std::size_t i = 0; i < same.size(); ++i) {
        same[i] = static_cast<std::uint8_t>(i);
    }
    const Symbols s = symbols(text);
    std::vector<double> scores(languages.size());
    std::transform(languages.begin(), languages.end(), scores.begin(),
                   [&](const Language* language) { return score(*language, s, same); });
    return scores;
}

std::vector<Candidate> rank_by_score(const std::vector<std::vector<double>>& scores, Languages languages)
{
    // Bayes: each shift in each language has language_prior / (shifts *
    // languages) beforehand, no language the rest; the scores are
    // likelihood ratios against no language.
    double top = 0; // no language scores 0
    for (const std::vector<double>& by_language : scores) {
        for (const double x : by_language) {
            top = std::max(top, x);
        }
    }
    const double shares = std::accumulate(languages.begin(), languages.end(), 0.0,
                                          [](double sum, const Language* l) { return sum + share(*l); });
    const double each = language_prior / (static_cast<double>(scores.size()) * shares);
    double sum = (1 - language_prior) * std::exp(-top);
    std::vector<Candidate> ranked;
    for (std::size_t shift = 0; shift < scores.size(); ++shift) {
        Candidate c{static_cast<int>(shift), 0, languages.front()};
        double best = 0;
        for (std::size_t l = 0; l < languages.size(); ++l) {
            const double weight = each * share(*languages[l]) * std::exp(scores[shift][l] - top);
            c.chance += weight;
            if (weight > best) {
                best = weight;
                c.language = languages[l];
            }
        }
        sum += c.chance;
        ranked.push_back(c);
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
    const int n = std::snprintf(line.data(), line.size(), "%2d  %6.2f%%  %.2s  ", c.shift, 100 * c.chance,
                                c.language->code.data());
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
