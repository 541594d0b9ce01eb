#include "guess.hpp"

#include "alphabet.hpp"
#include "cha.hpp"
#include "fast_math.hpp"
#include "languages.hpp"
#include "utf8.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace caesar {
namespace {

using fast::exp_of;
using fast::log_sum;
using model::Language;

// The model: a language is written either in words, with some non-letter
// between them, or as letters alone (ATTACKATDAWN, groups of five, flags
// run together), each with half the weight. In words, each word is either
// one of the listed words, at its frequency, or any run of letters, spelt
// letter by letter; or, in a language other than English, now and then
// one of English's listed words, which translations keep. Letters outside
// ASCII, which no letter shift moves, tell languages apart by how often
// they come and which they are. What lies between words (spaces,
// punctuation, digits, symbols) has its own chances, the same in every
// language: a space is common, a brace rare. Now and then a text writes
// letters as digits (1337, flags: w3lc0m3). The alternative is that the
// text is no language at all: random letters in words, random printable
// characters, random bytes in hex or base64, or a few characters over
// and over.
// Weights set on the evaluation sets in bench/.
constexpr double language_prior = 0.5;   // that the text is in one of the languages, under some shift
constexpr double in_words = 0.5;         // that it is written in words, not letters alone
constexpr double listed_word = 0.5;      // that a word is taken from the list
constexpr double random_boundary = 0.18; // a word's end among random letters, as often as in English
constexpr double random_accented = 0.01; // a random letter outside ASCII
constexpr double english_share = 3;      // English against each other language
constexpr double leet_share = 0.05;      // that a text writes letters as digits
constexpr double leet_letter = 0.5;      // that such a text writes a letter that has a digit as the digit
constexpr double noise_in_words = 0.8;   // of text in no language: random letters in words
constexpr double noise_printable = 0.1;  // random printable characters
constexpr double noise_few = 0.1;        // random bytes in hex or base64, or a few characters over and over
constexpr double script_share = 0.1;     // that a text is in a script's alphabet, against the letters
constexpr double noise_script = 0.1;     // of text with letters of a script: random letters of it, in words
constexpr double noise_graph = 0.9;      // in the last two: a byte is printable, not space or other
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

bool is_graph(unsigned char b)
{
    return b > ' ' && b < 0x7F;
}

bool is_space(unsigned char b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\r';
}

// Whether the byte at i is white space after white space: how far words
// are spaced apart, or lines, says nothing of their language, so a run of
// white space weighs as its first byte, in every reading and in none.
bool spaces_on(std::string_view text, std::size_t i)
{
    return i != 0 && is_space(static_cast<unsigned char>(text[i])) &&
           is_space(static_cast<unsigned char>(text[i - 1]));
}

// The chance of each byte between words, in text in a language, by kind
// of byte: a space is common, a brace rare.
constexpr std::array<double, 13> between_chances = {
    0.6,        // space
    0.08,       // line end
    0.01,       // carriage return, hyphen
    0.005,      // tab
    0.05,       // full stop, comma
    0.006,      // digit
    0.007,      // ' " : ; ! ? ( ) /
    0.008,      // { }: flag{words_run_together}
    0.004,      // _
    0.002,      // * = # [ ] < > + & @ % $: code
    0.0005,     // any other printable
    0.0002,     // any other control
    0.045 / 128 // a byte beyond ASCII
};

constexpr std::array<std::uint8_t, 256> between_kind = [] {
    std::array<std::uint8_t, 256> kind{};
    for (std::size_t b = 0; b < 256; ++b) {
        kind[b] = b >= 0x80 ? 12 : b > ' ' && b < 0x7F ? 10 : 11;
    }
    const auto set = [&kind](std::string_view bytes, std::uint8_t k) {
        for (const char c : bytes) {
            kind[static_cast<unsigned char>(c)] = k;
        }
    };
    set(" ", 0);
    set("\n", 1);
    set("\r-", 2);
    set("\t", 3);
    set(".,", 4);
    set("0123456789", 5);
    set("'\":;!?()/", 6);
    set("{}", 7);
    set("_", 8);
    set("*=#[]<>+&@%$", 9);
    return kind;
}();

// What a mark does beside a word: closes it (. , ; : ! ? )), opens it ((
// [ {), or joins two (a/b, snake_case, a+b).
enum Mark : std::uint8_t { closes = 1, opens = 2, joins_two = 4 };
constexpr std::array<std::uint8_t, 256> marks = [] {
    std::array<std::uint8_t, 256> out{};
    const auto set = [&out](std::string_view bytes, Mark m) {
        for (const char c : bytes) {
            out[static_cast<unsigned char>(c)] |= m;
        }
    };
    set(".,;:!?)", closes);
    set("([{", opens);
    set("/_@*+=#&<>~^|\\", joins_two);
    return out;
}();

// ln of the chance of each byte between words.
const std::array<double, 256>& between_words()
{
    static const std::array<double, 256> table = [] {
        std::array<double, between_chances.size()> logs{};
        std::transform(between_chances.begin(), between_chances.end(), logs.begin(),
                       [](double p) { return std::log(p); });
        std::array<double, 256> out{};
        std::transform(between_kind.begin(), between_kind.end(), out.begin(),
                       [&logs](std::uint8_t k) { return logs[k]; });
        return out;
    }();
    return table;
}

// The letter, a to z, that a digit or a sign stands for in a word written
// with them, or 0.
constexpr char stands_for(unsigned char b)
{
    switch (b) {
    case '0':
        return 'o';
    case '1':
        return 'i';
    case '3':
        return 'e';
    case '4':
    case '@':
        return 'a';
    case '5':
    case '$':
        return 's';
    case '7':
        return 't';
    case '8':
        return 'b';
    default:
        return 0;
    }
}

void add_boundary(std::vector<std::uint8_t>& s)
{
    if (s.back() != 0) {
        s.push_back(0);
    }
}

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
        first_ = starts;
        upper_ = upper;
    }
    // ln of the chance of the cases taken.
    [[nodiscard]] double cost() const
    {
        return log_sum(
            log_sum(std::log(1 - in_capitals - in_any_case) + normal_, std::log(in_capitals) + caps_),
            std::log(in_any_case) + any_);
    }

private:
    // ln of each chance, written out: these are read before anything runs.
    static constexpr double in_capitals = 0.1;                  // that a text is written in capitals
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

// ln of the chance of the byte b between words, after prev (0 at a word's
// end), which came right after a letter if attached: a run of one symbol
// (----, ****) or of digits goes on cheaply; a mark that closes a word
// (. , ; : ! ? )) seldom follows white space, one that opens a word (( [
// {) seldom comes before it, and one that joins words (a/b, snake_case,
// a+b) seldom ends one.
double between_cost(unsigned char b, unsigned char prev, bool attached)
{
    constexpr double repeat = -1.2;   // ln 0.3
    constexpr double other = -0.36;   // ln 0.7
    constexpr double next_digit = -3; // a digit after a digit: ln(0.5 / 10)
    constexpr double detached = -3;   // ln 0.05: a mark after white space ( .profile, 3 , 4)
    if (prev != 0 && b == prev) {
        return repeat;
    }
    const bool digits = b >= '0' && b <= '9' && prev >= '0' && prev <= '9';
    const bool after_space = (marks[b] & closes) != 0 && is_space(prev);
    const bool before_space =
        ((marks[prev] & opens) != 0 || (attached && (marks[prev] & joins_two) != 0)) && is_space(b);
    return (prev == 0 ? 0 : other) + (digits ? next_digit : between_words()[b]) +
           (after_space || before_space ? detached : 0);
}

// The bytes that join words as often as they part them: don't, e-mail,
// www.example.org, snake_case, a/b, 3D, word(s), flag{words}.
bool joins(unsigned char b)
{
    return std::string_view(" \t\n\r-'._/:@,&(){}[]0123456789").find(static_cast<char>(b)) !=
           std::string_view::npos;
}
constexpr double inside_word = -4.6; // ln 0.01: any other byte alone between two letters

// One way of reading a text's symbols: 0 for a run of non-letters, 1 to
// 26 for a letter of either case, accent_symbol for a letter outside ASCII
// (U+00C0 to U+017F), with a boundary at each end, as a text starts and
// ends between words; and ln of the chance of the bytes between words and
// of the letters' cases.
struct Stream {
    std::vector<std::uint8_t> s;
    double between = 0;
    Cases cases;
    unsigned char prev = 0; // the byte before, between words; 0 after a letter
    bool attached = false;  // prev came right after a letter
    bool sentence = false;  // a sentence has ended since the last letter

    void start()
    {
        s.assign({0, 0});
        between = 0;
        cases = {};
        prev = 0;
        attached = false;
        sentence = false;
    }
    void letter(unsigned char b) { letter(static_cast<std::uint8_t>(letter_index(b) + 1), b < 'a'); }
    void letter(std::uint8_t symbol, bool upper)
    {
        cases.add(upper, s.back() == 0, sentence);
        s.push_back(symbol);
        prev = 0;
        sentence = false;
    }
    // A letter that no case is told of: outside ASCII, or written as a digit.
    void other_letter(std::uint8_t symbol)
    {
        s.push_back(symbol);
        prev = 0;
        sentence = false;
    }
    // A byte between words, and whether a letter comes next: a symbol alone
    // inside a word is rarer than between words.
    void between_words(unsigned char b, bool letter_next)
    {
        const double inside = s.back() != 0 && letter_next && !joins(b) ? inside_word : 0;
        add_boundary(s);
        between += between_cost(b, prev, attached) + inside;
        sentence = sentence || ((b == ' ' || b == '\n') && (prev == '.' || prev == '!' || prev == '?'));
        attached = prev == 0;
        prev = b;
    }
    void finish()
    {
        add_boundary(s);
        between += cases.cost();
    }
};

// A text as the model reads it, and once more, where digits or signs stand
// next to letters, with them as the letters they stand for; the letters
// outside ASCII are also taken aside.
struct Symbols {
    Stream plain;
    Stream leet;
    std::size_t leet_count = 0; // none: no second reading
    std::vector<std::size_t> accents;
    std::size_t letters = 0; // ASCII
};

// Where a letter outside ASCII stands at i, its index from first_accent,
// or -1.
int accent_at(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0xC3 || b > 0xC5 || i + 1 >= text.size()) {
        return -1;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    const char32_t c = (b & 0x1FU) << 6U | (next & 0x3FU);
    return (next & 0xC0U) == 0x80 && c >= model::first_accent ? static_cast<int>(c - model::first_accent)
                                                              : -1;
}

bool letter_at(std::string_view text, std::size_t i)
{
    return i < text.size() &&
           (letter_index(static_cast<unsigned char>(text[i])) < 26 || accent_at(text, i) >= 0);
}

// Reads the bytes between words from i, a run of digits or signs that
// stand for letters: into the second reading as those letters if a letter
// is next to them, else as they are. Returns the bytes read, 0 if there
// are none such. The whole run at once: a run of a million digits is read
// once, not once from each of them.
std::size_t read_leet(std::string_view text, std::size_t i, Symbols& out)
{
    std::size_t end = i;
    while (end < text.size() && stands_for(static_cast<unsigned char>(text[end])) != 0) {
        ++end;
    }
    const bool letters = out.leet.s.back() != 0 || letter_at(text, end);
    for (std::size_t j = i; j < end; ++j) {
        const auto b = static_cast<unsigned char>(text[j]);
        const bool letter_next = letter_at(text, j + 1);
        out.plain.between_words(b, letter_next);
        if (letters) {
            out.leet.other_letter(static_cast<std::uint8_t>(stands_for(b) - 'a' + 1));
        } else {
            out.leet.between_words(b, letter_next);
        }
    }
    out.leet_count += letters ? end - i : 0;
    return end - i;
}

// Only the first sample_letters letters count: the bytes scored are cut
// before, and this keeps the sums in range whatever is given.
void read_symbols(std::string_view text, Symbols& out)
{
    out.plain.start();
    out.leet.start();
    out.leet_count = 0;
    out.accents.clear();
    out.letters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (letter_index(b) < 26) {
            if (++out.letters > sample_letters) {
                break;
            }
            out.plain.letter(b);
            out.leet.letter(b);
        } else if (const int accent = accent_at(text, i); accent >= 0) {
            out.accents.push_back(static_cast<std::size_t>(accent));
            out.plain.other_letter(model::accent_symbol);
            out.leet.other_letter(model::accent_symbol);
            ++i;
        } else if (const std::size_t n = read_leet(text, i, out); n != 0) {
            i += n - 1;
        } else if (!spaces_on(text, i)) {
            out.plain.between_words(b, letter_at(text, i + 1));
            out.leet.between_words(b, letter_at(text, i + 1));
        }
    }
    out.plain.finish();
    out.leet.finish();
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
    for (std::size_t i = model::word_home(h, size); words[i] != 0; i = i + 1 == size ? 0 : i + 1) {
        if (model::is_entry_of(words[i], h)) {
            out.of[model::slot_of(model::entry_tag(words[i]))] = model::entry_class(words[i]);
            out.any = true;
        }
    }
    return out;
}

// Costs in every slot at once, summed as the 16-bit fields of words of
// eight bytes, the even slots' and the odd slots' of each. Eight bytes
// are read at a time; those past the last slot, the next entry's, land in
// fields never read, and what they carry out of the word is lost.
class Sums {
public:
    // Adds the costs at row, a byte for each slot.
    void add(const std::uint8_t* row)
    {
        for (std::size_t k = 0; k < loads; ++k) {
            add_bytes(k, load(row + 8 * k));
        }
    }
    // Adds the four-bit costs in the low halves (half 0) or high halves
    // (half 4) of the bytes at row.
    void add_halves(const std::uint8_t* row, unsigned half)
    {
        for (std::size_t k = 0; k < loads; ++k) {
            add_bytes(k, load(row + 8 * k) >> half & 0x0F0F0F0F0F0F0F0FU);
        }
    }
    // The sums, by slot.
    [[nodiscard]] Each<std::uint32_t> each() const
    {
        Each<std::uint32_t> out{};
        for (std::size_t l = 0; l < model::slots; ++l) {
            const std::uint64_t sums = l % 2 == 0 ? even_[l / 8] : odd_[l / 8];
            out[l] = static_cast<std::uint32_t>(sums >> (l % 8 / 2 * 16) & 0xFFFFU);
        }
        return out;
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
    static constexpr std::size_t loads = (model::slots + 7) / 8;
    static_assert(model::padding == loads * 8 - model::slots && std::endian::native == std::endian::little);
    static std::uint64_t load(const std::uint8_t* row)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, row, sizeof bytes);
        return bytes;
    }
    void add_bytes(std::size_t k, std::uint64_t bytes)
    {
        even_[k] += bytes & 0x00FF00FF00FF00FFU;
        odd_[k] += bytes >> 8U & 0x00FF00FF00FF00FFU;
    }
    std::array<std::uint64_t, loads> even_{};
    std::array<std::uint64_t, loads> odd_{};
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
    for (std::size_t l = 0; l < model::slots; ++l) {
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
    for (std::size_t l = 0; l < model::slots; ++l) {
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

// ln of the chance of letters in words as random letters.
double in_random_words(std::size_t letters, std::size_t words)
{
    return static_cast<double>(letters) * std::log((1 - random_boundary) / 26) +
           static_cast<double>(words) * std::log(random_boundary);
}

double in_random_words(std::span<const std::uint8_t> s)
{
    std::size_t letters = 0;
    std::size_t words = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        letters += s[i] != 0 ? 1U : 0U;
        words += s[i] == 0 && s[i - 1] != 0 ? 1U : 0U;
    }
    return in_random_words(letters, words);
}

// ln of how much likelier the text, its symbols s, is as each language
// than as random letters: written in words, against random letters in
// the same words; and as its ASCII letters alone. Costs are summed as the integers they are kept as. A word
// of a language other than English is its own, or, as often as the language's texts hold English words that
// its list lacks, one of English's words.
struct Readings {
    Each<double> words;
    Each<double> letters;
    double random = 0; // ln of the chance of its letters and word ends as random letters in words
};

Readings readings(std::span<const std::uint8_t> s, const Borrowing& borrowed)
{
    Each<std::uint32_t> total_cost{}; // of every word, spelt letter by letter
    Sums word_cost;                   // of the word so far; moved to the total every 128 letters, to fit
    Each<double> listed_gain{};       // ln of how much likelier the listed words are, being listed
    LettersAlone alone;
    std::size_t letters = 0; // in words
    std::size_t words = 0;
    std::size_t size = 0;
    std::uint64_t hash = model::word_hash_start;
    std::size_t a = s[0];
    std::size_t b = s[1];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = s[i];
        word_cost.add(&model::boundary_trigram[((a * 28 + b) * 28 + c) * model::slots]);
        a = b;
        b = c;
        if (c != 0) {
            hash = model::word_hash(hash, static_cast<char>('a' + c - 1)); // { for a letter outside ASCII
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
            add_listed_gains(word_classes(model::word_hash_end(hash)), word_cost, borrowed, listed_gain);
        }
        word_cost.move_to(total_cost);
        letters += size;
        ++words;
        size = 0;
        hash = model::word_hash_start;
    }
    const double random = in_random_words(letters, words);
    Readings out{{}, alone.scores(), random};
    for (std::size_t l = 0; l < model::slots; ++l) {
        out.words[l] = static_cast<double>(words) * (std::log(1 - listed_word) + borrowed.own[l]) -
                       cost_of(total_cost[l]) + listed_gain[l] - random;
    }
    return out;
}

// ln of how much likelier the letters outside ASCII, and the share of the
// letters that they are, come in the language than among random letters.
// No shift of ASCII moves them, so this tells languages apart, not shifts.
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

// ln of the chance of a text, read as symbols, in each slot's language,
// but for the letters outside ASCII: the text in words or as letters
// alone, each against random letters in words, and the bytes between.
Each<double> language_scores(std::span<const std::uint8_t> s, double between, const Borrowing& borrowed)
{
    const Readings read = readings(s, borrowed);
    Each<double> out{};
    for (std::size_t l = 0; l < model::slots; ++l) {
        out[l] = log_sum(std::log(in_words) + read.words[l], std::log(1 - in_words) + read.letters[l]) +
                 read.random + between;
    }
    return out;
}

// A decryption as a language of a script of its own reads it: its letters
// by their symbols, an ASCII letter as one symbol more; every other byte
// between words, as the languages of the letters a-z take it, so that the
// two kinds of reading weigh the same bytes alike.
struct ScriptText {
    Stream stream;
    std::size_t letters = 0; // the script's letters
};

// The symbol at i, 0x80 added for a capital, and its size in bytes; 0 and
// 1 where no letter is.
std::uint8_t script_symbol_at(std::string_view text, std::size_t i, const model::Script& script,
                              std::size_t& size)
{
    size = 1;
    if (i >= text.size()) {
        return 0;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    if (letter_index(b) < 26) {
        return static_cast<std::uint8_t>(script.ascii_letter() | (b < 'a' ? 0x80U : 0U));
    }
    if (b < 0xC0) {
        return 0;
    }
    const utf8::Decoded d = utf8::decode(text.substr(i));
    const std::uint8_t symbol = d.size == 0 || d.incomplete ? 0 : script.symbol(d.c);
    size = symbol != 0 ? d.size : 1;
    return symbol;
}

void read_script(std::string_view text, const model::Script& script, ScriptText& out)
{
    out.stream.start();
    out.letters = 0;
    std::size_t size = 1;
    for (std::size_t i = 0; i < text.size(); i += size) {
        const std::uint8_t symbol = script_symbol_at(text, i, script, size);
        if (symbol != 0) {
            const auto plain = static_cast<std::uint8_t>(symbol & 0x7FU);
            out.letters += plain != script.ascii_letter() ? 1U : 0U;
            out.stream.letter(plain, (symbol & 0x80U) != 0);
        } else if (!spaces_on(text, i)) {
            std::size_t next = 0;
            out.stream.between_words(static_cast<unsigned char>(text[i]),
                                     script_symbol_at(text, i + 1, script, next) != 0);
        }
    }
    out.stream.finish();
}

// ln of the chance of a text, read as a script's language reads it, in
// that language: in words, each listed, at its frequency, or spelt letter
// by letter; and the bytes between. Its ASCII letters are words that the
// language took, mostly English: english is ln of their chance as such.
double script_score(const ScriptText& text, const model::Script& script, double english)
{
    const std::span<const std::uint8_t> s = text.stream.s;
    const std::size_t n = script.symbols();
    const double spelt_weight = std::log(1 - listed_word);
    std::uint64_t total = 0; // of every word, spelt
    std::uint32_t word = 0;  // of the word so far
    double gain = 0;         // of the listed words, being listed
    std::size_t words = 0;
    std::size_t size = 0;
    bool ascii = false; // the word holds an ASCII letter, and is no listed one
    std::uint64_t hash = model::word_hash_start;
    std::size_t a = s[0];
    std::size_t b = s[1];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = s[i];
        word += script.trigram[(a * n + b) * n + c];
        a = b;
        b = c;
        if (c != 0) {
            hash = model::word_hash(hash, static_cast<char>(0x60 + c));
            ascii = ascii || c == script.ascii_letter();
            ++size;
            continue;
        }
        if (size == 0) {
            continue;
        }
        if (!ascii && size >= 2 && size <= longest_word) {
            if (const int k = model::listed_class(script.words, model::word_hash_end(hash), 1); k >= 0) {
                const double spelt = spelt_weight - cost_of(word);
                gain += log_sum(spelt,
                                std::log(listed_word) - script.best_word_cost - k * model::word_class_cost) -
                        spelt;
            }
        }
        total += word;
        word = 0;
        ++words;
        size = 0;
        ascii = false;
        hash = model::word_hash_start;
    }
    return static_cast<double>(words) * spelt_weight - static_cast<double>(total) / model::cost_unit + gain +
           english + text.stream.between;
}

// ln of the chance of a text, read so, as random letters of the script in
// words.
double script_random(const ScriptText& text, const model::Script& script)
{
    return in_random_words(text.stream.s) +
           static_cast<double>(text.letters) * std::log(26.0 / static_cast<double>(script.size)) +
           text.stream.between;
}

// The characters of the encodings that look most like text: hex (UUIDs
// too) and base64.
constexpr std::array<std::string_view, 4> encodings = {
    "0123456789abcdef-", "0123456789ABCDEF-",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_="};

// Each ASCII byte's encodings, a bit for each.
constexpr std::array<std::uint8_t, 128> encodings_of = [] {
    std::array<std::uint8_t, 128> out{};
    unsigned bit = 1;
    for (const std::string_view encoding : encodings) {
        for (const char c : encoding) {
            out[static_cast<unsigned char>(c)] |= static_cast<std::uint8_t>(bit);
        }
        bit <<= 1U;
    }
    return out;
}();

// What the kinds of noise see of a text: how many of its bytes are
// printable, how many of those each encoding has, and ln of the chance of
// the others between words; and, if asked, how often each came.
struct Counts {
    double graph = 0;
    std::array<double, encodings.size()> in{};
    double others = 0;
    std::array<std::uint32_t, 128> seen{};
};

Counts count(std::string_view text, bool each = false)
{
    // The share of the bytes between words that are not printable.
    constexpr double other_share = 0.6 + 0.08 + 0.01 + 0.005 + 0.045 + 0.0002 * 30;
    const double not_printable = std::log((1 - noise_graph) / other_share);
    const std::array<double, 256>& between = between_words();
    Counts out;
    std::size_t letters = 0;
    std::array<std::uint32_t, encodings.size()> in{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_graph(b)) {
            out.graph += 1;
            if (each) {
                ++out.seen[b];
            }
            for (std::size_t e = 0; e < encodings.size(); ++e) {
                in[e] += static_cast<unsigned>(encodings_of[b]) >> e & 1U;
            }
        } else if (!spaces_on(text, i)) {
            out.others += between[b] + not_printable;
        }
        // As far as the readings look, as they do.
        if (letter_index(b) < 26 && ++letters > sample_letters) {
            break;
        }
    }
    std::transform(in.begin(), in.end(), out.in.begin(),
                   [](std::uint32_t n) { return static_cast<double>(n); });
    return out;
}

// How likely a text is in no language. The kinds that any shift leaves as
// they are, random printable characters and a few characters drawn over
// and over (each as often as it came before, give or take: ----, xxxx,
// 0000), are weighed once, from the text as it stands; random letters in
// words and the encodings, for each reading.
struct Noise {
    explicit Noise(std::string_view text)
    {
        const Counts c = count(text, true);
        printable = c.graph * std::log(noise_graph / 94) + c.others;
        constexpr double unseen = 0.05;
        repeated = c.graph * std::log(noise_graph) + c.others - std::lgamma(c.graph + 94 * unseen) +
                   std::lgamma(94 * unseen);
        repeated = std::accumulate(c.seen.begin(), c.seen.end(), repeated, [](double sum, std::uint32_t n) {
            return n == 0 ? sum : sum + std::lgamma(n + unseen) - std::lgamma(unseen);
        });
        for (std::size_t e = 0; e < encodings.size(); ++e) {
            in_encoding[e] = std::log(noise_graph * (1 - outside) / static_cast<double>(encodings[e].size()));
        }
    }

    // ln of the chance of a decryption, its symbols read, as noise.
    [[nodiscard]] double of(std::string_view text, const Symbols& symbols) const
    {
        const Counts c = count(text);
        double few = repeated;
        for (std::size_t e = 0; e < encodings.size(); ++e) {
            few = log_sum(few, c.in[e] * in_encoding[e] + (c.graph - c.in[e]) * outside_encoding + c.others);
        }
        few -= std::log(static_cast<double>(encodings.size() + 1));
        return log_sum(
            log_sum(std::log(noise_in_words) + in_words(symbols), std::log(noise_printable) + printable),
            std::log(noise_few) + few);
    }

    // ln of the chance of a text as random letters in words.
    static double in_words(const Symbols& symbols)
    {
        return in_random_words(symbols.plain.s) + symbols.plain.between;
    }

private:
    static constexpr double outside = 0.001; // a printable character outside an encoding's
    double printable = 0;
    double repeated = 0;
    std::array<double, encodings.size()> in_encoding{};
    double outside_encoding = std::log(noise_graph * outside / 94);
};

// Where each ASCII character stands in an alphabet of ASCII: its set and
// place in it, or -1; for decrypting a shift byte by byte.
struct Places {
    bool ascii = true; // every character of every set is ASCII
    std::array<std::int32_t, 128> of{};
};

Places places(const Cipher& cipher)
{
    Places out;
    out.of.fill(-1);
    for (std::size_t set = 0; set < cipher.sets.size(); ++set) {
        for (std::size_t i = 0; i < cipher.sets[set].size(); ++i) {
            const char32_t c = cipher.sets[set][i];
            if (c >= 0x80) {
                out.ascii = false;
                return out;
            }
            out.of[c] = static_cast<std::int32_t>(set << 16U | i);
        }
    }
    return out;
}

void decrypt_with(const Cipher& cipher, const Places& at, int shift, std::string_view text, std::string& out)
{
    const auto size = static_cast<std::size_t>(cipher.size());
    if (size == 0) {
        out.append(text);
        return;
    }
    const auto back = size - static_cast<std::size_t>(shift) % size;
    if (!at.ascii) {
        std::vector<int> rotations(cipher.sets.size(), static_cast<int>(back % size));
        Rotor rotor(cipher.sets, rotations);
        rotor.apply(text, out);
        rotor.finish(out);
        return;
    }
    const std::size_t from = out.size();
    out.append(text);
    for (std::size_t i = from; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b < 0x80 && at.of[b] >= 0) {
            const auto place = static_cast<std::uint32_t>(at.of[b]);
            std::size_t to = (place & 0xFFFFU) + back;
            to = to >= size ? to - size : to;
            out[i] = static_cast<char>(cipher.sets[place >> 16U][to]);
        }
    }
}

// A first, rough look at a decryption: ln of the chance of its bytes one
// by one, a letter as any letter, and of its letters' cases. Shifts that
// make symbols of letters, or of small letters capitals here and there,
// fall far below those that make letters of symbols.
double rough_score(std::string_view text)
{
    constexpr double letter = -2.4849066497880004; // ln(1 / 12): a letter as a word's, roughly
    Cases cases;
    double score = 0;
    unsigned char prev = 0; // the byte before, between words; 0 after a letter
    bool attached = false;  // prev came right after a letter
    bool after_letter = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool a_letter = letter_index(b) < 26;
        if (spaces_on(text, i)) {
            continue;
        }
        if (a_letter) {
            cases.add(b < 'a', !after_letter);
            score += letter + (attached && !joins(prev) ? inside_word : 0);
        } else {
            score += between_cost(b, prev, attached);
        }
        attached = !a_letter && prev == 0;
        prev = a_letter ? 0 : b;
        after_letter = a_letter;
    }
    return score + cases.cost();
}
// Readings of the alphabets after the first whose rough look, with their
// prior, falls this far below the best are not weighed further.
constexpr double rough_margin = 6;

std::uint64_t text_hash(std::string_view text)
{
    return std::accumulate(text.begin(), text.end(), model::word_hash_start, model::word_hash);
}

// One reading: an alphabet's shift, scored in each language given.
struct Reading {
    std::size_t cipher = 0;
    int shift = 0;
    double prior = 0;        // of the shift, before each language's share
    bool weighed = false;    // scored, not dropped after the rough look
    std::size_t scores = 0;  // where its scores start, one for each language
    std::size_t same_as = 0; // the earlier reading whose decryption it gives, or itself
};

// The languages weighed: each one's slot in the tables and its share.
struct Weighed {
    explicit Weighed(Languages chosen) : languages(chosen)
    {
        std::transform(chosen.begin(), chosen.end(), slot.begin(),
                       [](const Language* language) { return model::slot_of(language->tag); });
        std::transform(chosen.begin(), chosen.end(), share.begin(), caesar::share);
    }
    Languages languages;
    std::array<std::size_t, most_languages> slot{}; // of the letters' languages
    std::array<double, most_languages> share{};
};

// Every reading of a text under the alphabets, each decryption once: a
// shift of a later alphabet that gives what an earlier one gave is that
// reading, and is not weighed again. The decryptions are not kept, but
// made again for the readings weighed: memory stays that of one.
struct Decrypted {
    std::vector<Reading> readings;
    std::vector<Places> places; // of each alphabet
    std::vector<bool> moves;    // whether each alphabet moves any of the text
    std::vector<double> rough;
};

// Whether two alphabets are read in the same languages: a decryption
// that both give is then one reading.
bool read_alike(const Cipher& x, const Cipher& y)
{
    return x.script == y.script && x.language == y.language;
}

// Whether an alphabet turns ASCII characters, which the letters' languages
// and English read.
bool turns_ascii(const Cipher& cipher)
{
    return std::any_of(cipher.sets.begin(), cipher.sets.end(), [](const Alphabet& set) {
        return std::any_of(set.begin(), set.end(), [](char32_t c) { return c < 0x80; });
    });
}

// The text decrypted with shift of cipher, into d; or, if the alphabet
// moves none of it, the text as it is.
std::string_view decryption(const Cipher& cipher, const Places& at, int shift, std::string_view text,
                            bool moves, std::string& d)
{
    if (!moves) {
        return text;
    }
    d.clear();
    decrypt_with(cipher, at, shift, text, d);
    return d;
}

// Whether the one alphabet given moves some of the text, if it is a
// script's (the others are taken to): a text of ASCII alone has none of
// its letters beyond ASCII.
bool moves_some(std::span<const Cipher> one, std::string_view text, bool ascii_only)
{
    const Cipher& cipher = one.front();
    return cipher.script == 0 || ((!ascii_only || turns_ascii(cipher)) && Moved(one).count(text) != 0);
}

// The first of the readings before earlier that gives the decryption whose
// hash is h and is read in the languages of cipher, or earlier if none.
std::size_t same_reading(std::span<const std::uint64_t> hashes, std::size_t earlier, std::uint64_t h,
                         std::span<const Reading> readings, std::span<const Cipher> ciphers,
                         const Cipher& cipher)
{
    const auto before = hashes.begin() + static_cast<std::ptrdiff_t>(earlier);
    for (auto j = hashes.begin(); (j = std::find(j, before, h)) != before; ++j) {
        const auto k = static_cast<std::size_t>(j - hashes.begin());
        if (read_alike(ciphers[readings[k].cipher], cipher)) {
            return k;
        }
    }
    return earlier;
}

// Whether a reading of alphabet c is given a first, rough look. The first
// alphabet's readings are all weighed, and look alike to a rough look when
// they are the letters': one look is enough. A script's are all weighed
// too: they are few, and a rough look sees none of their letters.
bool looked_at(const Cipher& cipher, std::size_t c, int shift, bool first)
{
    return first && (c != 0 || shift == 0) && cipher.script == 0;
}

Decrypted decrypt_all(std::string_view text, std::span<const Cipher> ciphers)
{
    Decrypted out;
    std::vector<std::uint64_t> hashes;
    std::string d;
    const bool ascii_only = std::all_of(text.begin(), text.end(), [](char b) { return (b & 0x80) == 0; });
    std::size_t earlier = 0; // the readings of the alphabets before
    for (std::size_t c = 0; c < ciphers.size(); ++c) {
        const Cipher& cipher = ciphers[c];
        const Places& at = out.places.emplace_back(places(cipher));
        // A script's alphabet that moves nothing of the text leaves it as it
        // is under every shift: no need to decrypt it again and again; and
        // after the first alphabet, no reading at all, as its language
        // cannot have written a text with none of its letters.
        const bool moves = moves_some(ciphers.subspan(c, 1), text, ascii_only);
        out.moves.push_back(moves);
        if (!moves && c != 0) {
            continue;
        }
        for (int shift = 0; shift < cipher.size(); ++shift) {
            const std::string_view decrypted = decryption(cipher, at, shift, text, moves, d);
            const std::uint64_t h = text_hash(decrypted);
            const std::size_t r = out.readings.size();
            // A script's shifts that move nothing are one reading, its first.
            const std::size_t same = moves || shift == 0
                                         ? same_reading(hashes, earlier, h, out.readings, ciphers, cipher)
                                         : r - static_cast<std::size_t>(shift);
            const bool first = same == earlier;
            out.readings.push_back(
                {c, shift, language_prior * cipher.share * cipher.prior(shift), false, 0, first ? r : same});
            hashes.push_back(h);
            out.rough.push_back(looked_at(cipher, c, shift, first)
                                    ? rough_score(decrypted) + std::log(out.readings.back().prior)
                                    : -std::numeric_limits<double>::infinity());
        }
        earlier = out.readings.size();
    }
    return out;
}

// ln of how much likelier each reading weighed is in each language, and
// of how likely the text is in no language, than as random letters in
// words, as it stands.
struct Scores {
    std::vector<double> of;
    double none = 0;
};

// The scores of one decryption in each slot's language, written as it is
// and, if it may be, with digits for letters.
Each<double> scores_of(const Symbols& symbols, const Borrowing& borrowed)
{
    Each<double> score = language_scores(symbols.plain.s, symbols.plain.between, borrowed);
    if (symbols.leet_count == 0) {
        return score;
    }
    const Each<double> leet = language_scores(symbols.leet.s, symbols.leet.between, borrowed);
    const double written = static_cast<double>(symbols.leet_count) * std::log(leet_letter);
    for (std::size_t l = 0; l < model::slots; ++l) {
        score[l] = log_sum(std::log(1 - leet_share) + score[l], std::log(leet_share) + written + leet[l]);
    }
    return score;
}

// ln of the chance of a text as random letters of a script in words, if
// it has letters of some script, over those of the languages weighed: as
// likely under every shift of the script. 0 scripts if it has none.
double script_noise(std::string_view text, Languages languages, std::size_t& scripts)
{
    ScriptText read;
    double random = -std::numeric_limits<double>::infinity();
    scripts = 0;
    for (const Language* language : languages) {
        if (language->script != nullptr) {
            read_script(text, *language->script, read);
            if (read.letters != 0) {
                random = log_sum(random, script_random(read, *language->script));
                ++scripts;
            }
        }
    }
    return random;
}

// The score of a decryption in a script's language, against random
// letters in words as the text stands (scale); english, ln of its ASCII
// letters as English.
double script_reading(std::string_view decrypted, const model::Script& script, double english, double scale)
{
    ScriptText read;
    read_script(decrypted, script, read);
    return read.letters == 0 ? -std::numeric_limits<double>::infinity()
                             : script_score(read, script, english) - scale;
}

// The ASCII letters of a text, read, as English reads them, the bytes
// between aside: in a script's text, words that it took.
double english_of(const Symbols& read, const Borrowing& borrowed)
{
    return read.letters == 0 ? 0 : language_scores(read.plain.s, 0, borrowed)[model::slot_of(model::en.tag)];
}

// Whether reading r is weighed: one of each decryption, not dropped by the
// rough look; and none of a script's alphabet that moves nothing, whose
// text has none of its letters, which its language cannot have written.
bool weighs(const Decrypted& all, std::size_t r, const Cipher& cipher, double best_rough)
{
    const Reading& reading = all.readings[r];
    if (cipher.script != 0) {
        return reading.same_as == r && all.moves[reading.cipher];
    }
    return reading.same_as == r && (reading.cipher == 0 || all.rough[r] >= best_rough - rough_margin);
}

Scores score_readings(std::string_view text, std::span<const Cipher> ciphers, Decrypted& all,
                      const Weighed& weighed)
{
    Scores out;
    const Borrowing borrowed = borrowing();
    Symbols symbols;
    read_symbols(text, symbols);
    const Noise noise(text);
    const double scale = Noise::in_words(symbols); // random letters in words, as the text stands
    const double as_it_is = noise.of(text, symbols);
    // As they stand, unless a shift moves them.
    const double english_as_it_is = english_of(symbols, borrowed);
    const double best_rough = all.rough.empty() ? 0 : *std::max_element(all.rough.begin(), all.rough.end());
    constexpr double never = -std::numeric_limits<double>::infinity();
    // Noise may be under a shift too: how likely the text is so, summed
    // over the readings weighed, by their priors.
    double shifted_noise = never;
    double priors = 0;
    std::string decrypted;
    for (std::size_t r = 0; r < all.readings.size(); ++r) {
        Reading& reading = all.readings[r];
        const Cipher& cipher = ciphers[reading.cipher];
        if (!weighs(all, r, cipher, best_rough)) {
            continue;
        }
        reading.weighed = true;
        reading.scores = out.of.size();
        decrypted.clear();
        decrypt_with(cipher, all.places[reading.cipher], reading.shift, text, decrypted);
        // The letters' languages read only what turns their letters; a
        // script's shifts leave the rest as it is, noise or not.
        const bool letters =
            std::any_of(weighed.languages.begin(), weighed.languages.end(),
                        [&cipher](const Language* l) { return l->script == nullptr && cipher.read_in(*l); });
        const bool ascii = turns_ascii(cipher);
        if (letters || ascii) {
            read_symbols(decrypted, symbols);
        }
        Each<double> score{};
        double noise_of = as_it_is;
        if (letters) {
            score = scores_of(symbols, borrowed);
            noise_of = noise.of(decrypted, symbols);
        }
        shifted_noise = log_sum(shifted_noise, std::log(reading.prior) + noise_of);
        priors += reading.prior;
        const bool in_script = cipher.script != 0; // read by a script's language, which takes English words
        const double english = in_script && ascii ? english_of(symbols, borrowed) : english_as_it_is;
        for (std::size_t l = 0; l < weighed.languages.size(); ++l) {
            const Language& language = *weighed.languages[l];
            if (!cipher.read_in(language)) {
                out.of.push_back(never);
            } else if (language.script == nullptr) {
                out.of.push_back(score[weighed.slot[l]] + accents_score(language, symbols) - scale);
            } else {
                out.of.push_back(script_reading(decrypted, *language.script, english, scale));
            }
        }
    }
    out.none = (priors > 0 ? shifted_noise - std::log(priors) : as_it_is) - scale;
    std::size_t scripts = 0;
    const double random = script_noise(text, weighed.languages, scripts);
    if (scripts != 0) {
        out.none = log_sum(std::log(1 - noise_script) + out.none,
                           std::log(noise_script / static_cast<double>(scripts)) + random - scale);
    }
    return out;
}

// Bayes: each shift of an alphabet, in each language that it is read in,
// has its prior times the language's share of those languages; no
// language the rest. The candidates, reading by reading, with the chance
// of none.
std::vector<Candidate> weigh(std::span<const Reading> readings, std::span<const Cipher> ciphers,
                             const Scores& scores, const Weighed& weighed, double& none)
{
    std::vector<double> shares(ciphers.size()); // of the languages that read each alphabet
    for (std::size_t c = 0; c < ciphers.size(); ++c) {
        for (std::size_t l = 0; l < weighed.languages.size(); ++l) {
            shares[c] += ciphers[c].read_in(*weighed.languages[l]) ? weighed.share[l] : 0;
        }
    }
    const double top = std::accumulate(scores.of.begin(), scores.of.end(), scores.none,
                                       [](double x, double y) { return std::max(x, y); });
    double sum = (1 - language_prior) * exp_of(scores.none - top);
    std::vector<Candidate> out(readings.size());
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const Reading& reading = readings[r];
        Candidate& c = out[r];
        c = {reading.shift, 0, weighed.languages.front()};
        if (!reading.weighed) {
            continue;
        }
        double best = 0;
        for (std::size_t l = 0; l < weighed.languages.size(); ++l) {
            const double score = scores.of[reading.scores + l];
            if (!ciphers[reading.cipher].read_in(*weighed.languages[l]) ||
                score == -std::numeric_limits<double>::infinity()) {
                continue;
            }
            const double weight =
                reading.prior * weighed.share[l] / shares[reading.cipher] * exp_of(score - top);
            c.chance += weight;
            if (weight > best) {
                best = weight;
                c.language = weighed.languages[l];
            }
        }
        sum += c.chance;
    }
    for (Candidate& c : out) {
        c.chance /= sum;
    }
    none = (1 - language_prior) * exp_of(scores.none - top) / sum;
    return out;
}

// The best reading's alphabet, and its shifts, best first; a shift that
// is another alphabet's reading shows that reading's chance.
void pick_alphabet(std::span<const Reading> readings, std::span<const Candidate> candidates, Ranking& out)
{
    const auto best =
        std::max_element(candidates.begin(), candidates.end(),
                         [](const Candidate& x, const Candidate& y) { return x.chance < y.chance; });
    out.cipher = readings.empty() ? 0 : readings[static_cast<std::size_t>(best - candidates.begin())].cipher;
    for (const Reading& reading : readings) {
        if (reading.cipher == out.cipher) {
            const Candidate& same = candidates[reading.same_as];
            out.shifts.push_back({reading.shift, same.chance, same.language});
        }
    }
    std::sort(out.shifts.begin(), out.shifts.end(), [](const Candidate& x, const Candidate& y) {
        return x.chance > y.chance || (x.chance == y.chance && x.shift < y.shift);
    });
}

} // namespace

std::span<const Cipher> every_cipher()
{
    static const std::vector<Cipher> ciphers = [] {
        const auto run = [](char32_t first, char32_t last) {
            Alphabet out;
            for (char32_t c = first; c <= last; ++c) {
                out.push_back(c);
            }
            return out;
        };
        std::vector<Cipher> out;
        out.reserve(2 + named_scripts().size());
        out.push_back({"", {run('a', 'z'), run('A', 'Z')}, 1});
        out.push_back({"[:graph:]", {run('!', '~')}, 0.15, 47, 0.8}); // ROT47, the most of them
        for (const Script& script : named_scripts()) {
            const auto* const language =
                std::find_if(model::all.begin(), model::all.end(),
                             [&script](const Language* l) { return l->code == script.language; });
            Cipher& cipher =
                out.emplace_back(Cipher{script.name, parse_alphabets(script.name).alphabets, script_share});
            cipher.script = (*language)->script->first;
            cipher.language = *language;
        }
        return out;
    }();
    return ciphers;
}

double Cipher::prior(int shift) const
{
    if (common_shift < 0) {
        return 1.0 / size();
    }
    return shift == common_shift ? common_share : (1 - common_share) / (size() - 1);
}

Cipher cipher_of(std::vector<Alphabet> sets)
{
    Cipher out{"", std::move(sets), 1};
    for (const Alphabet& set : out.sets) {
        for (const char32_t c : set) {
            for (const Language* l : model::all) {
                if (c >= 0x80 && l->script != nullptr && l->script->symbol(c) != 0 && out.script == 0) {
                    out.script = l->script->first;
                }
            }
        }
    }
    return out;
}

bool Cipher::is_letters() const
{
    const std::vector<Alphabet>& letters = every_cipher().front().sets;
    return sets == letters || (sets.size() == 2 && sets[0] == letters[1] && sets[1] == letters[0]);
}

Moved::Moved(std::span<const Cipher> ciphers, bool letters_only)
{
    for (const Cipher& cipher : ciphers) {
        if (letters_only && &cipher != ciphers.data() && cipher.script == 0) {
            continue;
        }
        for (const Alphabet& set : cipher.sets) {
            for (const char32_t c : set) {
                if (c < 0x80) {
                    ascii_[c] = true;
                } else {
                    any_wide_ = true;
                    if (c < two_byte_.size()) {
                        two_byte_[c] = true;
                    } else {
                        wide_.push_back(c);
                    }
                }
            }
        }
    }
    std::sort(wide_.begin(), wide_.end());
}

std::size_t Moved::step(std::string_view text, std::size_t i, bool& moved) const
{
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        moved = ascii_[b];
        return 1;
    }
    moved = false;
    if (!any_wide_) {
        return 1;
    }
    const utf8::Decoded d = utf8::decode(text.substr(i));
    if (d.incomplete) {
        moved = b >= 0xC0;
        return text.size() - i;
    }
    if (d.size == 0) {
        return 1;
    }
    moved = d.c < two_byte_.size() ? two_byte_[d.c] : std::binary_search(wide_.begin(), wide_.end(), d.c);
    return d.size;
}

std::size_t Moved::count(std::string_view text) const
{
    std::size_t n = 0;
    if (!any_wide_) {
        for (const char x : text) {
            const auto b = static_cast<unsigned char>(x);
            n += b < 0x80 && ascii_[b] ? 1U : 0U;
        }
        return n;
    }
    bool moved = false;
    for (std::size_t i = 0; i < text.size();) {
        i += step(text, i, moved);
        n += moved ? 1U : 0U;
    }
    return n;
}

std::size_t Moved::prefix(std::string_view text, std::size_t n) const
{
    bool moved = false;
    std::size_t i = 0;
    while (n != 0 && i < text.size()) {
        i += step(text, i, moved);
        n -= moved ? 1U : 0U;
    }
    return i;
}

void decrypt(const Cipher& cipher, int shift, std::string_view text, std::string& out)
{
    decrypt_with(cipher, places(cipher), shift, text, out);
}

Ranking rank(std::string_view sample, std::span<const Cipher> ciphers, Languages languages)
{
    const Weighed weighed(languages.first(std::min(languages.size(), most_languages)));
    Ranking out;
    const Moved moved(ciphers);
    out.moved = moved.count(sample);
    out.letters = Moved(ciphers, true).count(sample);
    const std::string_view text =
        sample.substr(0, std::min(moved.prefix(sample, sample_letters), scored_bytes));
    Decrypted all = decrypt_all(text, ciphers);
    Scores scored = score_readings(text, ciphers, all, weighed);
    if (out.moved == 0) { // every reading is the text as it is: nothing to tell them, or it, apart
        std::fill(scored.of.begin(), scored.of.end(), 0.0);
        scored.none = 0;
    }
    const std::vector<Candidate> candidates = weigh(all.readings, ciphers, scored, weighed, out.none);
    pick_alphabet(all.readings, candidates, out);
    return out;
}

std::array<Candidate, 26> rank_shifts(std::string_view sample, Languages languages)
{
    const Ranking ranking = rank(sample, every_cipher().first(1), languages);
    std::array<Candidate, 26> out{};
    std::copy_n(ranking.shifts.begin(), std::min<std::size_t>(26, ranking.shifts.size()), out.begin());
    return out;
}

} // namespace caesar
