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

// The line of a reading in parts, first when it is the best: P for the
// shift, then the text's start so decrypted, and each part's shift with
// its first byte (in the ranked text, from 0).
std::string parts_line(const Parts& split, std::string_view head);

} // namespace caesar
