// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   fortunes-es 1.36 (GPL-2+)
//   manpages-es 4.18.1-1 (GPL-3+)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
//   wspanish 1.0.30 (public domain)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    137,84,132,137,131,135,134,135,137,62,137,132,137,69,132,135,146,102,137,56,132,135,128,134,
    135,135,54,134,131,140,142,131,131,24,132,137,131,135,134,134,134,39,137,132,135,31,132,135,
    140,45,129,19,132,135,131,128,135,137,43,134,107,140,146,140,150,150,155,155,142,142,150,150,
    163,163,155,155,142,142,163,163,146,146,150,150,181,181,150,150,142,142,163,163,163,163,155,155,
    155,155,150,150,163,163,163,163,155,155,150,150,181,181,150,150,155,155,163,163,163,163,150,150,
    155,163,163,150,150,163,163,181,181,150,150,150,142,150,150,163,163,181,155,155,150,150,181,181,
    155,155,150,146,163,140,155,155,163,163,150,150,163,163,150,146,137,137,163,155,163,163,155,155,
    155,155,150,150,163,163,163,163,155,155,150,150,163,163,163,163,146,150,150,146,146,137,137,181,
};

} // namespace

extern const Language es{
    "es", "Spanish", accents, 3.870642, 0.021065, 4, 2.954806,
    0.066836,
};

} // namespace caesar::model
