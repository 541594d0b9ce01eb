// The letter shift: one byte, or a whole buffer, moved along its alphabet.
#pragma once

#include <cstddef>
#include <span>

namespace caesar {

// Reduces any shift to the rotation it stands for, 0 to 25.
constexpr int rotation(int n) noexcept
{
    const int r = n % 26; // never overflows, unlike n + k or -n
    return r < 0 ? r + 26 : r;
}

// The rotation, 0 to size - 1, that undoes the shift in an alphabet of
// size characters: the one place where decrypting is done by arithmetic.
constexpr int rotation_undoing(int shift, int size) noexcept
{
    const int r = shift % size; // never overflows, unlike size - shift
    return r <= 0 ? -r : size - r;
}

// A letter's place in its alphabet, 0 to 25; 26 or more for any other byte.
// c | 0x20 folds 'A'..'Z' onto 'a'..'z' and no other byte onto them.
// Every step stays in 8 bits: wider steps would halve the vector width.
constexpr unsigned char letter_index(unsigned char c) noexcept
{
    return static_cast<unsigned char>((c | 0x20U) - 'a');
}

constexpr bool is_letter(char c) noexcept
{
    return letter_index(static_cast<unsigned char>(c)) < 26;
}

// Rotates the byte c by r places (0 to 25) if it is an ASCII letter.
// Branch-free on 8-bit values so that a loop over it vectorises.
constexpr unsigned char rotate(unsigned char c, unsigned char r) noexcept
{
    const unsigned char index = letter_index(c);
    const auto wrap = static_cast<unsigned char>(26 - r); // index + r >= 26
    const auto step = static_cast<unsigned char>(index >= wrap ? r - 26 : r);
    return index < 26 ? static_cast<unsigned char>(c + step) : c;
}

// Encrypts one character with the shift n: a letter moves n places along
// the alphabet of its own case (backwards for a negative n), any other
// byte comes back as it is. Defined for every int.
constexpr char cha(char x, int n) noexcept
{
    return static_cast<char>(rotate(static_cast<unsigned char>(x), static_cast<unsigned char>(rotation(n))));
}

// Encrypts every byte of word in place; r is a rotation from 0 to 25.
void shift_word(std::span<char> word, int r) noexcept;

// The same, in vectors of at most widest bytes (64, 32, 16, or 1: byte by
// byte), the widest of them that the processor has: so that the tests try
// each way on any processor, and the benchmark can set the page's 16-byte
// loop against the same width natively.
void shift_word(std::span<char> word, int r, std::size_t widest) noexcept;

// Streams a text through the rotation r, a block at a time: each block is
// written as soon as it is read, so memory stays constant and a line typed
// at a terminal comes back at once. read(buf, size) returns 0 at the end.
template <typename Read, typename Write>
void shift_stream(std::span<char> block, int r, Read read, Write write)
{
    while (const std::size_t n = read(block.data(), block.size())) {
        shift_word(block.first(n), r);
        write(block.data(), n);
    }
}

} // namespace caesar
