// Alphabets beyond a-z: each an ordered set of characters that rotates
// within itself, written as tr writes its sets, in UTF-8: the SET syntax.
// It touches no operating system and never throws, so that every front
// end shares it. The rotation of a text under alphabets is shift/rotor.hpp.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caesar {

// The characters of an alphabet, as code points, in order.
using Alphabet = std::vector<char32_t>;

// A SET read into an alphabet, or what is wrong with it.
struct ParsedSet {
    Alphabet chars;
    std::string error; // empty when the SET is good
};

// Reads SET: characters in UTF-8, ranges x-y by code point, the classes
// [:lower:], [:upper:], [:digit:] and [:graph:] (ASCII), and the escapes
// \\ and \-. An alphabet needs two characters at least, each once. A
// script's name ([:ru:]) is no class of one alphabet: see parse_alphabets.
ParsedSet parse_set(std::string_view set);

// SET as the alphabets it stands for: one, or for the name of a script
// with two cases, such as [:ru:], its small letters and its capitals,
// which turn by one shift as a-z and A-Z do.
struct ParsedAlphabets {
    std::vector<Alphabet> alphabets;
    std::string error; // empty when the SET is good
};
ParsedAlphabets parse_alphabets(std::string_view set);

// The scripts that a SET may name, each standing alone for two alphabets:
// its small letters and its capitals, in the order taught; and the
// language whose alphabet it is.
struct NamedScript {
    std::string_view name;       // [:ru:]
    std::string_view language;   // ru
    std::u32string_view small;   // cppcheck-suppress unusedStructMember
    std::u32string_view capital; // cppcheck-suppress unusedStructMember
};
std::span<const NamedScript> named_scripts();

// What is wrong with using these alphabets together (a character in two
// of them), or empty.
std::string overlap(std::span<const Alphabet> alphabets);

} // namespace caesar
