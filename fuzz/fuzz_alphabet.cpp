// libFuzzer target for the shift alone, without the guess, so that it
// runs thousands of inputs a second: the letters' shift in every vector
// width, and the alphabets' rotor, whole and split across calls at points
// that the input sets, against a plain reference that looks each
// character up. The alphabet is a SET read from the input, a script by
// its name, or one of those that the guess tries; a SET that parses must
// come back the same when written out again.
//
// The input: a control byte (which alphabet, and how the text is split),
// two bytes of shift, then for a SET the SET up to a line end, then the
// text.
#include "caesar.hpp"
#include "shift/rotor.hpp"
#include "well_formed_utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What an input's alphabets may hold: ranges may hold a million
// characters, and a few such ranges take seconds to parse under the
// sanitizers; thousands are enough to turn text through.
constexpr std::size_t most_in_ranges = std::size_t{1} << 16;
constexpr std::size_t most_chars = std::size_t{1} << 12;

// About how many characters the ranges x-y of a SET hold, escapes aside.
std::size_t in_ranges(std::string_view set);

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// The text with each character of an alphabet looked up, everything else,
// and every byte that is no UTF-8, as it is.
std::string reference(std::span<const caesar::Alphabet> alphabets, std::span<const int> rotations,
                      std::string_view text)
{
    std::map<char32_t, char32_t> image;
    for (std::size_t a = 0; a < alphabets.size(); ++a) {
        const caesar::Alphabet& chars = alphabets[a];
        for (std::size_t i = 0; i < chars.size(); ++i) {
            image[chars[i]] = chars[(i + static_cast<std::size_t>(rotations[a])) % chars.size()];
        }
    }
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const well_formed::Char c = well_formed::read_char(text.substr(i));
        if (c.size == 0) {
            out += text[i++];
            continue;
        }
        const auto found = image.find(c.c);
        out +=
            found == image.end() ? std::string(text.substr(i, c.size)) : well_formed::bytes_of(found->second);
        i += c.size;
    }
    return out;
}

// The letters moved by r, each looked up in its own case's alphabet.
std::string reference_letters(std::string_view text, int r)
{
    const std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    const std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    for (const char c : text) {
        if (const auto at = lower.find(c); at != std::string_view::npos) {
            out += lower[(at + static_cast<std::size_t>(r)) % 26];
        } else if (const auto up = upper.find(c); up != std::string_view::npos) {
            out += upper[(up + static_cast<std::size_t>(r)) % 26];
        } else {
            out += c;
        }
    }
    return out;
}

// Pieces of 1 to 64 bytes, their sizes drawn from seed.
std::vector<std::string_view> split(std::string_view text, std::uint32_t seed)
{
    std::vector<std::string_view> pieces;
    std::uint32_t state = seed | 1U;
    while (!text.empty()) {
        state = state * 1664525U + 1013904223U;
        const std::size_t n = std::min<std::size_t>(text.size(), 1 + (state >> 24) % 64);
        pieces.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return pieces;
}

void check_letters(std::string_view text, int shift, std::uint32_t seed)
{
    const int r = caesar::rotation(shift);
    const std::string want = reference_letters(text, r);
    for (const std::size_t widest : {1U, 16U, 32U, 64U}) {
        std::string got(text);
        caesar::shift_word(got, r, widest);
        check(got == want);
    }
    std::string got;
    for (const std::string_view piece : split(text, seed)) {
        std::string bytes(piece);
        caesar::shift_word(bytes, r);
        got += bytes;
    }
    check(got == want);
}

void check_rotor(std::span<const caesar::Alphabet> alphabets, std::span<const int> rotations,
                 std::string_view text, std::uint32_t seed)
{
    const std::string want = reference(alphabets, rotations, text);
    // One rotor, as building one costs more than most texts: long runs
    // through the vector loops, then characters cut between calls.
    caesar::Rotor rotor(alphabets, rotations);
    std::string got;
    rotor.apply(text, got);
    rotor.finish(got);
    check(got == want);
    got.clear();
    for (const std::string_view piece : split(text, seed)) {
        rotor.apply(piece, got);
    }
    rotor.finish(got);
    check(got == want);
    // In place, as a stream is shifted, where every character keeps its length.
    got.clear();
    for (const std::string_view piece : split(text, seed)) {
        std::string bytes(piece);
        const caesar::Rotor::InPlace done = rotor.apply_in_place(bytes);
        got.append(bytes, 0, done.rotated);
        if (!done.rest_held) {
            rotor.apply(std::string_view(bytes).substr(done.rotated), got);
        }
    }
    rotor.finish(got);
    check(got == want);
    if (rotor.ascii_only()) {
        got = text;
        rotor.apply_ascii(got);
        check(got == want);
    }
}

// A SET that parsed, written out again character by character: the same
// alphabet, unless its characters happen to spell a class.
void check_written_again(const caesar::Alphabet& chars)
{
    std::string set;
    for (const char32_t c : chars) {
        if (c == '\\' || c == '-') {
            set += '\\';
        }
        set += well_formed::bytes_of(c);
    }
    if (set.find("[:") != std::string::npos) {
        return;
    }
    const caesar::ParsedSet again = caesar::parse_set(set);
    check(again.error.empty() && again.chars == chars);
}

std::size_t in_ranges(std::string_view set)
{
    std::size_t total = 0;
    char32_t before = 0;
    for (std::size_t i = 0; i < set.size();) {
        const well_formed::Char c = well_formed::read_char(set.substr(i));
        i += std::max<std::size_t>(c.size, 1);
        if (c.c == '-' && c.size == 1 && i < set.size()) {
            const well_formed::Char after = well_formed::read_char(set.substr(i));
            total += after.c > before ? after.c - before : 0;
        }
        before = c.c;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    const std::uint8_t control = data[0];
    const int shift = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[1] << 8U | data[2]));
    const auto seed = static_cast<std::uint32_t>(size) * 2654435761U + control;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);

    std::vector<caesar::Alphabet> alphabets;
    const caesar::Cipher* cipher = nullptr;
    switch (control % 4) {
    case 0: // the letters
        check_letters(rest, shift, seed);
        return 0;
    case 1: { // a SET, up to a line end
        const std::size_t line = std::min(rest.find('\n'), rest.size());
        if (in_ranges(rest.substr(0, line)) > most_in_ranges) {
            return 0;
        }
        const caesar::ParsedAlphabets set = caesar::parse_alphabets(rest.substr(0, line));
        rest.remove_prefix(std::min(line + 1, rest.size()));
        if (!set.error.empty()) {
            check(set.alphabets.empty());
            return 0;
        }
        for (const caesar::Alphabet& chars : set.alphabets) {
            check(chars.size() >= 2);
            for (const char32_t c : chars) {
                check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
            }
            caesar::Alphabet sorted = chars;
            std::sort(sorted.begin(), sorted.end());
            check(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
        }
        if (set.alphabets.size() == 1) {
            check_written_again(set.alphabets.front());
        }
        const std::size_t total = std::accumulate(
            set.alphabets.begin(), set.alphabets.end(), std::size_t{0},
            [](std::size_t sum, const caesar::Alphabet& chars) { return sum + chars.size(); });
        if (total > most_chars || !caesar::overlap(set.alphabets).empty()) {
            return 0;
        }
        alphabets = set.alphabets;
        break;
    }
    case 2: { // a script, by its name
        const std::span<const caesar::NamedScript> scripts = caesar::named_scripts();
        const caesar::NamedScript& script = scripts[(control / 4U) % scripts.size()];
        const caesar::ParsedAlphabets set = caesar::parse_alphabets(script.name);
        check(set.error.empty() && set.alphabets.size() == 2);
        check(set.alphabets[0] == caesar::Alphabet(script.small.begin(), script.small.end()));
        check(set.alphabets[1] == caesar::Alphabet(script.capital.begin(), script.capital.end()));
        alphabets = set.alphabets;
        break;
    }
    default: { // an alphabet that the guess tries, turned as it decrypts
        const std::span<const caesar::Cipher> ciphers = caesar::every_cipher();
        cipher = &ciphers[(control / 4U) % ciphers.size()];
        alphabets = cipher->sets;
        break;
    }
    }
    // Every set of one alphabet tried by the guess has one size; a SET's
    // sets may differ, and each turns by the shift modulo its own.
    std::vector<int> rotations;
    for (const caesar::Alphabet& chars : alphabets) {
        const auto n = static_cast<int>(chars.size());
        rotations.push_back(((shift % n) + n) % n);
    }
    check_rotor(alphabets, rotations, rest, seed);
    if (const int n = cipher != nullptr ? cipher->size() : 0; n > 0) {
        const int back = ((shift % n) + n) % n;
        std::string got;
        caesar::decrypt(*cipher, back, rest, got);
        const std::vector<int> undo(alphabets.size(), (n - back) % n);
        check(got == reference(alphabets, undo, rest));
    }
    return 0;
}
