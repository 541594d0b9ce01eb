#include "rank_line.hpp"

#include "guess/preview.hpp"

#include <cstdio>

namespace caesar {

std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted)
{
    std::string line(32, '\0');
    const int n = std::snprintf(line.data(), line.size(), "%2d  %6.2f%%  %.2s  ", c.shift, 100 * c.chance,
                                c.language->code.data());
    line.resize(static_cast<std::size_t>(n));
    if (!alphabet.empty()) {
        line.append(alphabet).append("  ");
    }
    return line + preview(decrypted) + '\n';
}

} // namespace caesar
