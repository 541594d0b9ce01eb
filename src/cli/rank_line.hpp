// A line of caesar --guess --rank: the shift, its chance in percent, its
// language's code, and the preview of the text that it gives.
#pragma once

#include "guess/guess.hpp"

#include <string>
#include <string_view>

namespace caesar {

// A line of the ranking, ending in a line end; where the alphabet is not
// the letters, its name, as -a takes it, stands before the text.
std::string rank_line(const Candidate& c, std::string_view alphabet, std::string_view decrypted);

} // namespace caesar
