// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   fortunes-it 1.99-4.1 (public domain)
//   manpages-it 4.18.1-1 (GPL-3+)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
//   witalian 1.10 (GPL-3+)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    125,143,104,97,125,143,143,143,67,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
    143,143,143,143,143,143,143,125,30,143,143,143,143,143,143,143,9,61,143,143,61,143,125,143,
    143,143,37,143,143,143,143,143,143,40,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
    143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
    143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
    143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
    143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
    143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,143,
};

} // namespace

extern const Language it{
    "it", "Italian", accents, 6.131848, 0.002175, 5, 3.437899,
    0.060643,
};

} // namespace caesar::model
