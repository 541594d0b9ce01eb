// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   manpages-fr 4.18.1-1 (GPL-3+)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
//   wfrench 1.2.7-2 (GPL-2+)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    104,144,137,150,143,148,146,135,108,58,130,142,150,144,112,102,158,152,150,144,125,148,143,137,
    148,150,144,143,143,152,158,142,39,140,88,150,143,148,146,64,37,6,47,132,150,144,74,121,
    158,152,150,144,70,148,143,143,148,89,144,99,112,152,158,152,162,162,167,167,155,155,162,162,
    176,176,167,167,155,155,176,176,158,158,162,162,193,193,162,162,155,155,176,176,176,176,167,167,
    167,167,162,162,176,176,176,176,167,167,162,162,193,193,162,162,167,167,193,193,176,176,162,162,
    167,176,176,162,162,176,176,193,193,162,162,162,162,162,162,176,176,193,167,167,162,162,193,193,
    167,167,162,88,176,176,167,167,176,176,162,162,176,176,162,162,150,150,176,176,176,176,167,167,
    167,167,162,162,176,176,176,176,167,167,162,162,176,176,176,176,158,162,162,158,158,150,150,193,
};

} // namespace

extern const Language fr{
    "fr", "French", accents, 3.499395, 0.030682, 2, 3.058417,
    0.054937,
};

} // namespace caesar::model
