// A shift of a text under alphabets, by the fastest way the alphabets
// allow: the letters a-z and A-Z by the vector letter shift; alphabets of
// ASCII by the rotor's table, in place; any others by the rotor, character
// by character, which holds a character cut between pieces until the next.
#pragma once

#include "alphabet/alphabet.hpp"
#include "shift/cha.hpp"
#include "shift/rotor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caesar {

enum class Direction { encrypt, decrypt };

// Whether the alphabets are the letters a-z and A-Z, in either order,
// and nothing else: the letter shift does them.
bool are_letters(std::span<const Alphabet> alphabets);

class Shifter {
public:
    // The letters a-z and A-Z by the rotation r, 0 to 25.
    explicit Shifter(int r) noexcept : rotation_(r) {}
    // Each alphabet by its rotation, from 0 to its size - 1; no alphabet
    // at all stands for the letters, rotated by rotations[0] or 0.
    Shifter(std::span<const Alphabet> alphabets, std::span<const int> rotations);
    // Each alphabet by shift, modulo its size, forwards or undone.
    Shifter(std::span<const Alphabet> alphabets, int shift, Direction direction);
    // Each alphabet by the shift written as text (a sign and any number
    // of digits, taken modulo each alphabet's size), or none if the text
    // is no shift.
    static std::optional<Shifter> parse(std::span<const Alphabet> alphabets, std::string_view shift,
                                        Direction direction);

    // Shifts the next piece of a text: in place where every character
    // keeps its bytes, else into a buffer of the shifter's own. Returns
    // what the piece became, valid until the next call; a character cut
    // by the piece's end waits for the next piece.
    std::string_view shift(std::span<char> bytes);
    // At the end of the text: the start of a character cut short, as it
    // was, or nothing.
    std::string_view finish();

    // Streams a text through the shift, a block at a time: each block is
    // written as soon as it is read. read(buf, size) returns 0 at the end.
    template <typename Read, typename Write> void stream(std::span<char> block, Read read, Write write)
    {
        if (!rotor_) { // the letters
            shift_stream(block, rotation_, read, write);
            return;
        }
        while (const std::size_t n = read(block.data(), block.size())) {
            const std::string_view out = shift(block.first(n));
            write(out.data(), out.size());
        }
        const std::string_view rest = finish();
        write(rest.data(), rest.size());
    }

private:
    int rotation_ = 0;           // of the letters, when there is no rotor
    std::optional<Rotor> rotor_; // the other alphabets
    std::string out_;
};

} // namespace caesar
