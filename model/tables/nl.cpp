// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   manpages-nl 4.18.1-1 (GPL-3+)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
//   wdutch 1:2.20.19-2 (OpenTaal: BSD or CC BY 3.0)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    112,112,112,112,112,112,112,112,112,81,112,112,112,112,112,112,112,112,112,112,112,112,112,112,
    112,112,112,112,112,112,112,112,112,87,112,112,24,112,112,95,112,27,112,27,112,112,112,33,
    112,112,112,37,112,112,112,112,112,112,112,112,95,112,112,112,112,112,112,112,112,112,112,112,
    112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,
    112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,
    112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,
    112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,
    112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,112,
};

} // namespace

extern const Language nl{
    "nl", "Dutch", accents, 6.758678, 0.001161, 7, 3.180808,
    0.038187,
};

} // namespace caesar::model
