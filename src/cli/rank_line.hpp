// A line of caesar --guess --rank: the shift, its chance in percent, its
// language's code, and the start of the text that it gives, safe to show
// on a terminal.
#pragma once

#include "guess.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace caesar {

// How much of the text a line of the ranking shows, in bytes: less where
// a character would be cut.
constexpr std::size_t preview_size = 60;

// The start of decrypted as a line can show it: cut before a character
// that would cross preview_size bytes, never inside one; line ends, tabs
// and backslashes written \n, \r, \t and \\; other control characters
// as \x and two hex digits (C0, DEL), or \u and four (C1, and the marks
// that reorder text: U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069);
// bytes that are no UTF-8 as \x and two.
std::string preview(std::string_view decrypted);

// A line of the ranking, ending in a line end; where the alphabet is not
// the letters, its name, as -a takes it, stands before the text.
std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted);

} // namespace caesar
