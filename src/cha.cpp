/*
 * Rotates a word in place, each char independently.
 */
#include "cha.hpp"

namespace caesar {

void shift_word(std::span<char> word, int r) noexcept
{
    // Keeps r modulo 256: 256 becomes 0, -1 becomes 255.
    const auto by = static_cast<unsigned char>(r);
    for (char& x : word) {
        x = static_cast<char>(rotate(static_cast<unsigned char>(x), by));
    }
}

} // namespace caesar
