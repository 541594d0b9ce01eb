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

// Where part i of a reading in parts starts in the text, from 0, when its
// parts start after the text's first before bytes; the first holds those.
std::size_t part_start(const Parts& split, std::size_t i, std::size_t before);

// The start of a text, head, decrypted part by part.
std::string decrypt_parts(const Parts& split, std::string_view head, std::size_t before);

// The line of a reading in parts, first when it is the best: P for the
// shift, then the text's start so decrypted, and each part's shift with
// its first byte in the text, from 0. The parts start after the text's
// first before bytes, which head holds too.
std::string parts_line(const Parts& split, std::string_view head, std::size_t before);

} // namespace caesar
