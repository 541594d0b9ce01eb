// Generated; do not edit. Remade, with every other table, by running from
// the top of the source tree:
//   python3 model/languages.py
#pragma once

#include <array>
#include <cstddef>

// Laid out by the script, not by clang-format.
// clang-format off
namespace caesar::model {

struct Language;

// The languages of the letters a-z: their n-gram costs side by side, a slot
// for each (tag - 1); and the bits of a word's entry that hold a tag.
constexpr std::size_t slots = 21;
constexpr unsigned tag_bits = 5;
// The first slots, whose languages have four-letter costs too.
constexpr std::size_t quadgram_slots = 7;
// The languages of scripts of their own.
constexpr std::size_t script_languages = 5;

extern const Language en;
extern const Language fr;
extern const Language de;
extern const Language es;
extern const Language it;
extern const Language pt;
extern const Language nl;
extern const Language pl;
extern const Language cs;
extern const Language sk;
extern const Language sv;
extern const Language da;
extern const Language nb;
extern const Language fi;
extern const Language hu;
extern const Language ro;
extern const Language tr;
extern const Language hr;
extern const Language sl;
extern const Language ca;
extern const Language id;
extern const Language ru;
extern const Language uk;
extern const Language el;
extern const Language bg;
extern const Language sr;

inline const std::array<const Language*, slots + script_languages> all = {
    &en, &fr, &de, &es, &it, &pt, &nl, &pl, &cs, &sk,
    &sv, &da, &nb, &fi, &hu, &ro, &tr, &hr, &sl, &ca,
    &id, &ru, &uk, &el, &bg, &sr,
};

} // namespace caesar::model
