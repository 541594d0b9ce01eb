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

// A character as a foreign word's: ln of its chance among its script's
// characters, and its size in bytes; size 0 if it is none.
struct ForeignChar {
    double cost = 0;
    std::size_t size = 0;
    ForeignScript script = ForeignScript::none;
};

// The script of a code point, as foreign words are read.
ForeignScript foreign_script(char32_t c);

// The character at i of text as a foreign word's, to a reading whose own
// script is own: its letters, and the Latin ones, are not; a joiner is
// only after a foreign character (after_foreign).
ForeignChar foreign_at(std::string_view text, std::size_t i, ForeignScript own, bool after_foreign);

} // namespace caesar::detail
