// A text as the guess reads it before scoring it: its letters as symbols
// with a boundary between words, the chance of the bytes between words,
// and the letters' cases; once for the letters a-z, with digits read as
// the letters they stand for, and once for a script's letters.
#pragma once

#include "guess/fast_math.hpp"
#include "guess/foreign.hpp"
#include "guess/languages.hpp"
#include "shift/cha.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace caesar::detail {

using fast::log_sum;

// Space, tab and the ends of lines.
constexpr bool is_white_space(unsigned char b)
{
    constexpr std::uint64_t spaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\r';
    return b <= ' ' && (spaces >> b & 1U) != 0;
}

constexpr bool is_digit(unsigned char b)
{
    return b >= '0' && b <= '9';
}

// Whether the byte at i is white space after white space: how far words
// are spaced apart, or lines, says nothing of their language, so a run of
// white space weighs as its first byte, in every hypothesis and in none.
bool spaces_on(std::string_view text, std::size_t i);

// ln of the chance of each byte between words.
const std::array<double, 256>& between_words();

// Ends the word in s, if one is open.
void add_boundary(std::vector<std::uint8_t>& s);

// ln of the chance of the byte b between words, after prev (0 at a word's
// end), which came right after a letter if attached: a run of one symbol
// (----, ****) or of digits goes on cheaply; a mark that closes a word
// (. , ; : ! ? )) seldom follows white space, one that opens a word (( [
// {) seldom comes before it, and one that joins words (a/b, snake_case,
// a+b) seldom ends one; a digit goes on a number after a digit, or after
// a mark that came right after a digit (number); a bracket that closes
// the one last opened (awaited) is no rare mark but the other half of a
// pair: flag{...}, (see below).
double between_cost(unsigned char b, unsigned char prev, bool attached, bool number, unsigned char awaited);

// The bracket that closes b, if b opens one, else 0; and the one awaited
// after b, if awaited was before.
constexpr unsigned char awaited_after(unsigned char b, unsigned char awaited)
{
    switch (b) {
    case '(':
        return ')';
    case '[':
        return ']';
    case '{':
        return '}';
    default:
        return b == awaited ? 0 : awaited;
    }
}

// The bytes that join words as often as they part them: don't, e-mail,
// www.example.org, snake_case, a/b, 3D, word(s), flag{words}.
inline constexpr std::array<bool, 256> joining = [] {
    std::array<bool, 256> out{};
    for (const char c : std::string_view(" \t\n\r-'._/:@,&(){}[]0123456789")) {
        out[static_cast<unsigned char>(c)] = true;
    }
    return out;
}();

constexpr bool joins(unsigned char b)
{
    return joining[b];
}

constexpr double inside_word = -4.6; // ln 0.01: any other byte alone between two letters

// The cases of a text's letters: most texts are in small letters with
// capitals at the start of some words and all through a few, some are in
// capitals alone, and a few in either case at random.
class Cases {
public:
    // Takes a letter, whether it starts a word, and whether that word
    // starts a sentence: comes after a full stop and a space.
    void add(bool upper, bool starts, bool sentence = false)
    {
        caps_ += upper ? upper_in_caps : lower_in_caps;
        any_ += any_case;
        if (starts && sentence) {
            normal_ += upper ? sentence_upper : sentence_lower;
        } else if (starts) {
            normal_ += upper ? word_upper : word_lower;
        } else if (first_ && upper_) {
            normal_ += upper ? upper_after_capital : lower_after_capital;
        } else {
            normal_ += upper == upper_ ? kept : flip;
        }
        // A capital after small letters inside a word starts a part of it,
        // as in camelCase and McDonald: what follows is read as after a
        // word's first capital.
        first_ = starts || (upper && !upper_);
        upper_ = upper;
    }
    // ln of the chance of the cases taken; with alone, in a text of letters
    // alone, which puzzles most often write in capitals (ATTACKATDAWN).
    [[nodiscard]] double cost(bool alone = false) const
    {
        const double capitals = alone ? alone_in_capitals : in_capitals;
        return log_sum(log_sum(std::log(1 - capitals - in_any_case) + normal_, std::log(capitals) + caps_),
                       std::log(in_any_case) + any_);
    }

private:
    // ln of each chance, written out: these are read before anything runs.
    static constexpr double in_capitals = 0.1;                  // that a text is written in capitals
    static constexpr double alone_in_capitals = 0.7;            // a text of letters alone
    static constexpr double in_any_case = 0.05;                 // that its letters' cases are random: sArCaSm
    static constexpr double any_case = -0.6931471805599453;     // ln 0.5
    static constexpr double lower_in_caps = -4.605170185988091; // ln 0.01
    static constexpr double upper_in_caps = -0.01005033585350145;  // ln 0.99
    static constexpr double word_upper = -1.8971199848858813;      // ln 0.15: a word starts with a capital
    static constexpr double word_lower = -0.16251892949777494;     // ln 0.85
    static constexpr double sentence_upper = -0.35667494393873245; // ln 0.7: e.g. and etc. are not ends
    static constexpr double sentence_lower = -1.2039728043259361;  // ln 0.3
    static constexpr double upper_after_capital = -1.2039728043259361;  // ln 0.3: WORD, not Word
    static constexpr double lower_after_capital = -0.35667494393873245; // ln 0.7
    static constexpr double kept = -0.01005033585350145;                // ln 0.99
    static constexpr double flip = -2.5257286443082556;                 // ln 0.08
    double normal_ = 0;
    double caps_ = 0;
    double any_ = 0;
    bool first_ = false;
    bool upper_ = false;
};

// One way of reading a text's symbols: 0 for a run of non-letters, 1 to
// 26 for a letter of either case, accent_symbol for a letter outside ASCII
// (U+00C0 to U+017F), with a boundary at each end, as a text starts and
// ends between words; and ln of the chance of the bytes between words and
// of the letters' cases.
struct Stream {
    std::vector<std::uint8_t> s;
    double between = 0;
    Cases cases;
    unsigned char prev = 0;    // the byte before, between words; 0 after a letter
    bool attached = false;     // prev came right after a letter
    bool number = false;       // prev came right after a digit
    bool sentence = false;     // a sentence has ended since the last letter
    unsigned char awaited = 0; // the bracket that closes the last one opened
    bool ends_in_word = false; // the text ends with a letter after other words: its last word may be cut
    double alone_cases = 0;    // ln of how much likelier its cases are if it is letters alone
    // For each word, whether it is of 2 to 5 capitals alone, as acronyms
    // are; and whether a small letter came, outside which they are not told.
    std::vector<bool> capitals;
    bool small = false;
    bool word_capitals = false; // the open word's letters so far
    std::size_t word_size = 0;

    void start()
    {
        s.assign({0, 0});
        between = 0;
        ends_in_word = false;
        alone_cases = 0;
        capitals.clear();
        small = false;
        cases = {};
        prev = 0;
        attached = false;
        number = false;
        sentence = false;
        awaited = 0;
    }
    void letter(unsigned char b) { letter(static_cast<std::uint8_t>(letter_index(b) + 1), b < 'a'); }
    void letter(std::uint8_t symbol, bool upper)
    {
        cases.add(upper, s.back() == 0, sentence);
        word_capitals = (s.back() == 0 || word_capitals) && upper;
        small = small || !upper;
        add(symbol);
    }
    // A letter that no case is told of: outside ASCII, or written as a digit.
    void other_letter(std::uint8_t symbol)
    {
        word_capitals = false;
        add(symbol);
    }
    // A byte between words, and whether a letter comes next: a symbol alone
    // inside a word is rarer than between words.
    void between_words(unsigned char b, bool letter_next)
    {
        const double inside = s.back() != 0 && letter_next && !joins(b) ? inside_word : 0;
        end_word();
        between += between_cost(b, prev, attached, number, awaited) + inside;
        awaited = awaited_after(b, awaited);
        sentence = sentence || ((b == ' ' || b == '\n') && (prev == '.' || prev == '!' || prev == '?'));
        number = is_digit(prev);
        attached = prev == 0;
        prev = b;
    }
    // A word of another script, cost ln of its chance: a word of the text,
    // not of its language, that stands between its words as one does.
    void foreign(double cost)
    {
        end_word();
        between += cost;
        prev = 0;
        attached = false;
        number = false;
        sentence = false;
    }
    void finish()
    {
        // A word alone is given whole; a snippet, cut.
        ends_in_word = s.back() != 0 && std::find(s.begin() + 2, s.end(), 0) != s.end();
        end_word();
        const double cost = cases.cost();
        between += cost;
        alone_cases = cases.cost(true) - cost;
    }

private:
    void add(std::uint8_t symbol)
    {
        word_size = s.back() == 0 ? 1 : word_size + 1;
        s.push_back(symbol);
        prev = 0;
        sentence = false;
    }
    void end_word()
    {
        if (s.back() != 0) {
            capitals.push_back(word_capitals && word_size >= 2 && word_size <= 5);
        }
        add_boundary(s);
    }
};

// A text as the model reads it, and once more, where digits or signs stand
// next to letters, with them as the letters they stand for; the letters
// outside ASCII are also taken aside.
struct Symbols {
    Stream plain;
    Stream leet;
    // Where in leet.s its letters written as digits are; none: no second reading.
    std::vector<std::size_t> leet_at;
    std::vector<std::size_t> accents;
    std::size_t letters = 0; // ASCII
    // A flag's last part that may be a token (tokens.hpp), and the text
    // without it, read; none if it may not.
    std::string tail;
    std::vector<Symbols> rest;
};

// A decryption as a language of a script of its own reads it: its letters
// by their symbols, an ASCII letter as one symbol more; every other byte
// between words, as the languages of the letters a-z take it, so that the
// two kinds of reading weigh the same bytes alike.
struct ScriptText {
    Stream stream;
    std::size_t letters = 0; // the script's letters
};

// Reads text into out, as it is and with digits for letters. Only the
// first sample_letters letters count: the bytes scored are cut before,
// and this keeps the sums in range whatever is given.
void read_symbols(std::string_view text, Symbols& out);

// The symbols of a text decrypted with a shift of the letters a-z and A-Z,
// from those of the text as it is: only its letters change, so where its
// words are, its cases and the bytes between them stay as they were read.
// With no digit for a letter, leet is not rotated: it is not read.
void shift_symbols(const Symbols& as_read, int shift, Symbols& out);

// Reads text into out as the language of script reads it.
void read_script(std::string_view text, const model::Script& script, ScriptText& out);

constexpr double rough_letter = -2.4849066497880004; // ln(1 / 12): a letter as a word's, roughly

// A first, rough score at a decryption: ln of the chance of its bytes one
// by one, a letter as any letter, and of its letters' cases. Shifts that
// make symbols of letters, or of small letters capitals here and there,
// fall far below those that make letters of symbols. The decryption is
// text with each byte b read as decrypted(b): a shift of ASCII is looked
// at without being written out.
template <typename Decrypted> double rough_score(std::string_view text, Decrypted decrypted)
{
    Cases cases;
    double score = 0;
    unsigned char prev = 0; // the byte before, between words; 0 after a letter
    bool attached = false;  // prev came right after a letter
    bool number = false;    // prev came right after a digit
    bool after_letter = false;
    unsigned char awaited = 0; // the bracket that closes the last one opened
    bool after_space = false;  // white space weighs as its first byte
    for (const char x : text) {
        const unsigned char b = decrypted(static_cast<unsigned char>(x));
        const bool space = is_white_space(b);
        const bool more_space = space && after_space;
        after_space = space;
        if (more_space) {
            continue;
        }
        const bool a_letter = letter_index(b) < 26;
        if (a_letter) {
            cases.add(b < 'a', !after_letter);
            score += rough_letter + (attached && !joins(prev) ? inside_word : 0);
        } else {
            score += between_cost(b, prev, attached, number, awaited);
            awaited = awaited_after(b, awaited);
        }
        number = !a_letter && is_digit(prev);
        attached = !a_letter && prev == 0;
        prev = a_letter ? 0 : b;
        after_letter = a_letter;
    }
    return score + cases.cost();
}

inline double rough_score(std::string_view text)
{
    return rough_score(text, [](unsigned char b) { return b; });
}

// The most that rough_score can give a text of these bytes, however they
// are decrypted: a letter at best as a word's, white space nothing, and
// each other byte at best as between words, or as the bracket awaited,
// or a digit after a digit, and the rest of its occurrences as a run of
// it; the cases nothing. A shift whose bound falls far enough short needs
// no look: a short text's many shifts are told apart in a few steps each,
// a long one's in one for each byte that it holds.
class RoughBound {
public:
    // What a look may still exceed its bound by: the fast math of the cases.
    static constexpr double slack = 1e-6;
    explicit RoughBound(std::string_view text);
    template <typename Decrypted> [[nodiscard]] double of(Decrypted decrypted) const
    {
        double out = 0;
        for (const auto& [b, more] : bytes_) {
            const unsigned char d = decrypted(b);
            out += best_.first[d] + more * best_.more[d];
        }
        return out;
    }

private:
    struct Best {
        std::array<double, 256> first; // at best, of a byte
        std::array<double, 256> more;  // of each more of it
    };
    static const Best& best();
    struct Count {
        unsigned char b;
        double more; // occurrences after the first
    };
    std::vector<Count> bytes_;
    const Best& best_;
};

} // namespace caesar::detail
