#include "rank_line.hpp"

#include "guess/preview.hpp"

#include <cstdio>

namespace caesar {

std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted,
                      std::size_t alphabet_size)
{
    int width = 2;
    for (std::size_t largest = alphabet_size - 1; largest >= 100; largest /= 10) {
        ++width;
    }
    std::string line(48, '\0');
    const int n = std::snprintf(line.data(), line.size(), "%*d  %6.2f%%  %.2s  ", width, c.shift,
                                100 * c.chance, c.language->code.data());
    line.resize(static_cast<std::size_t>(n));
    if (!alphabet.empty()) {
        line.append(alphabet).append("  ");
    }
    return line + preview(decrypted) + '\n';
}

} // namespace caesar
