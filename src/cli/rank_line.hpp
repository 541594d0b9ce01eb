// A line of caesar --guess --rank: the shift, its chance in percent, its
// language's code, and the preview of the text that it gives.
#pragma once

#include "guess/guess.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace caesar {

// A line of the ranking, ending in a line end; where the alphabet is not
// the letters, its name, as -a takes it, stands before the text. The
// shift is padded to the width of the alphabet's largest, so that the
// columns of an alphabet of a hundred or more stay in line.
std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted,
                      std::size_t alphabet_size = 26);

} // namespace caesar
