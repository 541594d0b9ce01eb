// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   fortunes 1:1.99.1-7.3 (BSD-style)
//   fortunes-min 1:1.99.1-7.3 (BSD-style)
//   manpages 6.03-2 (the Linux man-pages licences)
//   manpages-dev 6.03-2 (the Linux man-pages licences)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    77,72,64,72,71,75,74,75,77,71,77,72,77,72,72,75,86,80,77,72,72,75,71,74,
    75,77,72,74,71,80,86,65,75,72,63,77,71,75,74,74,77,69,77,72,77,72,72,75,
    86,80,77,72,72,75,71,71,75,77,72,74,66,80,86,80,90,86,95,95,82,82,90,90,
    103,103,95,95,82,82,103,103,86,86,90,90,121,121,90,90,82,82,103,103,103,103,95,95,
    95,95,90,90,103,103,103,103,95,95,90,90,121,121,90,90,95,95,103,103,103,103,90,90,
    95,103,103,90,90,103,103,121,121,90,90,90,90,90,90,103,103,121,95,95,90,90,121,121,
    95,95,90,86,103,103,95,95,103,103,90,90,103,103,90,86,77,77,103,95,103,103,95,95,
    95,95,90,86,103,103,103,103,95,95,90,90,103,103,103,103,86,90,90,86,86,77,77,121,
};

} // namespace

extern const Language en{
    "en", "English", accents, 8.905944, 0.000136, 1, 2.810612,
    0.000000,
};

} // namespace caesar::model
