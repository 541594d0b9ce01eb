// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   fortunes-br 20220821 (GPL-2+)
//   manpages-pt-br 4.18.1-1 (GPL-3+)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbrazilian 3.0~beta4-24 (GPL-3+)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    124,97,134,66,138,144,144,68,144,75,126,138,144,82,138,144,144,144,144,98,124,99,138,138,
    144,144,65,144,138,138,144,138,81,34,83,22,138,144,144,30,138,32,45,134,144,48,138,144,
    144,144,144,46,79,54,138,134,144,144,56,144,91,138,144,144,170,170,152,152,152,152,152,152,
    170,170,170,170,152,152,152,152,152,152,170,170,170,170,170,170,152,152,152,152,170,170,170,170,
    170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,170,
    170,152,152,170,170,152,152,170,170,152,152,152,152,170,170,152,152,170,170,170,170,170,170,170,
    152,152,152,152,152,152,170,170,152,152,152,152,170,170,152,152,144,144,152,152,152,152,170,170,
    170,170,170,170,170,170,152,152,152,152,170,170,170,170,170,170,152,152,152,152,152,144,144,170,
};

} // namespace

extern const Language pt{
    "pt", "Portuguese", accents, 3.363399, 0.035231, 6, 3.141046,
    0.073022,
};

} // namespace caesar::model
