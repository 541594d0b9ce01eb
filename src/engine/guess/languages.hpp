// The statistics of each language that the guess knows, compiled in as
// constant data: nothing is read or built at run time. Made by
// model/languages.py, which says where they come from, every language the
// same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <string_view>

#include "tables/list.hpp" // how many languages there are, and each

namespace caesar::model {

// Every probability is kept as a cost, round(-16 * ln P), at most 255.
constexpr double cost_unit = 16;
// Four-letter costs come in steps of this many sixteenths, two to a byte.
constexpr unsigned quadgram_step = 12;
// A listed word of class 'A' + k costs best_word_cost + k * word_class_cost.
constexpr double word_class_cost = 0.5;
// The letters outside ASCII that count as evidence of a language: those of
// two bytes in UTF-8 from U+00C0, to Romanian's comma letters (U+0218 to
// U+021B), lead bytes 0xC3 to 0xC8.
constexpr char32_t first_accent = 0xC0;
constexpr std::size_t accent_count = 0x180;
// The symbol of such a letter among the symbols of text in words.
constexpr std::uint8_t accent_symbol = 27;

// A language written in a script of its own, read with symbols of its
// own: 0 between words, 1 to size for the letters of its alphabet, size +
// 1 for any other letter of the script, size + 2 for an ASCII letter.
struct Script {
    char32_t first; // the first code point of the script's block
    // Of each code point of the block from first: 0 if it is no letter,
    // else its symbol, 0x80 added for a capital.
    std::span<const std::uint8_t> letters;
    std::size_t size;
    // The cost of c after a b is trigram[(a * symbols() + b) * symbols() + c].
    std::span<const std::uint8_t> trigram;
    // Its listed words, as words below holds them (tag 1), spelt 0x60 + symbol.
    std::span<const std::uint32_t> words;
    double best_word_cost; // of a listed word of class 'A'
    [[nodiscard]] std::size_t symbols() const { return size + 3; }
    [[nodiscard]] std::uint8_t other_letter() const { return static_cast<std::uint8_t>(size + 1); }
    [[nodiscard]] std::uint8_t ascii_letter() const { return static_cast<std::uint8_t>(size + 2); }
    // The symbol of c, 0x80 added for a capital, or 0 if it is no letter of the script.
    [[nodiscard]] std::uint8_t symbol(char32_t c) const
    {
        return c >= first && c - first < letters.size() ? letters[c - first] : 0;
    }
};

struct Language {
    std::string_view code; // "en"
    std::string_view name; // "English"
    // The cost of each letter from first_accent among the letters outside
    // ASCII, and -ln of how often a letter is one of them, or is not.
    std::span<const std::uint8_t> accents;
    double accented_cost;
    double plain_cost;
    // The language's place in the tables below, 1 to slots: its slot is tag - 1.
    std::uint8_t tag;
    double best_word_cost; // of a listed word of class 'A'
    // How often a word of the language's texts is an English one, which
    // a translation keeps ('kernel', 'Bluetooth'): 0 in English itself.
    double english_share;
    // A language of a script of its own has none of the above, and its
    // own tables; one of the letters a-z, nullptr.
    const Script* script = nullptr;
};

// Every language's n-gram costs side by side, so that one read finds a
// cost in each: cost i of the language in slot t at i * slots + t. Each
// table has padding bytes more at its end, as eight bytes are read at a
// time. slots, as many as the languages of the letters a-z, is in list.hpp.
constexpr std::size_t padded(std::size_t n)
{
    return (n + 7) / 8 * 8;
}
constexpr std::size_t padding = padded(slots) - slots;

// The slot of the language with a tag, 1 to slots (any other stays in range).
constexpr std::size_t slot_of(unsigned tag)
{
    return (tag - 1U) % slots;
}

// Text in words: symbols 0 for any run of non-letters, 1 to 26 for a to
// z, accent_symbol for a letter outside ASCII. The cost of c after a b is
// cost (a * 28 + b) * 28 + c.
extern const std::array<std::uint8_t, std::size_t{28} * 28 * 28 * slots + padding> boundary_trigram;
// Text as ASCII letters alone, 0 to 25 (its first two letters are a
// word's first two, costed as in words): the cost of a letter after the
// two before it is cost (a * 26 + b) * 26 + c; and in the first
// quadgram_slots slots, from the fourth letter on, after the three before
// it, cost ((a * 26 + b) * 26 + c) * 26 + d of the last table, of those
// slots alone, packed: cost i in the low half of entry i when i is below
// quadgram_half, else in the high half of entry i - quadgram_half, so that
// the halves of a byte are of contexts far apart, which compresses better
// than neighbours would. (Such a table for every language would be larger
// than all the others.) And the cost of each letter among all, which the
// page shows.
extern const std::array<std::uint8_t, std::size_t{26} * slots + padding> letter_unigram;
extern const std::array<std::uint8_t, std::size_t{26} * 26 * 26 * slots + padding> letter_trigram;
constexpr std::size_t quadgram_half = std::size_t{26} * 26 * 26 * 26 / 2;
extern const std::array<std::uint8_t,
                        quadgram_half * quadgram_slots + padded(quadgram_slots) - quadgram_slots>
    letter_quadgram;

// The listed words of every language, of two to 24 letters, in lower
// case, with { for a letter outside ASCII, in one hash table a third
// empty, so that a word is looked up once for all the languages: a word
// whose hash (64 bits: FNV-1a, then mixed) is h is at entry
// (h >> 32) * size >> 32, or in the entries after it (wrapping round)
// before an empty one, 0, once for each language that lists it, in entries
// one after another. The first is h's bits 5 + tag_bits to 31, the
// language's tag in the tag_bits bits from bit 5, and the word's class in
// that language in bits 0 to 4; the others the same with those bits of h
// 0, as they compress to little.
extern const std::span<const std::uint32_t> words;

// The hash of a word, as words holds it: FNV-1a, letter by letter, then
// its bits mixed.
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

// Where the entries of the word whose hash is h start, in a table of size
// entries; which of the entries there are its; and their fields.
constexpr std::size_t word_home(std::uint64_t h, std::size_t size)
{
    return static_cast<std::size_t>((h >> 32U) * size >> 32U);
}
constexpr std::uint32_t entry_check = 0xFFFFFFFFU >> (5U + tag_bits) << (5U + tag_bits);
constexpr bool is_entry_of(std::uint32_t entry, std::uint64_t h)
{
    return (entry & entry_check) == (static_cast<std::uint32_t>(h) & entry_check);
}
// Whether an entry is one more of the word of the entry before it.
constexpr bool is_more(std::uint32_t entry)
{
    return (entry & entry_check) == 0;
}
constexpr unsigned entry_tag(std::uint32_t entry)
{
    return entry >> 5U & ((1U << tag_bits) - 1U);
}
constexpr int entry_class(std::uint32_t entry)
{
    return static_cast<int>(entry & 0x1FU);
}

// The class of the word whose hash is h in table, laid out as words, for
// the language with tag, or -1 if its list lacks it.
inline int listed_class(std::span<const std::uint32_t> table, std::uint64_t h, unsigned tag)
{
    const std::size_t size = table.size();
    bool of_h = false; // whether the entry is one of h's
    for (std::size_t i = word_home(h, size); table[i] != 0; i = i + 1 == size ? 0 : i + 1) {
        of_h = is_more(table[i]) ? of_h : is_entry_of(table[i], h);
        if (of_h && entry_tag(table[i]) == tag) {
            return entry_class(table[i]);
        }
    }
    return -1;
}

// The class of a word (in lower case, { for a letter outside ASCII) in the
// list of the language with tag, or -1 if that list lacks it.
inline int listed_class(std::string_view word, unsigned tag)
{
    return listed_class(
        words, word_hash_end(std::accumulate(word.begin(), word.end(), word_hash_start, word_hash)), tag);
}

} // namespace caesar::model
