// The guess's results as JSON Lines (--json): strings escaped as JSON
// takes them, in UTF-8, a text streamed a piece at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace caesar::json {

// A JSON string given in pieces, without its quotes. A character cut
// between two pieces waits for the next; a byte that is part of no valid
// UTF-8 character becomes U+FFFD, and is counted, so that the output is
// always valid JSON in UTF-8.
class String {
public:
    // Appends the next piece, escaped, to out.
    void add(std::string_view bytes, std::string& out);
    // At the end: a character cut short, as U+FFFD for each of its bytes.
    void finish(std::string& out);
    // How many bytes became U+FFFD.
    [[nodiscard]] std::size_t replaced() const { return replaced_; }

private:
    std::string held_; // the start of a character cut by the last piece
    std::size_t replaced_ = 0;
};

// bytes as a whole JSON string, with its quotes.
std::string quoted(std::string_view bytes);

// A chance as JSON writes it: a number from 0 to 1, with four decimals.
std::string number(double chance);

} // namespace caesar::json
