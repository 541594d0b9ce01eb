// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
// From these Debian packages, at the versions model/sources.txt pins (only
// counts of their texts are kept):
//   fortunes-de 0.35-1 (GPL-2+)
//   manpages-de 4.18.1-1 (GPL-3+)
//   wamerican 2020.12.07-2 (SCOWL, permissive)
//   wbritish 2020.12.07-2 (SCOWL, permissive)
//   wngerman 20161207-11 (GPL-2+)
#include "languages.hpp"

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

namespace {

const std::array<std::uint8_t, 192> accents = {
    155,150,150,155,73,153,151,151,155,141,155,150,155,148,150,153,163,157,155,150,150,153,96,151,
    141,155,148,151,46,157,160,35,151,132,143,140,20,153,151,106,126,99,155,141,155,148,150,143,
    160,157,138,138,145,153,32,148,140,153,150,151,15,157,163,157,167,167,173,173,160,160,167,167,
    181,181,173,173,160,160,181,181,163,163,167,167,198,198,167,167,160,160,181,181,181,181,173,173,
    173,173,167,167,181,181,181,181,173,173,167,167,198,198,167,167,173,173,181,181,181,181,167,167,
    173,181,181,167,167,181,181,198,198,167,167,167,167,167,167,181,181,198,173,173,167,167,198,198,
    173,173,167,163,181,181,173,173,181,181,167,167,181,181,167,163,155,151,181,173,181,181,173,173,
    173,173,167,167,181,181,181,181,173,173,167,167,181,181,181,181,163,167,167,163,163,155,155,198,
};

} // namespace

extern const Language de{
    "de", "German", accents, 4.266578, 0.014129, 3, 3.451966,
    0.047236,
};

} // namespace caesar::model
