// The rotation of a stream under some alphabets, character by character,
// with the vector kernels (shift/rotor_kernels.cpp) where the processor
// has them.
#pragma once

#include "alphabet/alphabet.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace caesar {

// The shift of a stream under some alphabets: each character of one of
// them moves by the shift modulo that alphabet's size; every other
// character, and every byte that is not valid UTF-8, passes as it is.
class Rotor {
public:
    // rotations[i] is the rotation of alphabets[i], from 0 to its size - 1.
    Rotor(std::span<const Alphabet> alphabets, std::span<const int> rotations);

    // Appends to out what in becomes. A character split across calls is
    // held back until the next call completes it; finish() lets out what
    // is held, unchanged, at the end of the stream.
    void apply(std::string_view in, std::string& out);
    void finish(std::string& out);

    // As apply, in place, for as long as every character keeps its
    // length: how many bytes from the start are rotated, and whether the
    // rest, a character cut by the end, is held. Rest not held is for
    // apply. Nothing is rotated while a character is held.
    struct InPlace {
        std::size_t rotated = 0;
        bool rest_held = false;
    };
    InPlace apply_in_place(std::span<char> bytes);

    // True when every character moved is ASCII: then apply_ascii may
    // work in place, byte by byte, with nothing held back.
    [[nodiscard]] bool ascii_only() const noexcept { return moves_.empty(); }
    void apply_ascii(std::span<char> bytes) const noexcept;

    // The images of two-byte characters, when every one that moves has
    // its lead byte among four in a row from first (Cyrillic, Greek): of
    // each such character, moved or not, its image's first byte and its
    // second, by (lead - first) << 6 | (second & 0x3F); small enough for a
    // processor's registers, where they are looked up without a gather.
    struct Window {
        unsigned char first = 0; // 0: no window
        std::array<std::uint8_t, 256> leads{};
        std::array<std::uint8_t, 256> seconds{};
        // When every image is in the window too: of each character, its
        // image's index the same way, exclusive-or its own (0: it stays),
        // and the rows of sixteen that move some character, by index >> 4.
        // A processor with sixteen-byte lookups alone (AVX2) looks up these.
        bool closed = false;
        std::array<std::uint8_t, 256> moves{};
        std::array<std::uint8_t, 16> rows{};
        std::size_t moving_rows = 0;
        // When, too, every character that changes and its image are under
        // first, which is even, or first + 1 (Cyrillic's D0 and D1, Greek's
        // CE and CF): the steps from each row of moves (below 128) to the
        // next, and the rows that have one; see shift/rotor_kernels.cpp.
        bool pair = false;
        std::array<std::array<std::uint8_t, 16>, 8> steps{};
        std::array<std::uint8_t, 8> step_rows{};
        std::size_t step_count = 0;
    };

private:
    std::string_view complete_held(std::string_view in, std::string& out);
    std::size_t rotate_short(std::string_view in, char* to) const noexcept;
    std::size_t rotate_one(std::string_view in, std::string& out);

    // An alphabet that is one run of ASCII, such as a-z or !-~: rotated by
    // arithmetic, which vectorises, rather than looked up byte by byte.
    struct Run {
        unsigned char first;
        unsigned char size;
        unsigned char rotation;
    };

    std::vector<Run> runs_;                            // every alphabet, when each is a run
    std::array<unsigned char, 256> ascii_{};           // each byte's image, when one is not
    std::array<bool, 128> widens_{};                   // an ASCII byte whose image is not ASCII
    std::vector<std::pair<char32_t, char32_t>> moves_; // other characters, sorted
    // The image of each two-byte character (U+0080 to U+07FF) that moves,
    // as its two bytes, the first in the low half, when it has two bytes
    // too; else a mark (see stays and other_size). Found by the character's
    // own bytes (see two_slot). Empty when no alphabet has such a character.
    std::vector<std::uint16_t> two_;
    Window window_;
    bool ascii_still_ = true;              // no ASCII byte moves
    [[maybe_unused]] bool wide_ = false;   // the processor has AVX2
    [[maybe_unused]] bool widest_ = false; // it has AVX-512's byte permutes, and there is a window
    std::string held_;                     // the start of a split character
};

} // namespace caesar
