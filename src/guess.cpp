#include "guess.hpp"

#include "cha.hpp"
#include "languages.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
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
// letter by letter; or, in a language other than English, now and then
// one of English's listed words, which translations keep. Letters outside
// ASCII, which no shift moves, tell languages apart by how often they come
// and which they are. The alternative is that the text is no language at
// all, but random letters.
// Weights set on the evaluation sets in bench/.
constexpr double language_prior = 0.5;   // that the text is in one of the languages, under some shift
constexpr double in_words = 0.5;         // that it is written in words, not letters alone
constexpr double listed_word = 0.5;      // that a word is taken from the list
constexpr double random_boundary = 0.18; // a word's end among random letters, as often as in English
constexpr double random_accented = 0.01; // a random letter outside ASCII
constexpr double english_share = 3;      // English against each other language
constexpr std::size_t longest_word = 24;
constexpr std::size_t most_languages = model::all.size(); // each language once

// How often a text is in the language, beforehand, against the others:
// English, the language of most ciphertext met in exercises and puzzles,
// as often as the next three together.
double share(const Language* language)
{
    return language->code == "en" ? english_share : 1.0;
}

constexpr double cost_of(unsigned sixteenths)
{
    return static_cast<double>(sixteenths) / model::cost_unit;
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
    out.s.reserve(std::min(text.size(), sample_letters * 2) + 3);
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

// The hash of a word, as model::words has it: FNV-1a, letter by letter,
// then its bits mixed.
constexpr std::uint64_t word_hash_start = 0xCBF29CE484222325;
constexpr std::uint64_t word_hash(std::uint64_t h, char c)
{
    return (h ^ static_cast<unsigned char>(c)) * 0x100000001B3;
}
constexpr std::uint64_t word_hash_end(std::uint64_t h)
{
    h ^= h >> 33U;
    h *= 0xFF51AFD7ED558CCDU;
    return h ^ h >> 33U;
}

// e^(-m/64) for m = 0 to 2560, made at compile time.
constexpr std::size_t steps_down_size = 2561;
constexpr std::array<double, steps_down_size> make_steps_down()
{
    constexpr double step = 0.98449643700540841; // e^(-1/64)
    std::array<double, steps_down_size> table{};
    table[0] = 1;
    for (std::size_t m = 1; m != steps_down_size; ++m) {
        table[m] = table[m - 1] * step;
    }
    return table;
}
constexpr std::array<double, steps_down_size> steps_down = make_steps_down();

// e^x for x <= 0, to eight digits from the table down to -40 (beyond,
// what is left only orders the unlikely): the guess takes it hundreds of
// times for one word, where the C library's would be much of its work.
double exp_of(double x)
{
    const double scaled = -64 * x;
    if (!(scaled < 2560)) {
        return std::exp(x);
    }
    const auto whole = static_cast<std::int64_t>(scaled);
    const double f = (scaled - static_cast<double>(whole)) * (1.0 / 64); // e^x = e^(-m/64) e^-f, f < 1/64
    return steps_down[static_cast<std::size_t>(whole)] * (1 - f * (1 - f * (1.0 / 2 - f * (1.0 / 6))));
}

// ln(1 + e^(-m/64)) for m = 0 to 2560, made at compile time from the
// series ln(1 + y) = 2 (z + z^3/3 + z^5/5 + ...), z = y / (2 + y) <= 1/3.
constexpr std::array<double, steps_down_size> make_log_ups()
{
    std::array<double, steps_down_size> table{};
    for (std::size_t m = 0; m != steps_down_size; ++m) {
        const double z = steps_down[m] / (2 + steps_down[m]);
        double power = z;
        double sum = 0;
        for (int k = 0; k != 40; ++k) {
            sum += power / (2 * k + 1);
            power *= z * z;
        }
        table[m] = 2 * sum;
    }
    return table;
}
constexpr std::array<double, steps_down_size> log_ups = make_log_ups();

// ln(1 + e^-x) for x >= 0, to eight digits: from the table, and the
// slope and curve of the function there, -s and s (1 - s).
double log_one_plus_exp_down(double x)
{
    const double scaled = 64 * x;
    if (!(scaled < 2560)) {
        return 0;
    }
    const auto whole = static_cast<std::size_t>(scaled);
    const double f = (scaled - static_cast<double>(whole)) * (1.0 / 64);
    const double s = steps_down[whole] / (1 + steps_down[whole]);
    return log_ups[whole] - f * s * (1 - f * (1 - s) / 2);
}

// ln(e^a + e^b).
double log_sum(double a, double b)
{
    return std::max(a, b) + log_one_plus_exp_down(std::abs(a - b));
}

// Every language is scored at once: their tables are kept side by side,
// and read at the same places, which are found once for them all.
template <typename T> using Each = std::array<T, model::slots>; // one for each language's slot

// The class of a listed word in each slot's language, or -1; and whether
// any language lists it, which few of the words that the shifts make are.
struct Classes {
    Each<int> of;
    bool any = false;
};

// The classes of the word whose hash is h: every language's entries for
// it are in one run of the table.
Classes word_classes(std::uint64_t h)
{
    Classes out;
    out.of.fill(-1);
    const std::span<const std::uint32_t> words = model::words;
    const std::size_t size = words.size();
    const auto key = static_cast<std::uint32_t>(h) & 0xFFFFFF00U;
    for (auto i = static_cast<std::size_t>((h >> 32U) * size >> 32U); words[i] != 0;
         i = i + 1 == size ? 0 : i + 1) {
        if ((words[i] & 0xFFFFFF00U) == key) {
            out.of[model::slot_of(words[i] >> 5U & 7U)] = static_cast<int>(words[i] & 0x1FU);
            out.any = true;
        }
    }
    return out;
}

// The moves that decrypt a shift: each letter's symbol goes shift places
// back; a boundary, or a letter outside ASCII, stays.
using Moves = std::array<std::uint8_t, 28>;

constexpr std::array<Moves, 26> moves = [] {
    std::array<Moves, 26> all{};
    for (std::size_t shift = 0; shift < 26; ++shift) {
        for (std::size_t i = 1; i <= 26; ++i) {
            all[shift][i] = static_cast<std::uint8_t>(i > shift ? i - shift : i + 26 - shift);
        }
        all[shift][model::accent_symbol] = model::accent_symbol;
    }
    return all;
}();

// Costs in every slot at once, summed as the 16-bit fields of two words,
// the even slots' and the odd slots'. Eight bytes are read, the last the
// first of the next entry: its sums, in the top field, are never read, and
// what they carry out of the word is lost.
class Sums {
public:
    // Adds the costs at row, a byte for each slot.
    void add(const std::uint8_t* row) { add_bytes(load(row)); }
    // Adds the four-bit costs in the low halves (half 0) or high halves
    // (half 4) of the bytes at row.
    void add_halves(const std::uint8_t* row, unsigned half)
    {
        add_bytes(load(row) >> half & 0x0F0F0F0F0F0F0F0FU);
    }
    // The sums, by slot.
    [[nodiscard]] Each<std::uint32_t> each() const
    {
        const auto field = [](std::uint64_t sums, unsigned at) {
            return static_cast<std::uint32_t>(sums >> at & 0xFFFFU);
        };
        return {field(even_, 0),  field(odd_, 0),  field(even_, 16), field(odd_, 16),
                field(even_, 32), field(odd_, 32), field(even_, 48)};
    }
    // Adds the sums to total, and starts again from 0.
    void move_to(Each<std::uint32_t>& total)
    {
        const Each<std::uint32_t> sums = each();
        for (std::size_t l = 0; l < model::slots; ++l) {
            total[l] += sums[l];
        }
        *this = {};
    }

private:
    static_assert(model::slots == 7 && std::endian::native == std::endian::little);
    static std::uint64_t load(const std::uint8_t* row)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, row, sizeof bytes);
        return bytes;
    }
    void add_bytes(std::uint64_t bytes)
    {
        even_ += bytes & 0x00FF00FF00FF00FFU;
        odd_ += bytes >> 8U & 0x00FF00FF00FF00FFU;
    }
    std::uint64_t even_ = 0;
    std::uint64_t odd_ = 0;
};

// A text as its ASCII letters alone, every other byte dropped: each letter
// after the three before it, the first three after what comes before them.
// The text starts as a word does, so its first two letters are a word's
// first two: a run of letters is scored as a piece of a longer text only
// from the third. Sixteen bits hold the sums, as the letters are at most
// sample_letters.
class LettersAlone {
public:
    // Adds a letter, a to z as 0 to 25.
    void add(std::size_t letter)
    {
        const std::size_t index = context_ * 26 + letter;
        if (count_ < 3) {
            const std::size_t at =
                count_ == 0 ? letter + 1 : (context_ + 1) * 28 + letter + 1; // after a boundary
            first_cost_.add(count_ < 2 ? &model::boundary_trigram[at * model::slots]
                                       : &model::letter_trigram[index * model::slots]);
            context_ = index;
        } else {
            steps_.add_halves(&model::letter_quadgram[index / 2 * model::slots], index % 2 == 0 ? 0 : 4);
            // cppcheck 2.10 takes this update for a dead store; add() reads it.
            // cppcheck-suppress [redundantAssignment, unreadVariable]
            context_ = index % (std::size_t{26} * 26 * 26); // the last three letters
        }
        ++count_;
    }
    // ln of how much likelier the letters are in each slot's language than
    // random letters.
    [[nodiscard]] Each<double> scores() const
    {
        const Each<std::uint32_t> first = first_cost_.each();
        const Each<std::uint32_t> steps = steps_.each();
        Each<double> out{};
        for (std::size_t l = 0; l < model::slots; ++l) {
            out[l] = -cost_of(first[l] + steps[l] * model::quadgram_step) -
                     static_cast<double>(count_) * std::log(1.0 / 26);
        }
        return out;
    }

private:
    static_assert(sample_letters * 15 <= 0xFFFF);
    Sums first_cost_; // of the first three letters
    Sums steps_;      // of the letters after them, in quadgram steps
    std::size_t count_ = 0;
    std::size_t context_ = 0; // the letters before, up to three
};

// How each slot's language takes English words: ln of the chance that a
// word is its own, and of the odds that it is one of English's instead
// (-inf in English itself).
struct Borrowing {
    Each<double> own{};
    Each<double> odds{};
    std::size_t english = 0; // English's slot
};

Borrowing borrowing()
{
    Borrowing out;
    for (std::size_t l = 0; l < model::all.size(); ++l) {
        const double english = model::all[l]->english_share;
        out.own[l] = std::log(1 - english);
        out.odds[l] = std::log(english) - out.own[l];
    }
    out.english = model::slot_of(model::en.tag);
    return out;
}

// ln of how much likelier a word, which costs spelt_cost spelt letter by
// letter, is in each slot's language, for being listed as it is there;
// and, where English lists it, for being an English word that the
// language took, at its frequency in English.
void add_listed_gains(const Classes& classes, const Sums& spelt_cost, const Borrowing& borrowed,
                      Each<double>& gains)
{
    if (!classes.any) {
        return;
    }
    const Each<std::uint32_t> costs = spelt_cost.each();
    const int english_class = classes.of[borrowed.english];
    const double english = -model::en.best_word_cost - english_class * model::word_class_cost;
    for (std::size_t l = 0; l < model::all.size(); ++l) {
        const int k = classes.of[l];
        const double spelt = std::log(1 - listed_word) - cost_of(costs[l]);
        double word = spelt;
        if (k >= 0) {
            word = log_sum(word, std::log(listed_word) - model::all[l]->best_word_cost -
                                     k * model::word_class_cost);
        }
        if (english_class >= 0 && l != borrowed.english) {
            word = log_sum(word, borrowed.odds[l] + english);
        }
        gains[l] += word - spelt;
    }
}

// ln of how much likelier the text, its symbols s decrypted through
// moved, is as each language than as random letters: written in words,
// against random letters in the same words; and as its ASCII letters
// alone. Costs are summed as the integers they are kept as. A word of a
// language other than English is its own, or, as often as the language's
// texts hold English words that its list lacks, one of English's words.
struct Readings {
    Each<double> words;
    Each<double> letters;
};

Readings readings(std::span<const std::uint8_t> s, const Moves& moved, const Borrowing& borrowed)
{
    Each<std::uint32_t> total_cost{}; // of every word, spelt letter by letter
    Sums word_cost;                   // of the word so far; moved to the total every 128 letters, to fit
    Each<double> listed_gain{};       // ln of how much likelier the listed words are, being listed
    LettersAlone alone;
    std::size_t letters = 0; // in words
    std::size_t words = 0;
    std::size_t size = 0;
    std::uint64_t hash = word_hash_start;
    std::size_t a = moved[s[0]];
    std::size_t b = moved[s[1]];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = moved[s[i]];
        word_cost.add(&model::boundary_trigram[((a * 28 + b) * 28 + c) * model::slots]);
        a = b;
        b = c;
        if (c != 0) {
            hash = word_hash(hash, static_cast<char>('a' + c - 1)); // { for a letter outside ASCII
            if (++size % 128 == 0) {
                word_cost.move_to(total_cost);
            }
            if (c != model::accent_symbol) {
                alone.add(c - 1);
            }
            continue;
        }
        if (size == 0) {
            continue;
        }
        if (size >= 2 && size <= longest_word) {
            add_listed_gains(word_classes(word_hash_end(hash)), word_cost, borrowed, listed_gain);
        }
        word_cost.move_to(total_cost);
        letters += size;
        ++words;
        size = 0;
        hash = word_hash_start;
    }
    const double random = static_cast<double>(letters) * std::log((1 - random_boundary) / 26) +
                          static_cast<double>(words) * std::log(random_boundary);
    Readings out{{}, alone.scores()};
    for (std::size_t l = 0; l < model::slots; ++l) {
        out.words[l] = static_cast<double>(words) * (std::log(1 - listed_word) + borrowed.own[l]) -
                       cost_of(total_cost[l]) + listed_gain[l] - random;
    }
    return out;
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
                               return total - language.accented_cost - cost_of(language.accents[a]) -
                                      random_one;
                           });
}

// How a text reads in each language, decrypted with each of the first
// shifts shifts, in words and as letters alone, shift by shift; without
// the letters outside ASCII, which no shift moves.
void shift_scores(Languages languages, const Symbols& text, std::size_t shifts, std::span<double> words,
                  std::span<double> letters)
{
    const std::size_t n = languages.size();
    std::array<std::size_t, most_languages> slot{};
    std::transform(languages.begin(), languages.end(), slot.begin(),
                   [](const Language* language) { return model::slot_of(language->tag); });
    const Borrowing borrowed = borrowing();
    for (std::size_t shift = 0; shift < shifts; ++shift) {
        const Readings read = readings(text.s, moves[shift], borrowed);
        for (std::size_t l = 0; l < n; ++l) {
            words[shift * n + l] = read.words[slot[l]];
            letters[shift * n + l] = read.letters[slot[l]];
        }
    }
}

// The candidates, best first, from the likelihood ratio of each shift in
// each language against random letters, shift by shift, and of random
// letters itself, all scaled alike; one candidate for each shift. Bayes:
// each shift in each language has language_prior / shifts times the
// language's share of the languages beforehand, no language the rest.
void rank_by_ratio(std::span<const double> ratios, double none, Languages languages,
                   std::span<Candidate> ranked)
{
    const std::size_t n = languages.size();
    std::array<double, most_languages> prior{};
    std::transform(languages.begin(), languages.end(), prior.begin(), share);
    const double shares = std::accumulate(prior.begin(), prior.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    const std::size_t shifts = ranked.size();
    const double each = language_prior / static_cast<double>(shifts) / shares;
    double sum = (1 - language_prior) * none;
    for (std::size_t shift = 0; shift < shifts; ++shift) {
        Candidate c{static_cast<int>(shift), 0, languages.front()};
        double best = 0;
        for (std::size_t l = 0; l < n; ++l) {
            const double weight = each * prior[l] * ratios[shift * n + l];
            c.chance += weight;
            if (weight > best) {
                best = weight;
                c.language = languages[l];
            }
        }
        sum += c.chance;
        ranked[shift] = c;
    }
    for (Candidate& c : ranked) {
        c.chance /= sum;
    }
    std::sort(ranked.begin(), ranked.end(), [](const Candidate& x, const Candidate& y) {
        return x.chance > y.chance || (x.chance == y.chance && x.shift < y.shift);
    });
}

} // namespace

std::array<Candidate, 26> rank_shifts(std::string_view sample, Languages languages)
{
    languages = languages.first(std::min(languages.size(), most_languages));
    const Symbols text = symbols(sample);
    const std::size_t n = languages.size();
    std::array<double, most_languages> accents{};
    std::transform(languages.begin(), languages.end(), accents.begin(),
                   [&](const Language* language) { return accents_score(*language, text); });
    std::array<double, 26 * most_languages> words; // each written by shift_scores
    std::array<double, 26 * most_languages> letters;
    shift_scores(languages, text, 26, words, letters);
    // The ratios, in words or as letters alone, scaled by e^-top so that
    // none is above 1.
    double top = 0;
    for (std::size_t shift = 0; shift < 26; ++shift) {
        for (std::size_t l = 0; l < n; ++l) {
            words[shift * n + l] += accents[l];
            letters[shift * n + l] += accents[l];
            top = std::max({top, words[shift * n + l], letters[shift * n + l]});
        }
    }
    std::array<double, 26 * most_languages> ratios;
    for (std::size_t i = 0; i < 26 * n; ++i) {
        ratios[i] = in_words * exp_of(words[i] - top) + (1 - in_words) * exp_of(letters[i] - top);
    }
    std::array<Candidate, 26> ranked;
    rank_by_ratio(std::span(ratios).first(26 * n), exp_of(-top), languages, ranked);
    return ranked;
}

std::vector<double> text_scores(std::string_view text, Languages languages)
{
    const Symbols s = symbols(text);
    std::vector<double> words(languages.size());
    std::vector<double> letters(languages.size());
    shift_scores(languages, s, 1, words, letters);
    std::vector<double> scores(languages.size());
    for (std::size_t l = 0; l < languages.size(); ++l) {
        scores[l] = log_sum(std::log(in_words) + words[l], std::log(1 - in_words) + letters[l]) +
                    accents_score(*languages[l], s);
    }
    return scores;
}

std::vector<Candidate> rank_by_score(std::span<const double> scores, Languages languages)
{
    languages = languages.first(std::min(languages.size(), most_languages));
    const double top =
        std::max(0.0, *std::max_element(scores.begin(), scores.end())); // random letters score 0
    std::vector<double> ratios(scores.size());
    std::transform(scores.begin(), scores.end(), ratios.begin(), [&](double x) { return exp_of(x - top); });
    std::vector<Candidate> ranked(scores.size() / languages.size());
    rank_by_ratio(ratios, exp_of(-top), languages, ranked);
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
