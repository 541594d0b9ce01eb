// Words of another script than a reading's, as real text holds them: a
// name, a brand, a quotation, an emoji. No shift of the reading's letters
// moves them, and they are no evidence against its language: each costs
// as much in every reading that they are foreign to, whatever its shift.
#pragma once

#include <cstddef>
#include <string_view>

namespace caesar::detail {

// That a word of a text is of another script than its language's.
constexpr double foreign_word = 0.02;

// The scripts that foreign words are told apart by; none for the Latin
// letters and for what is no letter of a script.
enum class ForeignScript : unsigned char {
    none,
    greek,
    cyrillic,
    armenian,
    hebrew,
    arabic,
    indic,
    thai,
    georgian,
    hangul,
    cjk,
    emoji,
    joiner, // what joins or styles the character before: ZWJ, a variation selector
};

// A foreign word: its size in bytes, 0 if there is none, and ln of its
// chance as one.
struct ForeignWord {
    std::size_t size = 0;
    double cost = 0;
};

// The script of a code point, as foreign words are read.
ForeignScript foreign_script(char32_t c);

// The foreign word at i of text, to a reading whose own script is own:
// a run of characters of other scripts than own and the Latin letters,
// with the joiners inside it. A script that a language of the guess is
// written in is read as that language's words, as a name or a quotation
// in it is, its letters as written: the Cyrillic and the Greek of a
// decryption that leaves them so read as they are; any other, as random
// characters of it.
ForeignWord foreign_at(std::string_view text, std::size_t i, ForeignScript own);

} // namespace caesar::detail
