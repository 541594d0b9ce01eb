// The hint when nothing moved: a text in a script that the guess knows,
// given an alphabet that moves none of it, as Russian under a-z, learns
// which -a would move it.
#pragma once

#include "guess/guess.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caesar {

// Watches a text as it streams by, in constant memory: until some
// character moves, it counts the letters of each script; after, nothing.
class NothingMoved {
public:
    // Of the alphabets given, named by their SETs as -a took them (none
    // for the letters).
    NothingMoved(std::span<const Alphabet> alphabets, std::span<const std::string> sets);
    void see(std::string_view bytes);
    // At the end of the text: the hint, or empty when something moved or
    // the text holds no letter of a script. Starts over for the next text.
    std::string hint();

private:
    void count(std::string_view whole);

    std::vector<Cipher> given_;
    AlphabetChars moves_;
    std::string what_;                   // what moved nothing, as the hint names it
    std::vector<const Cipher*> scripts_; // those that a hint may name
    std::vector<AlphabetChars> letters_;
    std::array<std::size_t, 8> seen_{}; // the letters of each script
    bool any_moved_ = false;
    std::string held_; // the start of a character cut by the last piece
};

} // namespace caesar
