// The rotor's vector kernels (SSE2, AVX2, AVX-512) for texts of two-byte
// letters, and the layout of the table of two-byte images that they
// share with the scalar rotor. Internal to shift/.
#pragma once

#include "shift/rotor.hpp"

#include <cstddef>
#include <cstdint>

namespace caesar::kernels {

// Where a two-byte character's image is kept: the bits that its two
// bytes, read as one little-endian number, do not share with every such
// character.
inline constexpr unsigned two_index = 0x3F1F;
constexpr std::size_t two_slot(unsigned lead, unsigned next)
{
    return (next & 0x3FU) << 8U | (lead & 0x1FU);
}

// In Rotor::two_, a character that does not move, and one whose image
// has other than two bytes (and no lead byte of two, so that a block that
// holds it is refused).
inline constexpr std::uint16_t stays = 0;
inline constexpr std::uint16_t other_size = 1;

// A block of a text of two-byte letters, when no ASCII byte moves, as
// wide as the processor (wide: AVX2; widest: AVX-512 with a window) and
// the bytes left allow: how many bytes it rotated, or 0. to may be from:
// no byte past those rotated is stored other than it was.
std::size_t rotate_block(const char* from, char* to, std::size_t left, const std::uint16_t* two, bool wide,
                         bool widest, const Rotor::Window& window) noexcept;

} // namespace caesar::kernels
