/*
 * Formats the ranking's lines, one for a single shift and one for a reading in parts, with chance,
 * language and preview laid out alike. The first is handed text already decrypted; the second
 * decrypts the head itself. Both the cuts made there and the offsets printed come from part_start,
 * so they agree.
 */
#include "rank_line.hpp"

#include "guess/preview.hpp"

#include <algorithm>
#include <cstdio>

namespace caesar {

std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted,
                      std::size_t alphabet_size)
{
    // Sizes 1 to 100 keep two columns, as the largest shift is at most 99; 101 gives three.
    int width = 2;
    for (std::size_t largest = alphabet_size - 1; largest >= 100; largest /= 10) {
        ++width;
    }
    std::string line(48, '\0');
    // The precision in %.2s stops the read after two bytes, so the code needs no terminating null.
    const int n = std::snprintf(line.data(), line.size(), "%*d  %6.2f%%  %.2s  ", width, c.shift,
                                100 * c.chance, c.language->code.data());
    line.resize(static_cast<std::size_t>(n));
    if (!alphabet.empty()) {
        line.append(alphabet).append("  ");
    }
    return line + preview(decrypted) + '\n';
}

std::size_t part_start(const Parts& split, std::size_t i, std::size_t before)
{
    return i == 0 ? 0 : before + split.parts[i].from; // the first holds the bytes before: no shift moves them
}

std::string decrypt_parts(const Parts& split, std::string_view head, std::size_t before)
{
    std::string text;
    for (std::size_t i = 0; i < split.parts.size(); ++i) {
        // A part may start past the head: with 100 bytes held, one from byte 503 is clamped to
        // 100..100 and adds nothing.
        const std::size_t from = std::min(part_start(split, i, before), head.size());
        const std::size_t to = i + 1 < split.parts.size()
                                   ? std::min(part_start(split, i + 1, before), head.size())
                                   : head.size();
        decrypt(every_cipher().front(), split.parts[i].shift, head.substr(from, to - from), text);
    }
    return text;
}

std::string parts_line(const Parts& split, std::string_view head, std::size_t before)
{
    std::string shifts;
    for (std::size_t i = 0; i < split.parts.size(); ++i) {
        if (i != 0) {
            shifts += ", ";
        }
        shifts.append(std::to_string(split.parts[i].shift)).append(" from byte ");
        shifts.append(std::to_string(part_start(split, i, before)));
    }
    std::string line(32, '\0');
    // P stands right-aligned in the two columns of a shift below 100.
    const int n = std::snprintf(line.data(), line.size(), " P  %6.2f%%  %.2s  ", 100 * split.candidate.chance,
                                split.candidate.language->code.data());
    line.resize(static_cast<std::size_t>(n));
    return line + preview(decrypt_parts(split, head, before)) + "  (shift " + shifts + ")\n";
}

} // namespace caesar
