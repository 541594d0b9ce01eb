// How likely a text, once read, is in each language that the guess knows,
// and as no language at all: the model's weights, and its scores.
#pragma once

#include "guess/languages.hpp"
#include "guess/symbols.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace caesar::detail {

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
// language: a space is common, a brace rare, but in a flag, name{words},
// whose form has two. A text has a word at least:
// one of digits and marks alone (766, :::) is rare. Now and then a text
// writes letters as digits (1337, flags: w3lc0m3). The alternative is that
// the text is no language at all: random letters in words, random
// printable characters, random bytes in hex or base64, or a few characters
// over and over.
// Weights set on the evaluation sets in bench/.
constexpr double language_prior = 0.99;  // that the text is in one of the languages, under some shift
constexpr double in_words = 0.5;         // that it is written in words, not letters alone
constexpr double listed_word = 0.8;      // that a word is taken from the list
constexpr double run_of_words = 0.3;     // that letters alone are listed words run together
constexpr double random_boundary = 0.18; // a word's end among random letters, as often as in English
constexpr double random_accented = 0.01; // a random letter outside ASCII
constexpr double english_share = 8;      // English against each of the languages most met after it
constexpr double less_met_share = 0.25;  // each of the letters' other languages, against one of those
constexpr double wordless = 0.01;        // that a text in a language has no word at all
constexpr double leet_share = 0.05;      // that a text writes letters as digits
constexpr double leet_letter = 0.5;      // that such a text writes a letter that has a digit as the digit
constexpr double noise_in_words = 0.8;   // of text in no language: random letters in words
constexpr double noise_printable = 0.1;  // random printable characters
constexpr double noise_few = 0.1;        // random bytes in hex or base64, or a few characters over and over
constexpr double script_share = 0.1;     // that a text is in a script's alphabet, against the letters
constexpr double noise_script = 0.01;    // of text with letters of a script: random letters of it, in words
constexpr double noise_graph = 0.9;      // in the last two: a byte is printable, not space or other
constexpr double cut_word = 0.15;        // that a text in a script ends inside a word, cut short
constexpr double acronym = 0.3;          // that a word of 2 to 5 capitals, among small letters, is an acronym
constexpr double abbreviation = 0.1;     // that a script's word of one letter is an abbreviation's
constexpr double ascii_word = 0.1;       // that a script's word is written in ASCII letters
constexpr double ascii_names = 0.5;      // of a script's text's ASCII words: names and acronyms, not English
constexpr std::size_t longest_word = 24;

// Every language is scored at once: their tables are kept side by side,
// and read at the same places, which are found once for them all.
template <typename T> using Each = std::array<T, model::slots>; // one for each language's slot

// How each slot's language takes English words: ln of the chance that a
// word is its own, and of the odds that it is one of English's instead
// (-inf in English itself).
struct Borrowing {
    Each<double> own{};
    Each<double> odds{};
    std::size_t english = 0; // English's slot
};

// The characters of the encodings that look most like text: hex (UUIDs
// too) and base64.
constexpr std::array<std::string_view, 4> encodings = {
    "0123456789abcdef-", "0123456789ABCDEF-",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_="};

// How likely a text is in no language. The kinds that any shift leaves as
// they are, random printable characters and a few characters drawn over
// and over (each as often as it came before, give or take: ----, xxxx,
// 0000), are weighed once, from the text as it stands; random letters in
// words and the encodings, for each reading.
class Noise {
public:
    explicit Noise(std::string_view text);
    // ln of the chance of a decryption, its symbols read, as noise.
    [[nodiscard]] double of(std::string_view text, const Symbols& symbols) const;
    // The same for the text decrypted with shift of the letters a-z and
    // A-Z: of what the kinds of noise see, only the letters that are hex
    // digits change, so it is not read again.
    [[nodiscard]] double of_letters(int shift, const Symbols& symbols) const;
    // ln of the chance of a text as random letters in words.
    static double in_words(const Symbols& symbols);

private:
    using PerEncoding = std::array<double, encodings.size()>;
    [[nodiscard]] double of(double graph, const PerEncoding& in, double others, const Symbols& symbols) const;
    static constexpr double outside = 0.001; // a printable character outside an encoding's
    double printable = 0;
    double repeated = 0;
    PerEncoding in_encoding{};
    double outside_encoding;
    // The text as it stands: its printable bytes, those of each encoding,
    // ln of the chance of the others, and how often each letter came.
    double graph_ = 0;
    PerEncoding in_{};
    double others_ = 0;
    std::array<std::array<double, 26>, 2> letters_{}; // small, capital
};

// How often a text is in the language, beforehand, against the others:
// English, the language of most ciphertext met in exercises and puzzles,
// nearly as often as all the others together; French, German, Spanish,
// Italian, Portuguese and Dutch, the languages most met after it, each
// an eighth as often; each of the others of the letters, in which texts
// are far fewer (as the web has them: a fraction of a percent to two,
// against two to six), a quarter as often as one of those. So a
// language more takes little from the others. A script's language is
// alone in its alphabet, whose own share counts.
double share(const Language* language);

// How the languages take English words, from the tables.
Borrowing borrowing();

// ln of how much likelier the letters outside ASCII, and the share of the
// letters that they are, come in the language than among random letters.
// No shift of ASCII moves them, so this tells languages apart, not shifts.
double accents_score(const Language& language, const Symbols& text);
// Of each ASCII letter among them, as accents_score weighs it (0 for a
// language of a script of its own).
double plain_letter(const Language* language);

// The scores of one decryption in each slot's language, written as it is
// and, if it may be, with digits for letters.
Each<double> scores_of(const Symbols& symbols, const Borrowing& borrowed);

// ln of the chance of a text as random letters of a script in words, if
// it has letters of some script, over those of the languages weighed: as
// likely under every shift of the script. 0 scripts if it has none.
double script_noise(std::string_view text, std::span<const Language* const> languages, std::size_t& scripts);

// The score of a decryption in a script's language, against random
// letters in words as the text stands (scale); english, ln of its ASCII
// letters as english_of reads them.
double script_reading(std::string_view decrypted, const model::Script& script, double english, double scale);

// The ASCII letters of a text, read, the bytes between aside: in a
// script's text, words that it took, from English or as names and
// acronyms (USB, DVD), which are no words and read as random letters.
double english_of(const Symbols& read, const Borrowing& borrowed);

} // namespace caesar::detail
