#include "cha.hpp"

#include <algorithm>

namespace caesar {

void shift_word(std::span<char> word, int r) noexcept
{
    const auto by = static_cast<unsigned char>(r);
    std::transform(word.begin(), word.end(), word.begin(),
                   [by](char x) { return static_cast<char>(rotate(static_cast<unsigned char>(x), by)); });
}

} // namespace caesar
