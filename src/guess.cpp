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

// A decrypted text that holds an English word gains this much per letter
// of it: for a word or two, n-grams alone cannot tell English from the
// other rotations, and a real word almost always can.
constexpr long long word_bonus = 300;
// Words beyond these add little once the n-grams have a long text.
constexpr std::size_t words_looked_up = 256;
constexpr std::size_t longest_word = 24;

// 0 for a run of non-letters, 1 to 26 for a letter of either case; with a
// boundary at each end, as a text starts and ends between words.
std::vector<std::uint8_t> symbols(std::string_view text)
{
    std::vector<std::uint8_t> out{0, 0};
    for (const char c : text) {
        const unsigned char index = letter_index(static_cast<unsigned char>(c));
        if (index < 26) {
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

// w: at least two lower-case letters.
bool is_word(std::string_view w)
{
    const std::string_view list = english::words_by_start[static_cast<std::size_t>(w[0] - 'a') * 26 +
                                                          static_cast<std::size_t>(w[1] - 'a')];
    std::size_t lo = 0;
    std::size_t hi = list.size(); // both at the start of a word
    while (lo < hi) {
        std::size_t start = lo + (hi - lo) / 2;
        while (start > lo && list[start - 1] != '\n') {
            --start;
        }
        const std::size_t end = list.find('\n', start);
        const std::string_view here = list.substr(start, end - start);
        if (here == w) {
            return true;
        }
        if (here < w) {
            lo = end + 1;
        } else {
            hi = start;
        }
    }
    return false;
}

// A word of the text: where its letters stand among the symbols.
struct Word {
    std::size_t begin;
    std::size_t size;
};

// The first words of the text, short enough to be in the list.
std::vector<Word> words_of(const std::vector<std::uint8_t>& s)
{
    std::vector<Word> found;
    for (std::size_t i = 0; i < s.size() && found.size() < words_looked_up; ++i) {
        std::size_t end = i;
        while (end < s.size() && s[end] != 0) {
            ++end;
        }
        if (end - i >= 2 && end - i <= longest_word) {
            found.push_back({i, end - i});
        }
        i = end;
    }
    return found;
}

// The score of the text decrypted by moving each letter r places on.
long long score(const std::vector<std::uint8_t>& s, const std::vector<Word>& words, int r)
{
    std::array<std::uint8_t, english::symbols> moved{};
    for (std::size_t i = 1; i < english::symbols; ++i) {
        moved[i] = static_cast<std::uint8_t>((i - 1 + static_cast<std::size_t>(r)) % 26 + 1);
    }
    long long total = 0;
    std::size_t a = moved[s[0]];
    std::size_t b = moved[s[1]];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = moved[s[i]];
        total += english::trigram_scores[(a * english::symbols + b) * english::symbols + c];
        a = b;
        b = c;
    }
    std::array<char, longest_word> text{};
    for (const Word& w : words) {
        for (std::size_t i = 0; i < w.size; ++i) {
            text[i] = static_cast<char>('a' + moved[s[w.begin + i]] - 1);
        }
        if (is_word({text.data(), w.size})) {
            total += word_bonus * static_cast<long long>(w.size);
        }
    }
    return total;
}

} // namespace

std::array<Candidate, 26> rank_shifts(std::string_view sample)
{
    const std::vector<std::uint8_t> s = symbols(sample);
    const std::vector<Word> words = words_of(s);
    std::array<Candidate, 26> ranked;
    for (int shift = 0; shift < 26; ++shift) {
        // Decrypting a shift moves letters the other way.
        ranked[static_cast<std::size_t>(shift)] = {shift, 0, score(s, words, rotation(-shift))};
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Candidate& x, const Candidate& y) { return x.score > y.score; });
    // Scores are 100 * log-likelihoods: with every shift alike beforehand,
    // each one's chance is its likelihood over the sum of them all.
    double sum = 0;
    for (Candidate& c : ranked) {
        c.chance = std::exp(static_cast<double>(c.score - ranked.front().score) / 100);
        sum += c.chance;
    }
    for (Candidate& c : ranked) {
        c.chance /= sum;
    }
    return ranked;
}

std::string rank_line(const Candidate& c, std::string_view sample)
{
    std::string line(32, '\0');
    const int n = std::snprintf(line.data(), line.size(), "%2d  %6.2f%%  ", c.shift, 100 * c.chance);
    line.resize(static_cast<std::size_t>(n));
    std::string start(sample.substr(0, preview_size));
    shift_word(start, rotation(-c.shift));
    for (const char x : start) {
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
