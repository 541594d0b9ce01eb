// The start of a decryption as a terminal or the page can show it: the
// command line's ranking and the page's both show this preview.
#pragma once

#include "guess/guess.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace caesar {

// How much of the text a preview shows, in bytes: less where a character
// would be cut.
constexpr std::size_t preview_size = 60;

// The start of decrypted as a line can show it: cut before a character
// that would cross preview_size bytes, never inside one; line ends, tabs
// and backslashes written \n, \r, \t and \\; other control characters
// as \x and two hex digits (C0, DEL), or \u and four (C1, and the marks
// that reorder text: U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069);
// bytes that are no UTF-8 as \x and two.
std::string preview(std::string_view decrypted);

// The preview of head decrypted with shift of cipher.
std::string preview(const Cipher& cipher, int shift, std::string_view head);

// The start of a text, kept as it streams by: as much as the preview of
// any of its decryptions needs.
class Head {
public:
    void keep(const char* bytes, std::size_t size);
    void keep(std::string_view bytes) { keep(bytes.data(), bytes.size()); }
    void clear() { text_.clear(); }
    [[nodiscard]] std::string_view text() const { return text_; }

private:
    // Enough for the last character shown, whatever its bytes.
    static constexpr std::size_t most = preview_size + 3;
    std::string text_;
};

} // namespace caesar
