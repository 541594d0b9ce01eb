// Finding the shift of a text without the key. Every shift of every
// alphabet that the guess tries is a hypothesis, weighed under each
// language that it knows by how likely the whole text is once decrypted
// with it, against the chance that the text is no language at all under
// any shift.
//
// The words, as the guess uses them:
//   alphabet    an ordered set of characters that a shift rotates within
//               itself (a-z; [:graph:]; a script's small letters)
//   cipher      the alphabets that one shift rotates together, as a-z and
//               A-Z, with what the guess knows of them (Cipher)
//   shift       the number that encrypted the text; its rotation in an
//               alphabet is the shift modulo the alphabet's size
//   hypothesis  one cipher under one shift, decrypted and scored
//   candidate   a shift with its chance, as the ranking lists it
//   language model  a language's tables: letter n-grams and common words
//   log-likelihood  ln of the chance of the text decrypted, in a language
//   prior       how often a hypothesis is true before the text is seen
//   sample      the start of the text that decides the guess
//   lead byte   the first byte of a character in UTF-8
#pragma once

#include "alphabet/alphabet.hpp"
#include "base/sizes.hpp"
#include "base/utf8.hpp"
#include "guess/languages.hpp"
#include "shift/cha.hpp"
#include "shift/shifter.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caesar {

// An alphabet that the guess tries: one or more sets, all rotated by one
// shift, as a-z and A-Z are; each by the shift modulo its own size, as
// encryption turns them, so that sets of sizes 26 and 10 have 130 shifts.
struct Cipher {
    std::string_view name; // as -a takes it: '[:graph:]'; empty for the letters a-z and A-Z
    std::vector<Alphabet> sets;
    double share = 1;        // how often a text is in it, against the letters
    int common_shift = -1;   // a shift more common than the others, if any
    double common_share = 0; // of the texts in the alphabet, those under it
    // The languages it is read in: those of the letters a-z if script is 0,
    // else those of the script whose block starts there; only language,
    // if given.
    char32_t script = 0;
    const model::Language* language = nullptr;
    // How many shifts tell apart: the least common multiple of the sizes.
    [[nodiscard]] int size() const;
    // How often a text in it is under shift, beforehand.
    [[nodiscard]] double prior(int shift) const;
    // Whether it rotates a-z and A-Z, and nothing else: the fast shift does.
    [[nodiscard]] bool is_letters() const;
    [[nodiscard]] bool read_in(const model::Language& l) const
    {
        return l.script == nullptr ? script == 0
                                   : script == l.script->first && (language == nullptr || language == &l);
    }
};

// The alphabets of -a as the guess tries them, read in the languages of
// the script of their letters.
Cipher cipher_of(std::vector<Alphabet> sets);

// What plain --guess tries, in this order: the letters (26 shifts), the 94
// printable characters ! to ~ (ROT47 is their shift 47), then each named
// script's alphabet, read in its language.
std::span<const Cipher> every_cipher();

// Which characters the alphabets tried rotate: a byte of ASCII, or a
// character beyond it, by code point.
class AlphabetChars {
public:
    // Of the alphabets given, or with letters_only those of letters: the
    // first (the letters a-z, or -a's SET) and the scripts'.
    explicit AlphabetChars(std::span<const Cipher> ciphers, bool letters_only = false);
    // How many characters of text are moved; a character cut by its end
    // counts if its first byte could start one that is.
    [[nodiscard]] std::size_t count(std::string_view text) const;
    // The bytes of text up to and with its n-th moved character.
    [[nodiscard]] std::size_t prefix(std::string_view text, std::size_t n) const;
    // Where the first moved character of text starts, or one cut by its
    // end that could be; else its size.
    [[nodiscard]] std::size_t first(std::string_view text) const;

private:
    [[nodiscard]] std::size_t step(std::string_view text, std::size_t i, bool& moved) const;
    std::array<bool, 128> ascii_{};
    std::bitset<0x800> two_byte_{}; // the characters of two bytes in UTF-8, as most scripts' are
    std::vector<char32_t> wide_;    // the others, sorted
    bool any_wide_ = false;
};

// What a sample keeps of the bytes before its first moved character: a
// score takes notice of the start of the word that it begins and of a gap
// before it (a run of white space weighs as one), and of more of them
// only as noise.
constexpr std::size_t sample_context = 16;

// Reads the sample of a text that decides its shift into sample, through
// block. Bytes before its first character that some alphabet moves are
// changed by no shift, so they go to pass at once rather than wait: a
// text that starts with megabytes of them is decided by what comes after,
// on the same bytes however many there were. The sample starts with the
// last sample_context of them, for the score; returns how many bytes
// those are, which were passed already. read(buf, size) returns 0 at the
// end.
template <typename Read, typename Pass>
std::size_t read_sample(std::span<char> block, std::string& sample, Read read, Pass pass,
                        const AlphabetChars& moved, std::size_t most_letters = sample_letters,
                        std::size_t most_bytes = sample_bytes)
{
    sample.clear();
    std::size_t letters = 0;
    std::size_t passed = 0;
    while (letters < most_letters && (letters == 0 || sample.size() < most_bytes)) {
        const std::size_t n = read(block.data(), block.size());
        if (n == 0) {
            break;
        }
        sample.append(block.data(), n);
        if (letters != 0) {
            letters += moved.count({block.data(), n});
            continue;
        }
        // A character cut by the block's end counts as the first moved
        // one until it is whole: it may be.
        const std::size_t first = passed + moved.first(std::string_view(sample).substr(passed));
        pass(sample.data() + passed, first - passed);
        std::size_t start = first - std::min(first, sample_context);
        while (start < first && (static_cast<unsigned char>(sample[start]) & 0xC0U) == 0x80) {
            ++start; // not inside a character
        }
        sample.erase(0, start);
        passed = first - start;
        const std::string_view from = std::string_view(sample).substr(passed);
        if (!from.empty() && !utf8::decode(from).incomplete) {
            letters = moved.count(from);
        }
    }
    return passed;
}

// The languages weighed, by default every one; each once.
using Languages = std::span<const model::Language* const>;

struct Candidate {
    int shift = 0;     // the shift that encrypted the text: caesar -d shift undoes it
    double chance = 0; // the probability that this is the shift, given the text, in any language
    const model::Language* language = nullptr; // the language in which its decryption reads best
};

// A text read in parts, each decrypted with a shift of the letters of its
// own (0: as written): a flag's inside, a spoiler in a plain sentence.
struct Part {
    std::size_t from = 0; // its first byte in the text ranked; it runs to the next part's
    int shift = 0;
};
struct Parts {
    std::vector<Part> parts; // none: no reading in parts is weighed
    Candidate candidate;     // its chance and language; the shift is that of the first part

    // The parts as from the text's byte bytes: those before are gone, and
    // a part that lay in them alone with them.
    void skip(std::size_t bytes)
    {
        std::size_t gone = 0; // parts that start in them, but the last of those
        while (gone + 1 < parts.size() && parts[gone + 1].from <= bytes) {
            ++gone;
        }
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(gone));
        for (Part& part : parts) {
            part.from = part.from > bytes ? part.from - bytes : 0;
        }
    }
};

// The outcome of a guess: the shifts of the alphabet whose reading is
// best, best first; of equal chances the smaller shift comes first, so
// that a text with nothing to move keeps shift 0. The chances of all
// hypotheses add up to at most 1: what is left, none, is the chance that
// the text is in no language.
struct Ranking {
    std::size_t cipher = 0; // the alphabet, as an index into those tried
    std::vector<Candidate> shifts;
    double none = 0;
    std::size_t moved = 0;         // characters of the sample that some alphabet moves
    std::size_t letters = 0;       // those that the first alphabet moves: the letters, or -a's SET
    std::span<const Cipher> tried; // the ciphers ranked, of which cipher is one
    // The best reading in parts of the letters, if any; its chance is
    // counted with the others, which with none add up to at most 1.
    Parts split;

    // Whether the reading in parts is the best, and likelier than none.
    [[nodiscard]] bool in_parts() const
    {
        return !split.parts.empty() && split.candidate.chance > shifts.front().chance &&
               split.candidate.chance >= none;
    }
    // The chance of the best reading, of one shift or in parts.
    [[nodiscard]] double best_chance() const
    {
        return split.parts.empty() ? shifts.front().chance
                                   : std::max(shifts.front().chance, split.candidate.chance);
    }
    // Whether the text has letters and no candidate is likelier than none:
    // a text with none is not in question, and stays as it is.
    [[nodiscard]] bool in_no_language() const { return letters != 0 && none > best_chance(); }
    // Whether the best candidate is worth writing: else the text stays.
    [[nodiscard]] bool found() const { return none <= best_chance(); }
    // The cipher of the candidates.
    [[nodiscard]] const Cipher& best_cipher() const { return tried[cipher]; }
    // The shifter that decrypts the text with the best candidate.
    [[nodiscard]] Shifter shifter() const;
};

// Ranks the hypotheses of sample under the alphabets ciphers. Every shift of
// the first alphabet is weighed; of the others, those that a first, rough
// score finds hopeless are not, and have no chance, unless no reading
// weighed is likelier than none: then every one is. --guess and its
// ranking weigh the same, so they agree.
Ranking rank(std::string_view sample, std::span<const Cipher> ciphers, Languages languages = model::all);

// The 26 shifts of the letters alone, best first.
std::array<Candidate, 26> rank_shifts(std::string_view sample, Languages languages = model::all);

// Decrypts text with shift of cipher: appends it to out.
void decrypt(const Cipher& cipher, int shift, std::string_view text, std::string& out);

// Below this chance a guess is called uncertain.
constexpr double sure_chance = 0.9;

} // namespace caesar
