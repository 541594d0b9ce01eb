// Flags as contests write them: the last part of what their braces hold,
// after the opening brace or the last _, is often no word but a run of
// random letters and digits (7YCb8xxM) or of hex digits (25b941a7e50a6611)
// that makes each flag unique, as much the flag's form as its braces.
#pragma once

#include "guess/languages.hpp"

#include <cstddef>
#include <string_view>

namespace caesar::detail {

struct Symbols;

// That a flag's last part is such a token, of either kind: most flags
// are words alone, a good share end in one.
constexpr double random_token = 0.15; // random letters and digits, ln 62 a character
constexpr double hex_token = 0.15;    // hex digits, ln 16 a character
constexpr double token_length = 16;   // the mean length of a token, which is geometric

// Letters alone, too, may end in random ones (a key or padding run on):
// as long as the words explain most of them.
constexpr double random_tail = 0.05;
constexpr double tail_length = 8; // its mean length, geometric too

// ln of the chance of a token's or a tail's length, n, geometric with the
// mean given, so that no length is ruled out.
double length_score(std::size_t n, double mean);

// If text is a flag, its braces at open and close, whose last part could
// be a token: that part into out.tail, and the text without it read into
// out.rest, for a second reading with the token aside.
void read_flag_tail(std::string_view text, std::size_t open, std::size_t close, Symbols& out);

// The tail decrypted with shift of the letters a-z and A-Z.
void shift_tail(std::string& tail, int shift);

// ln of the chance of a flag's last part as a token: random characters,
// or hex digits where every letter of it is one, a-f or A-F, and it holds
// a digit. Under a shift of the letters, the hex ones say which.
double token_score(std::string_view tail);

} // namespace caesar::detail
