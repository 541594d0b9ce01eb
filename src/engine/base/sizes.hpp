// The sizes of the program's reads and of the guess's sample: a header
// of its own at the bottom, so that the guess's parts below guess.hpp
// need not include it.
#pragma once

#include <cstddef>

namespace caesar {

// How much one read asks for: the command line reads in blocks of this
// size, and the page takes its guess's sample as the command line would.
constexpr std::size_t block_size = std::size_t{128} << 10;

// How much of a text the guess looks at: enough characters that some
// alphabet moves to be sure, and a bound on the bytes, for text with few
// of them. A sample is read in whole blocks; all readings are scored on
// the same bytes: those up to its sample_letters-th such character, or
// its first scored_bytes.
constexpr std::size_t sample_letters = std::size_t{4} << 10;
constexpr std::size_t sample_bytes = std::size_t{1} << 20;
// And a bound on the bytes scored, the same for every reading: a text
// whose moved characters are few is judged on its start, in time and
// memory that stay small.
constexpr std::size_t scored_bytes = std::size_t{64} << 10;
// A text read in parts is cut into pieces in its first parts_bytes: each
// piece is scored under every shift, where a reading of one shift is
// scored only under those that look likely. The bytes after them keep
// the last piece's shift, and the reading is weighed whole.
constexpr std::size_t parts_bytes = std::size_t{1} << 10;
// The rough score that drops hopeless shifts looks at the first
// rough_bytes: its margin is passed or missed by far within them, and a
// text's many shifts of [:graph:] are screened in a fifth of the time.
constexpr std::size_t rough_bytes = std::size_t{1} << 10;

} // namespace caesar
