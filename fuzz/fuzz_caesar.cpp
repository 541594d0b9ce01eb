// libFuzzer target for both input paths, against a plain reference that
// works byte by byte. The word form: arbitrary bytes go through the real
// scanner, handed out in pieces of varying sizes as a pipe or a terminal
// would, then through the real letter shift. The text form: the bytes up
// to the first line end are the shift argument, the rest is the text,
// streamed through the real loop in pieces of varying sizes. The guess:
// the whole input is a text, read in pieces through the real sample
// reader, ranked, and decrypted as it streams on. Alphabets: a SET made
// from the input's first bytes turns the rest, in pieces, against a map
// of code points and a plain UTF-8 reader.
#include "caesar.hpp"
#include "rank_line.hpp"
#include "scan.hpp"
#include "shift/rotor.hpp"
#include "well_formed_utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

struct Expected {
    std::string error; // "no word", "no shift", "bad shift" or empty
    std::string output;
    std::size_t end = 0;
};

// Moves each letter by places round its own alphabet, looked up.
std::string rotate_text(std::string_view text, int places)
{
    const std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    const std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto by = static_cast<std::size_t>(places);
    std::string out;
    for (const char c : text) {
        if (const auto at = lower.find(c); at != std::string_view::npos) {
            out += lower[(at + by) % 26];
        } else if (const auto up = upper.find(c); up != std::string_view::npos) {
            out += upper[(up + by) % 26];
        } else {
            out += c;
        }
    }
    return out;
}

// Moves each printable character, ! to ~, by places round them.
std::string rotate_graph(std::string_view text, int places)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [places](char c) {
        return c >= '!' && c <= '~' ? static_cast<char>('!' + (c - '!' + places) % 94) : c;
    });
    return out;
}

// A command-line shift: the whole argument is a sign and digits.
std::optional<int> reference_shift(std::string_view arg)
{
    std::size_t i = arg.starts_with('+') || arg.starts_with('-') ? 1 : 0;
    if (i == arg.size()) {
        return std::nullopt;
    }
    long long r = 0;
    for (; i < arg.size(); ++i) {
        if (!digit(static_cast<unsigned char>(arg[i]))) {
            return std::nullopt;
        }
        r = (r * 10 + (arg[i] - '0')) % 26;
    }
    return arg.starts_with('-') ? (26 - r) % 26 : r;
}

// Follows the input form step by step, the slow and obvious way.
Expected reference(std::string_view in)
{
    Expected e;
    std::size_t i = 0;
    while (i < in.size() && space(static_cast<unsigned char>(in[i]))) {
        ++i;
    }
    if (i == in.size()) {
        e.error = "no word";
        return e;
    }
    std::string word;
    while (i < in.size() && !space(static_cast<unsigned char>(in[i]))) {
        word += in[i++];
    }
    while (i < in.size() && space(static_cast<unsigned char>(in[i]))) {
        ++i;
    }
    if (i == in.size()) {
        e.error = "no shift";
        return e;
    }
    bool negative = false;
    if (in[i] == '+' || in[i] == '-') {
        negative = in[i++] == '-';
    }
    if (i == in.size() || !digit(static_cast<unsigned char>(in[i]))) {
        e.error = "bad shift";
        return e;
    }
    int r = 0; // the shift modulo 26, digit by digit
    while (i < in.size() && digit(static_cast<unsigned char>(in[i]))) {
        r = (r * 10 + (in[i++] - '0')) % 26;
    }
    e.end = i;
    e.output = rotate_text(word, negative ? (26 - r) % 26 : r);
    return e;
}

// Hands out in pieces whose sizes follow from seed: all at once for 0.
struct Pieces {
    std::string_view in;
    std::uint32_t seed;
    std::uint32_t state = seed | 1U;
    std::size_t at = 0;

    std::size_t operator()(char* buf, std::size_t size)
    {
        state = state * 1664525U + 1013904223U;
        const std::size_t piece = seed == 0 ? size : 1 + (state >> 24) % 16;
        const std::size_t n = std::min({size, piece, in.size() - at});
        std::copy_n(in.data() + at, n, buf);
        at += n;
        return n;
    }
};

// The text form: the shift argument, then the text in pieces through a
// small block, so that blocks end anywhere.
void check_text(std::string_view arg, std::string_view text, std::uint32_t seed)
{
    const std::optional<int> want = reference_shift(arg);
    const std::optional<int> rotation = caesar::parse_shift(arg);
    if (rotation != want) {
        std::abort();
    }
    if (!rotation) {
        return;
    }
    std::string out;
    char block[7];
    caesar::shift_stream(block, *rotation, Pieces{text, seed},
                         [&](const char* p, std::size_t n) { out.append(p, n); });
    if (out != rotate_text(text, *rotation)) {
        std::abort();
    }
}

// Whether a line is valid UTF-8 that holds no control character, and no
// mark that reorders text, raw.
bool valid_utf8(std::string_view line)
{
    for (std::size_t i = 0; i < line.size();) {
        const auto [c, n] = well_formed::read_char(line.substr(i));
        if (n == 0) {
            return false;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
            return false;
        }
        i += n;
    }
    return true;
}

// A reading in parts: parts in order from the sample's start, each with a
// letter shift, and a chance that leaves the sum of all at most 1.
// Its line in the ranking is valid UTF-8 too.
void check_parts(const caesar::Ranking& ranking, std::string_view text, std::string_view sample, double sum,
                 std::string_view head, std::size_t before)
{
    const std::vector<caesar::Part>& parts = ranking.split.parts;
    if (parts.front().from != 0 || ranking.split.candidate.language == nullptr ||
        !(ranking.split.candidate.chance >= 0) || sum + ranking.split.candidate.chance > 1 + 1e-9 ||
        sample.size() > text.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].shift < 0 || parts[i].shift >= 26 || parts[i].from >= sample.size() ||
            (i != 0 && (parts[i].from <= parts[i - 1].from || parts[i].shift == parts[i - 1].shift))) {
            std::abort();
        }
    }
    const std::string line = caesar::parts_line(ranking.split, head, before);
    if (line.back() != '\n' || !valid_utf8(std::string_view(line).substr(0, line.size() - 1))) {
        std::abort();
    }
}

// A text read in parts as the command line writes it: each part of the
// sample with its own shift, the rest streamed with the last part's, after
// out. Shifted back part by part with the shifts reported, it is the text
// again.
void write_in_parts(const caesar::Ranking& ranking, std::string_view text, const std::string& sample,
                    Pieces& read, std::string& out)
{
    const std::vector<caesar::Part>& parts = ranking.split.parts;
    char block[7];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t from = parts[i].from;
        const bool last = i + 1 == parts.size();
        const std::size_t to = last ? sample.size() : parts[i + 1].from;
        caesar::Shifter shifter((26 - parts[i].shift) % 26);
        std::string piece = sample.substr(from, to - from);
        std::string back(shifter.shift(piece));
        while (const std::size_t n = last ? read(block, sizeof block) : 0) {
            back += shifter.shift({block, n});
        }
        out += back;
        if (rotate_text(back, parts[i].shift) != text.substr(out.size() - back.size(), back.size())) {
            std::abort();
        }
    }
}

// The guess on any bytes: a sound ranking, every line of it valid UTF-8
// with no raw control character, and an output that is the text under
// the best reading, or the text as it is. A small block and a small
// sample, so that the rest streams after the sample.
void check_guess(std::string_view text, std::uint32_t seed)
{
    const std::span<const caesar::Cipher> ciphers = caesar::every_cipher();
    const caesar::AlphabetChars moved(ciphers);
    Pieces read{text, seed};
    std::string out;
    const auto append = [&out](const char* p, std::size_t n) { out.append(p, n); };
    std::string sample;
    char block[7];
    const std::size_t passed = caesar::read_sample(block, sample, std::ref(read), append, moved, 40, 100);
    caesar::Ranking ranking = caesar::rank(sample, ciphers);
    sample.erase(0, passed); // in out already
    ranking.split.skip(passed);
    const caesar::Cipher& cipher = ciphers[ranking.cipher];
    const auto size = static_cast<std::size_t>(cipher.size());
    std::vector<bool> seen(size);
    caesar::Head head;
    head.keep(text);
    double sum = ranking.none;
    for (std::size_t i = 0; i < ranking.shifts.size(); ++i) {
        const caesar::Candidate& c = ranking.shifts[i];
        const auto shift = static_cast<std::size_t>(c.shift);
        if (c.shift < 0 || shift >= size || seen[shift] || !(c.chance >= 0) || c.chance > 1 ||
            (i != 0 && c.chance > ranking.shifts[i - 1].chance)) {
            std::abort();
        }
        seen[shift] = true;
        sum += c.chance;
        std::string start;
        caesar::decrypt(cipher, c.shift, head.text(), start);
        const std::string line = caesar::rank_line(c, cipher.name, start, size);
        if (line.back() != '\n' || !valid_utf8(std::string_view(line).substr(0, line.size() - 1))) {
            std::abort();
        }
    }
    if (size == 0 || ranking.shifts.size() != size || !(ranking.none >= 0) ||
        (ranking.cipher == 0 && sum > 1 + 1e-9)) {
        std::abort();
    }
    if (!ranking.split.parts.empty()) {
        check_parts(ranking, text, sample, sum, head.text(), out.size());
    }
    std::string want(text);
    if (ranking.in_parts()) {
        write_in_parts(ranking, text, sample, read, out);
        want = out;
    } else if (ranking.found()) {
        const int shift = ranking.shifts.front().shift;
        if (ranking.cipher == 0) {
            want = rotate_text(text, (26 - shift) % 26);
        } else if (cipher.name == "[:graph:]") {
            want = rotate_graph(text, (94 - shift) % 94);
        } else { // a script's alphabet: the whole text at once, against it in pieces
            want.clear();
            caesar::decrypt(cipher, shift, text, want);
        }
        // As the command line streams it: a character cut between reads
        // is held until it is whole.
        caesar::Shifter shifter = ranking.shifter();
        out += shifter.shift(sample);
        while (const std::size_t n = read(block, sizeof block)) {
            out += shifter.shift({block, n});
        }
        out += shifter.finish();
    } else {
        out += sample;
        caesar::shift_stream(block, 0, std::ref(read), append);
    }
    if (out != want) {
        std::abort();
    }
}

// A SET (or a script's name) from the first bytes up to a line end, a
// shift from the byte after it, and the rest turned through the real
// rotor, whole (long texts go a block of 16, 32 or 64 bytes at a time) and in pieces.
void check_alphabet(std::string_view in, std::uint32_t seed)
{
    const std::size_t line = in.find('\n');
    if (line == std::string_view::npos || line + 1 >= in.size()) {
        return;
    }
    const caesar::ParsedAlphabets set = caesar::parse_alphabets(in.substr(0, line));
    if (!set.error.empty()) {
        return;
    }
    const auto shift = static_cast<unsigned char>(in[line + 1]);
    const std::string_view text = in.substr(line + 2);
    // The reference: every valid character looked up in a map.
    std::map<std::string, std::string> image;
    std::vector<int> rotations;
    for (const caesar::Alphabet& chars : set.alphabets) {
        const std::size_t size = chars.size();
        rotations.push_back(static_cast<int>(shift % size));
        for (std::size_t i = 0; i < size; ++i) {
            image[well_formed::bytes_of(chars[i])] = well_formed::bytes_of(chars[(i + shift % size) % size]);
        }
    }
    std::string want;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = well_formed::read_char(text.substr(i)).size;
        if (n == 0) {
            want += text[i++];
            continue;
        }
        const std::string c(text.substr(i, n));
        const auto found = image.find(c);
        want += found == image.end() ? c : found->second;
        i += n;
    }
    if (!caesar::overlap(set.alphabets).empty()) {
        return;
    }
    caesar::Rotor whole(set.alphabets, rotations);
    std::string got;
    whole.apply(text, got);
    whole.finish(got);
    if (got != want) {
        std::abort();
    }
    caesar::Rotor rotor(set.alphabets, rotations);
    got.clear();
    Pieces read{text, seed};
    char block[5];
    while (const std::size_t n = read(block, sizeof block)) {
        rotor.apply({block, n}, got);
    }
    rotor.finish(got);
    if (got != want) {
        std::abort();
    }
}

// Runs the real code, reading in pieces whose sizes follow from seed.
Expected actual(std::string_view in, std::uint32_t seed)
{
    Expected got;
    Pieces read{in, seed};
    std::string word;
    try {
        const caesar::Scan s =
            caesar::scan(std::ref(read), [&](const char* p, std::size_t n) { word.append(p, n); });
        caesar::shift_word(word, s.rotation);
        got.output = word;
        got.end = static_cast<std::size_t>(s.end);
        if (s.word_size != word.size() || read.at > in.size()) {
            std::abort();
        }
    } catch (const caesar::Error& e) {
        const std::string_view what = e.what();
        got.error = what.substr(0, what.find(':'));
    }
    return got;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const Expected want = reference(in);
    // One read that takes all, then pieces of 1 to 16 bytes.
    for (const std::uint32_t seed : {0U, static_cast<std::uint32_t>(size) * 2654435761U + 1U}) {
        const Expected got = actual(in, seed);
        if (got.error != want.error || got.output != want.output || got.end != want.end) {
            std::abort();
        }
    }
    const std::size_t line = std::min(in.find('\n'), in.size());
    const std::string_view text = line < in.size() ? in.substr(line + 1) : std::string_view();
    check_text(in.substr(0, line), text, static_cast<std::uint32_t>(size) * 2246822519U + 3U);
    check_guess(in, static_cast<std::uint32_t>(size) * 3266489917U + 5U);
    check_alphabet(in, static_cast<std::uint32_t>(size) * 668265263U + 7U);
    // The per-byte shift for any int, against 64-bit arithmetic.
    if (size >= 5) {
        std::uint32_t bits = 0;
        for (std::size_t i = 1; i < 5; ++i) {
            bits = bits << 8 | data[i];
        }
        const auto n = static_cast<std::int32_t>(bits);
        const char x = static_cast<char>(data[0]);
        std::int64_t r = static_cast<std::int64_t>(n) % 26;
        r = r < 0 ? r + 26 : r;
        const std::string one = reference(std::string(1, x) + " " + std::to_string(r)).output;
        if (!space(data[0]) && std::string(1, caesar::cha(x, n)) != one) {
            std::abort();
        }
    }
    return 0;
}
