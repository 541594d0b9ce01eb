// The engine as its front ends use it: the command line, the page and the
// fuzz target. The shift of a text under alphabets (Shifter), which picks
// the fastest way itself; the guess of a text's alphabet, shift and
// language (guess), whose ranking gives the shifter that decrypts it; and
// the preview of a decryption, safe to show. Nothing here touches an
// operating system or throws.
#pragma once

#include "alphabet/alphabet.hpp"
#include "base/sizes.hpp"
#include "guess/guess.hpp"
#include "guess/languages.hpp"
#include "guess/preview.hpp"
#include "shift/cha.hpp"
#include "shift/shift_number.hpp"
#include "shift/shifter.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace caesar {

// Guesses a text as it streams in: reads its sample into sample through
// block, passing what comes before the first character that some cipher
// rotates to pass at once (no shift changes it), and leaves in sample
// only what has still to be written; keeps the text's start
// in head, for the previews; and ranks the candidates of the ciphers in
// the languages. read(buf, size) returns 0 at the end.
template <typename Read, typename Pass>
Ranking guess(std::span<char> block, Read read, Pass pass, std::span<const Cipher> ciphers,
              Languages languages, std::string& sample, Head& head)
{
    const AlphabetChars moved(ciphers);
    head.clear();
    const auto keep = [&](const char* bytes, std::size_t size) {
        head.keep(bytes, size);
        pass(bytes, size);
    };
    const std::size_t context = read_sample(block, sample, read, keep, moved);
    Ranking ranking = rank(sample, ciphers, languages);
    sample.erase(0, context); // passed already: it was there for the score
    ranking.split.skip(context);
    head.keep(sample);
    return ranking;
}

} // namespace caesar
