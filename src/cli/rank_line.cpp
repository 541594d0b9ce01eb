#include "rank_line.hpp"

#include "guess/preview.hpp"

#include <algorithm>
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

std::string parts_line(const Parts& split, std::string_view head)
{
    std::string text;
    std::string shifts;
    for (std::size_t i = 0; i < split.parts.size(); ++i) {
        const std::size_t from = std::min(split.parts[i].from, head.size());
        const std::size_t to =
            i + 1 < split.parts.size() ? std::min(split.parts[i + 1].from, head.size()) : head.size();
        decrypt(every_cipher().front(), split.parts[i].shift, head.substr(from, to - from), text);
        if (i != 0) {
            shifts += ", ";
        }
        shifts.append(std::to_string(split.parts[i].shift)).append(" from byte ");
        shifts.append(std::to_string(split.parts[i].from));
    }
    std::string line(32, '\0');
    const int n = std::snprintf(line.data(), line.size(), " P  %6.2f%%  %.2s  ", 100 * split.candidate.chance,
                                split.candidate.language->code.data());
    line.resize(static_cast<std::size_t>(n));
    return line + preview(text) + "  (shift " + shifts + ")\n";
}

} // namespace caesar
