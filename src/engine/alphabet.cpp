#include "alphabet.hpp"

#include "utf8.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace caesar {
namespace {

using utf8::decode;
using utf8::Decoded;
using utf8::encode;

// Appends the image of the character c, whose bytes are these: the
// character it moves to, or the bytes as they are.
void turn(const std::vector<std::pair<char32_t, char32_t>>& moves, char32_t c, std::string_view bytes,
          std::string& out)
{
    const auto at = std::lower_bound(moves.begin(), moves.end(), std::pair<char32_t, char32_t>{c, 0});
    if (at != moves.end() && at->first == c) {
        encode(at->second, out);
    } else {
        out.append(bytes);
    }
}

// Where a two-byte character's image is kept: the bits that its two
// bytes, read as one little-endian number, do not share with every such
// character.
constexpr unsigned two_index = 0x3F1F;
constexpr std::size_t two_slot(unsigned lead, unsigned next)
{
    return (next & 0x3FU) << 8U | (lead & 0x1FU);
}

// In Rotor::two_, a character that does not move, and one whose image
// has other than two bytes (and no lead byte of two, so that a block that
// holds it is refused).
constexpr std::uint16_t stays = 0;
constexpr std::uint16_t other_size = 1;

// Whether c takes two bytes in UTF-8.
constexpr bool two_bytes(char32_t c)
{
    return c >= 0x80 && c < 0x800;
}

// The table of Rotor::two_ for these moves: empty when no character of
// two bytes moves.
std::vector<std::uint16_t> two_byte_images(const std::vector<std::pair<char32_t, char32_t>>& moves)
{
    std::vector<std::uint16_t> out;
    if (std::none_of(moves.begin(), moves.end(), [](const auto& move) { return two_bytes(move.first); })) {
        return out;
    }
    out.assign(two_index + 2, stays); // one more: the wide way reads four bytes at a time
    for (const auto& [from, to] : moves) {
        if (two_bytes(from)) {
            out[two_slot(0xC0U | from >> 6U, 0x80U | (from & 0x3FU))] =
                two_bytes(to) ? static_cast<std::uint16_t>((0x80U | (to & 0x3FU)) << 8U | 0xC0U | to >> 6U)
                              : other_size;
        }
    }
    return out;
}

#if defined(__GNUC__) && defined(__x86_64__)
// Rotor::window_ for these moves, whose two-byte images are two: none
// when the two-byte characters that move have leads further apart, or one
// of them an image of other than two bytes.
Rotor::Window two_byte_window(const std::vector<std::pair<char32_t, char32_t>>& moves,
                              const std::vector<std::uint16_t>& two)
{
    Rotor::Window out;
    unsigned first = 0xFF;
    unsigned last = 0;
    for (const auto& [from, to] : moves) {
        if (two_bytes(from)) {
            if (!two_bytes(to)) {
                return out;
            }
            first = std::min(first, 0xC0U | from >> 6U);
            last = std::max(last, 0xC0U | from >> 6U);
        }
    }
    if (first > last || last - first >= 4) {
        return out;
    }
    out.first = static_cast<unsigned char>(first);
    for (unsigned i = 0; i < 256; ++i) {
        const unsigned lead = first + (i >> 6U);
        const unsigned next = 0x80U | (i & 0x3FU);
        const std::uint16_t image = lead <= 0xDF ? two[two_slot(lead, next)] : stays;
        out.leads[i] = static_cast<std::uint8_t>(image == stays ? lead : image & 0xFFU);
        out.seconds[i] = static_cast<std::uint8_t>(image == stays ? next : image >> 8U);
        if (image != stays && (out.moving_rows == 0 || out.rows[out.moving_rows - 1] != i >> 4U)) {
            out.rows[out.moving_rows++] = static_cast<std::uint8_t>(i >> 4U);
        }
    }
    return out;
}
#endif

std::string shown(char32_t c)
{
    std::string out = "'";
    encode(c, out);
    return out + "'";
}

// The ASCII classes that a SET may name.
bool class_range(std::string_view name, char32_t& first, char32_t& last)
{
    if (name == "lower") {
        first = 'a', last = 'z';
    } else if (name == "upper") {
        first = 'A', last = 'Z';
    } else if (name == "digit") {
        first = '0', last = '9';
    } else if (name == "graph") {
        first = '!', last = '~';
    } else {
        return false;
    }
    return true;
}

constexpr std::array<Script, 4> scripts = {{
    {"[:ru:]", "ru", U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
    {"[:ru32:]", "ru", U"абвгдежзийклмнопрстуфхцчшщъыьэюя", U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"}, // without ё
    {"[:uk:]", "uk", U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", U"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ"},
    {"[:el:]", "el", U"αβγδεζηθικλμνξοπρστυφχψω", U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"}, // no final ς, no accents
}};

// One character of a SET, escapes read, at s (not empty): false, with the
// error set, if there is none.
bool set_char(std::string_view s, char32_t& c, std::size_t& size, std::string& error)
{
    if (s[0] == '\\') {
        if (s.size() >= 2 && (s[1] == '\\' || s[1] == '-')) {
            c = static_cast<unsigned char>(s[1]);
            size = 2;
            return true;
        }
        error = R"(a backslash escapes only \ and -: write \\ for a backslash)";
        return false;
    }
    const Decoded d = decode(s);
    if (d.size == 0) {
        error = "not valid UTF-8";
        return false;
    }
    c = d.c;
    size = d.size;
    return true;
}

// Appends the characters of a class at the start of s, such as [:digit:],
// to chars; returns how many bytes it took, 0 if s starts with none.
std::size_t take_class(std::string_view s, Alphabet& chars, std::string& error)
{
    const std::size_t end = s.find(":]");
    if (!s.starts_with("[:") || end == std::string_view::npos) {
        return 0;
    }
    char32_t first = 0;
    char32_t last = 0;
    if (!class_range(s.substr(2, end - 2), first, last)) {
        const std::string name(s.substr(0, end + 2));
        if (std::any_of(scripts.begin(), scripts.end(), [&](const Script& x) { return x.name == name; })) {
            error.append("'").append(name).append(
                "' names a script's small and capital letters: give it alone, as -a '");
            error.append(name).append("'");
        } else {
            error.append("unknown class '").append(name).append("': the classes are [:lower:], [:upper:], ");
            error.append("[:digit:] and [:graph:], and the scripts [:ru:], [:ru32:], [:uk:] and [:el:]");
        }
        return 0;
    }
    for (char32_t c = first; c <= last; ++c) {
        chars.push_back(c);
    }
    return end + 2;
}

// Appends the character, or the range x-y, at the start of s (not empty)
// to chars; returns how many bytes it took, 0 on an error.
std::size_t take_chars(std::string_view s, Alphabet& chars, std::string& error)
{
    char32_t first = 0;
    std::size_t size = 0;
    if (!set_char(s, first, size, error)) {
        return 0;
    }
    // x-y is a range; a '-' first or last stands for itself.
    if (size + 1 >= s.size() || s[size] != '-') {
        chars.push_back(first);
        return size;
    }
    char32_t last = 0;
    std::size_t last_size = 0;
    if (!set_char(s.substr(size + 1), last, last_size, error)) {
        return 0;
    }
    if (last < first) {
        error = "backwards range '" + std::string(s.substr(0, size + 1 + last_size)) +
                "': write the first character first";
        return 0;
    }
    for (char32_t c = first; c <= last; ++c) {
        chars.push_back(c);
    }
    return size + 1 + last_size;
}

// What is wrong with an alphabet as a whole, or empty.
std::string fault(const Alphabet& chars)
{
    if (chars.empty()) {
        return "empty: an alphabet needs two characters at least";
    }
    if (chars.size() == 1) {
        return "one character: an alphabet needs two at least";
    }
    Alphabet sorted = chars;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    return twice == sorted.end() ? "" : shown(*twice) + " appears twice: each character may stand once";
}

} // namespace

ParsedSet parse_set(std::string_view set)
{
    ParsedSet p;
    for (std::size_t i = 0; i < set.size();) {
        std::size_t taken = take_class(set.substr(i), p.chars, p.error);
        if (taken == 0 && p.error.empty()) {
            taken = take_chars(set.substr(i), p.chars, p.error);
        }
        if (!p.error.empty()) {
            return p;
        }
        i += taken;
    }
    p.error = fault(p.chars);
    return p;
}

std::span<const Script> named_scripts()
{
    return scripts;
}

ParsedAlphabets parse_alphabets(std::string_view set)
{
    ParsedAlphabets p;
    const auto* const script =
        std::find_if(scripts.begin(), scripts.end(), [&](const Script& x) { return x.name == set; });
    if (script != scripts.end()) {
        p.alphabets = {{script->small.begin(), script->small.end()},
                       {script->capital.begin(), script->capital.end()}};
        return p;
    }
    ParsedSet one = parse_set(set);
    p.error = std::move(one.error);
    if (p.error.empty()) {
        p.alphabets.push_back(std::move(one.chars));
    }
    return p;
}

std::string overlap(std::span<const Alphabet> alphabets)
{
    Alphabet all;
    for (const Alphabet& a : alphabets) {
        all.insert(all.end(), a.begin(), a.end());
    }
    std::sort(all.begin(), all.end());
    const auto twice = std::adjacent_find(all.begin(), all.end());
    if (twice == all.end()) {
        return {};
    }
    return shown(*twice) + " is in two alphabets: a character may turn in one only";
}

Rotor::Rotor(std::span<const Alphabet> alphabets, std::span<const int> rotations)
{
    for (std::size_t b = 0; b < ascii_.size(); ++b) {
        ascii_[b] = static_cast<unsigned char>(b);
    }
    bool all_runs = true;
    for (std::size_t i = 0; i < alphabets.size(); ++i) {
        const Alphabet& a = alphabets[i];
        const bool run =
            a.back() < 0x80 && a.back() - a.front() + 1 == a.size() && std::is_sorted(a.begin(), a.end());
        if (run) {
            runs_.push_back({static_cast<unsigned char>(a.front()), static_cast<unsigned char>(a.size()),
                             static_cast<unsigned char>(rotations[i])});
        }
        all_runs = all_runs && run;
        for (std::size_t j = 0; j < a.size(); ++j) {
            const char32_t from = a[j];
            const char32_t to = a[(j + static_cast<std::size_t>(rotations[i])) % a.size()];
            if (from < 0x80 && to < 0x80) {
                ascii_[from] = static_cast<unsigned char>(to);
            } else {
                moves_.emplace_back(from, to);
                if (from < 0x80) {
                    widens_[from] = true;
                }
            }
        }
    }
    std::sort(moves_.begin(), moves_.end());
    if (!all_runs) {
        runs_.clear();
    }
    ascii_still_ = std::none_of(widens_.begin(), widens_.end(), [](bool w) { return w; });
    for (std::size_t b = 0; b < 0x80; ++b) {
        ascii_still_ = ascii_still_ && ascii_[b] == b;
    }
    two_ = two_byte_images(moves_);
#if defined(__GNUC__) && defined(__x86_64__)
    wide_ = __builtin_cpu_supports("avx2");
    if (wide_) {
        window_ = two_byte_window(moves_, two_);
        widest_ =
            window_.first != 0 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    }
#endif
}

namespace {

// Where the processor has wider vectors than every x86-64 has, the runs'
// loop uses them, chosen when the program starts (on Linux).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define CAESAR_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define CAESAR_WIDE_VECTORS
#endif

// Turns bytes by up to N runs at once, each branch-free on 8-bit values,
// as the letters' own shift is: one pass over the bytes however many runs
// there are (the letters and the digits are three). The runs are
// disjoint, so at most one of them moves a byte.
template <std::size_t N, typename Run>
CAESAR_WIDE_VECTORS void turn_runs(std::span<char> bytes, std::span<const Run> runs) noexcept
{
    std::array<unsigned char, N> first{};
    std::array<unsigned char, N> size{}; // 0: no run, which moves nothing
    std::array<unsigned char, N> wrap{}; // index + r >= size
    std::array<unsigned char, N> forward{};
    std::array<unsigned char, N> back{};
    for (std::size_t i = 0; i < runs.size() && i < N; ++i) {
        first[i] = runs[i].first;
        size[i] = runs[i].size;
        wrap[i] = static_cast<unsigned char>(runs[i].size - runs[i].rotation);
        forward[i] = runs[i].rotation;
        back[i] = static_cast<unsigned char>(runs[i].rotation - runs[i].size);
    }
    for (char& x : bytes) {
        const auto c = static_cast<unsigned char>(x);
        unsigned char step = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const auto index = static_cast<unsigned char>(c - first[i]);
            const auto moved = index >= wrap[i] ? back[i] : forward[i];
            step = static_cast<unsigned char>(step | (index < size[i] ? moved : 0));
        }
        x = static_cast<char>(c + step);
    }
}

} // namespace

void Rotor::apply_ascii(std::span<char> bytes) const noexcept
{
    if (runs_.empty()) {
        std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                       [this](char x) { return static_cast<char>(ascii_[static_cast<unsigned char>(x)]); });
        return;
    }
    const std::span<const Run> runs(runs_);
    if (runs.size() == 1) {
        turn_runs<1>(bytes, runs);
        return;
    }
    for (std::size_t i = 0; i < runs.size(); i += 3) {
        turn_runs<3>(bytes, runs.subspan(i, std::min<std::size_t>(3, runs.size() - i)));
    }
}

namespace {

// Sixteen bytes of a text of two-byte letters, when no ASCII byte moves:
// copied, then each two-byte character, found by its lead byte, turned.
// Returns how many bytes it turned (16, or 15 when the last starts a
// character), or 0 when the bytes hold anything else.
std::size_t turn_block([[maybe_unused]] const char* from, [[maybe_unused]] char* to,
                       [[maybe_unused]] const std::uint16_t* two) noexcept
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
    const unsigned high = mask(v); // bytes from 0x80
    // As signed bytes, leads 0xC2 to 0xDF are -62 to -33, continuations -128 to -65.
    const __m128i lead =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)));
    const unsigned leads = mask(lead);
    const unsigned follows = mask(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
    const std::size_t n = (leads & 0x8000U) != 0 ? 15 : 16;
    const unsigned in = (1U << n) - 1;
    const unsigned letters = leads & in;
    if ((follows & in) != letters << 1U || (high & in) != ((letters | follows) & in)) {
        return 0;
    }
    if (letters == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        return n;
    }
    // The image of a letter at every place, found without a branch: those
    // at even places are their own bytes of one vector, those at odd ones
    // of another, a byte later. Places that start no letter look up
    // something of no use, which the masks below leave out.
    const auto image = [&](std::size_t at) {
        std::uint16_t pair = 0;
        std::memcpy(&pair, from + at, 2);
        const std::uint16_t found = two[pair & two_index];
        return static_cast<int>(found == stays ? pair : found);
    };
    __m128i even = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    even = _mm_insert_epi16(even, image(0), 0);
    even = _mm_insert_epi16(even, image(2), 1);
    even = _mm_insert_epi16(even, image(4), 2);
    even = _mm_insert_epi16(even, image(6), 3);
    even = _mm_insert_epi16(even, image(8), 4);
    even = _mm_insert_epi16(even, image(10), 5);
    even = _mm_insert_epi16(even, image(12), 6);
    even = _mm_insert_epi16(even, image(14), 7);
    odd = _mm_insert_epi16(odd, image(1), 0);
    odd = _mm_insert_epi16(odd, image(3), 1);
    odd = _mm_insert_epi16(odd, image(5), 2);
    odd = _mm_insert_epi16(odd, image(7), 3);
    odd = _mm_insert_epi16(odd, image(9), 4);
    odd = _mm_insert_epi16(odd, image(11), 5);
    odd = _mm_insert_epi16(odd, image(13), 6);
    odd = _mm_slli_si128(odd, 1);
    // Each letter's two bytes, by where it starts.
    const __m128i at_even = _mm_and_si128(lead, _mm_set1_epi16(0x00FF));
    const __m128i at_odd = _mm_andnot_si128(_mm_set1_epi16(0x00FF), lead);
    const __m128i from_even = _mm_or_si128(at_even, _mm_slli_si128(at_even, 1));
    const __m128i from_odd = _mm_or_si128(at_odd, _mm_slli_si128(at_odd, 1));
    __m128i out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(from_even, from_odd), v),
                               _mm_or_si128(_mm_and_si128(from_even, even), _mm_and_si128(from_odd, odd)));
    // A letter whose image has other than two bytes has no lead byte there.
    if ((mask(out) & letters) != letters) {
        return 0;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), out);
    return n;
#else
    return 0;
#endif
}

#if defined(__GNUC__) && defined(__x86_64__)
#define CAESAR_AVX2 1

#define CAESAR_AVX2_ONLY [[gnu::target("avx2")]]

CAESAR_AVX2_ONLY std::uint64_t bits_of(__m256i m) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

// The images of sixteen pairs of bytes, as sixteen 16-bit lanes in order,
// gathered eight at a time from their slots in the table.
CAESAR_AVX2_ONLY __m256i images_of(__m256i pairs, const std::uint16_t* two) noexcept
{
    const __m256i slots = _mm256_and_si256(pairs, _mm256_set1_epi16(static_cast<short>(two_index)));
    const auto* table = reinterpret_cast<const int*>(two);
    const __m256i first =
        _mm256_i32gather_epi32(table, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(slots)), 2);
    const __m256i last =
        _mm256_i32gather_epi32(table, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(slots, 1)), 2);
    const __m256i ones = _mm256_set1_epi32(0xFFFF);
    const __m256i packed = _mm256_packus_epi32(_mm256_and_si256(first, ones), _mm256_and_si256(last, ones));
    const __m256i images = _mm256_permute4x64_epi64(packed, 0xD8); // packus works within each half
    return _mm256_blendv_epi8(images, pairs, _mm256_cmpeq_epi16(images, _mm256_setzero_si256())); // stays
}

// The bytes a place later, across the halves.
CAESAR_AVX2_ONLY __m256i one_later(__m256i x) noexcept
{
    return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(x, x, 0x08), 15);
}

// The lead bytes of two-byte characters, 0xC2 to 0xDF: as signed bytes,
// -62 to -33.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline __m256i two_byte_leads(__m256i v) noexcept
{
    return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(-63)),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), v));
}

// How many of the first n bytes of v, 32 or 31, are whole characters of
// one or two bytes: up to the first byte that breaks the rule (a lead
// with no continuation after it, a continuation with no lead before it,
// or any other byte from 0x80), and not a lead cut from its continuation.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline std::size_t whole_prefix(__m256i v, std::size_t n) noexcept
{
    const std::uint64_t high = bits_of(v);
    const std::uint64_t leads = bits_of(two_byte_leads(v));
    const std::uint64_t follows = bits_of(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v));
    const std::uint64_t in = (std::uint64_t{1} << n) - 1;
    // A lead's continuation is looked for a byte on, past the n too: with
    // n 31, the byte after a lead at 30 is the lead that made it 31.
    const std::uint64_t broken =
        ((follows ^ (leads << 1U)) & (in << 1U | 1U)) | (high & ~(leads | follows) & in);
    if (broken == 0) {
        return n;
    }
    const auto at = static_cast<std::size_t>(std::countr_zero(broken));
    return at != 0 && ((leads >> (at - 1)) & 1U) != 0 ? at - 1 : at;
}

// As turn_block, thirty-two bytes at a time, where the processor has AVX2.
// Reads a byte past the 32.
CAESAR_AVX2_ONLY std::size_t turn_wide_block(const char* from, char* to, const std::uint16_t* two) noexcept
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i lead = two_byte_leads(v);
    const std::uint64_t leads = bits_of(lead);
    const std::size_t n = (leads >> 31U) != 0 ? 31 : 32;
    if (whole_prefix(v, n) != n) {
        return 0;
    }
    const std::uint64_t letters = leads & ((std::uint64_t{1} << n) - 1);
    if (letters == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
        return n;
    }
    // The pairs at even places are the bytes as they are; at odd ones, the
    // bytes a place on.
    const __m256i even = images_of(v, two);
    const __m256i odd =
        one_later(images_of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1)), two));
    const __m256i at_even = _mm256_and_si256(lead, _mm256_set1_epi16(0x00FF));
    const __m256i at_odd = _mm256_andnot_si256(_mm256_set1_epi16(0x00FF), lead);
    const __m256i from_even = _mm256_or_si256(at_even, _mm256_slli_epi16(at_even, 8));
    const __m256i from_odd = _mm256_or_si256(at_odd, one_later(at_odd));
    const __m256i out =
        _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(from_even, from_odd), v),
                        _mm256_or_si256(_mm256_and_si256(from_even, even), _mm256_and_si256(from_odd, odd)));
    if ((bits_of(out) & letters) != letters) {
        return 0;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), out);
    return n;
}

// The window's moving rows, as vectors of each row's start and its
// sixteen images' first and second bytes in both halves: made once for
// many blocks, and kept apart from what the blocks write.
struct WindowRows {
    std::size_t count = 0;
    __m256i starts[16];  // NOLINT(cppcoreguidelines-avoid-c-arrays): std::array drops the vector's alignment
    __m256i firsts[16];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
    __m256i seconds[16]; // NOLINT(cppcoreguidelines-avoid-c-arrays)
};

CAESAR_AVX2_ONLY WindowRows rows_of(const Rotor::Window& window) noexcept
{
    WindowRows out;
    out.count = window.moving_rows;
    for (std::size_t r = 0; r < out.count; ++r) {
        const std::size_t at = std::size_t{16} * window.rows[r];
        out.starts[r] = _mm256_set1_epi8(static_cast<char>(at));
        out.firsts[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(window.leads.data() + at)));
        out.seconds[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(window.seconds.data() + at)));
    }
    return out;
}

// The images of thirty-two characters in the window, by their indices:
// both bytes of each, looked up sixteen at a time, row by row, with no
// gather. A lookup gives 0 where its control byte is 0x80 or more: an
// index less the row's start is in the row when it is below 16, and then
// stays below 0x80 with 0x70 added, saturated; any other saturates to it
// or wraps past it. Lanes of no moving row are 0, and such characters stay.
struct WindowImages {
    __m256i firsts;
    __m256i seconds;
};

CAESAR_AVX2_ONLY [[gnu::always_inline]] inline WindowImages look_up_rows(const WindowRows& rows,
                                                                         __m256i index) noexcept
{
    WindowImages out{_mm256_setzero_si256(), _mm256_setzero_si256()};
    const __m256i outside = _mm256_set1_epi8(0x70);
    for (std::size_t r = 0; r < rows.count; ++r) {
        const __m256i control = _mm256_adds_epu8(_mm256_sub_epi8(index, rows.starts[r]), outside);
        out.firsts = _mm256_or_si256(out.firsts, _mm256_shuffle_epi8(rows.firsts[r], control));
        out.seconds = _mm256_or_si256(out.seconds, _mm256_shuffle_epi8(rows.seconds[r], control));
    }
    return out;
}

// Lanes below n: -1 from here, 0 from 32 on, read at 32 - n.
constexpr std::array<std::int8_t, 64> below = [] {
    std::array<std::int8_t, 64> out{};
    for (std::size_t i = 0; i < 32; ++i) {
        out[i] = -1;
    }
    return out;
}();

// As turn_wide_block, where the characters that move fit in a window: the
// images looked up row by row in registers rather than gathered, each
// found at its lead byte, from the lead and the byte after it. Turns the
// first n bytes, whole characters; stores 32. Reads a byte past the 32.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline void turn_window_block(const char* from, char* to, __m256i v,
                                                                      std::size_t n, unsigned char first,
                                                                      const WindowRows& rows) noexcept
{
    // The lead bytes in the window, all of them leads of two bytes, in the
    // n bytes turned.
    const __m256i lead = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(first)));
    const __m256i near = _mm256_cmpeq_epi8(_mm256_min_epu8(lead, _mm256_set1_epi8(3)), lead);
    const __m256i turned =
        _mm256_and_si256(near, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below.data() + 32 - n)));
    __m256i out = v;
    if (bits_of(turned) != 0) {
        // Bits 0-1 of each byte to 6-7: a 16-bit shift, each byte's own bits kept.
        const __m256i index =
            _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(lead, 6), _mm256_set1_epi8(-64)),
                            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1)),
                                             _mm256_set1_epi8(0x3F)));
        const WindowImages images = look_up_rows(rows, index);
        // An image's lead byte is never 0.
        const __m256i moved =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(images.firsts, _mm256_setzero_si256()), turned);
        out = _mm256_blendv_epi8(out, images.firsts, moved);
        out = _mm256_blendv_epi8(out, one_later(images.seconds), one_later(moved));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), out);
}

// Blocks in a row, in one call: the window's rows are made once, when a
// block first has characters to turn, and stay in registers from block to
// block; where the next block starts is found from one byte, not from the
// block's vectors. A block that holds another character (U+0800 on, or no
// UTF-8) is turned up to it, and ends the run. Returns the bytes turned.
CAESAR_AVX2_ONLY std::size_t turn_window_blocks(const char* from, char* to, std::size_t left,
                                                const Rotor::Window& window) noexcept
{
    WindowRows rows;
    bool made = false;
    std::size_t i = 0;
    while (left - i >= 33) {
        const auto end = static_cast<unsigned char>(from[i + 31]);
        const std::size_t n = end >= 0xC2 && end <= 0xDF ? 31 : 32; // the 32nd starts a character
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const std::size_t whole = whole_prefix(v, n);
        if (whole == 0) {
            break;
        }
        if (!made) {
            rows = rows_of(window);
            made = true;
        }
        turn_window_block(from + i, to + i, v, whole, window.first, rows);
        i += whole;
        if (whole != n) {
            break;
        }
    }
    return i;
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define CAESAR_AVX512 1

#define CAESAR_AVX512_ONLY [[gnu::target("avx512f,avx512bw,avx512vbmi")]]

// Each byte's place, less one: to move bytes a place on.
constexpr std::array<std::uint8_t, 64> place_before = [] {
    std::array<std::uint8_t, 64> out{};
    std::uint8_t place = 0;
    for (std::size_t i = 1; i != out.size(); ++i) {
        out[i] = place++;
    }
    return out;
}();

// The image of each of sixty-four bytes in a table of 256, found by the
// byte as an index.
CAESAR_AVX512_ONLY __m512i look_up(const std::uint8_t* table, __m512i index) noexcept
{
    const __m512i low =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(table), index, _mm512_loadu_si512(table + 64));
    const __m512i high =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), index, _mm512_loadu_si512(table + 192));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// As turn_wide_block, sixty-four bytes at a time, where the processor has
// AVX-512 with its byte permutes and the characters that move fit in a
// window: their images are looked up in registers, with no gather. Each
// character's image is found at its lead byte, from the lead and the byte
// after it. Reads a byte past the 64.
CAESAR_AVX512_ONLY std::size_t turn_widest_block(const char* from, char* to,
                                                 const Rotor::Window& window) noexcept
{
    const __m512i v = _mm512_loadu_si512(from);
    const std::uint64_t high = _mm512_movepi8_mask(v);
    // As signed bytes, leads 0xC2 to 0xDF are -62 to -33, continuations -128 to -65.
    const std::uint64_t leads =
        _mm512_cmpgt_epi8_mask(v, _mm512_set1_epi8(-63)) & _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(-32));
    const std::uint64_t follows = _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(-64));
    const std::size_t n = (leads >> 63U) != 0 ? 63 : 64;
    const std::uint64_t in = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << 63U) - 1;
    const std::uint64_t letters = leads & in;
    if ((follows & in) != letters << 1U || (high & in) != ((letters | follows) & in)) {
        return 0;
    }
    const __m512i lead = _mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(window.first)));
    const std::uint64_t turned = letters & _mm512_cmplt_epu8_mask(lead, _mm512_set1_epi8(4));
    __m512i out = v;
    if (turned != 0) {
        // Bits 0-1 of each byte to 6-7: a 16-bit shift, each byte's own bits kept.
        const __m512i index =
            _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(lead, 6), _mm512_set1_epi8(-64)),
                            _mm512_and_si512(_mm512_loadu_si512(from + 1), _mm512_set1_epi8(0x3F)));
        const __m512i images = look_up(window.seconds.data(), index);
        const __m512i seconds =
            _mm512_permutex2var_epi8(images, _mm512_loadu_si512(place_before.data()), images);
        out = _mm512_mask_mov_epi8(out, turned, look_up(window.leads.data(), index));
        out = _mm512_mask_mov_epi8(out, turned << 1U, seconds);
    }
    _mm512_storeu_si512(to, out);
    return n;
}
#endif

// A block of a text of two-byte letters, as wide as the processor and
// the bytes left allow: how many bytes it turned, or 0.
std::size_t turn_a_block(const char* from, char* to, std::size_t left, const std::uint16_t* two,
                         [[maybe_unused]] bool wide, [[maybe_unused]] bool widest,
                         [[maybe_unused]] const Rotor::Window& window) noexcept
{
#ifdef CAESAR_AVX512
    if (widest && left >= 65) {
        if (const std::size_t turned = turn_widest_block(from, to, window); turned != 0) {
            return turned;
        }
    }
#endif
#ifdef CAESAR_AVX2
    if (wide && window.first != 0 && left >= 33) {
        // Even when it turns none: the block then starts with a character
        // that the other ways would not turn either.
        return turn_window_blocks(from, to, left, window);
    }
    if (wide && left >= 33) {
        if (const std::size_t turned = turn_wide_block(from, to, two); turned != 0) {
            return turned;
        }
    }
#endif
    return left >= 16 ? turn_block(from, to, two) : 0;
}

} // namespace

// Turns characters of one byte, and of two, whose images are as long,
// from in to the same places of to; stops at the first other character.
// Returns how many bytes it turned.
std::size_t Rotor::turn_short(std::string_view in, char* to) const noexcept
{
    // Locals, not members: a store through char* might change any member,
    // and the compiler would read each again for every byte.
    const unsigned char* ascii = ascii_.data();
    const bool* widens = widens_.data();
    const std::uint16_t* two = two_.empty() ? nullptr : two_.data();
    const char* from = in.data();
    const std::size_t size = in.size();
    std::size_t i = 0;
    while (i < size) {
        if (two != nullptr && ascii_still_) {
            if (const std::size_t turned =
                    turn_a_block(from + i, to + i, size - i, two, wide_, widest_, window_);
                turned != 0) {
                i += turned;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(from[i]);
        if (b < 0x80) {
            if (widens[b]) {
                break;
            }
            to[i++] = static_cast<char>(ascii[b]);
            continue;
        }
        if (two == nullptr || b < 0xC2 || b > 0xDF || i + 1 == size) {
            break;
        }
        const auto next = static_cast<unsigned char>(from[i + 1]);
        if ((next & 0xC0U) != 0x80U) {
            break;
        }
        const std::uint16_t image = two[two_slot(b, next)];
        if (image == other_size) {
            break;
        }
        if (image != stays) {
            to[i] = static_cast<char>(image & 0xFFU);
            to[i + 1] = static_cast<char>(image >> 8U);
        } else {
            to[i] = from[i];
            to[i + 1] = from[i + 1];
        }
        i += 2;
    }
    return i;
}

// Appends the image of the character at the start of in (not empty) to
// out, the slow way: returns the bytes it took, 0 if in ends inside a
// character, which is then held.
std::size_t Rotor::turn_one(std::string_view in, std::string& out)
{
    const auto b = static_cast<unsigned char>(in[0]);
    if (b < 0x80) {
        if (widens_[b]) {
            turn(moves_, b, in.substr(0, 1), out);
        } else {
            out += static_cast<char>(ascii_[b]);
        }
        return 1;
    }
    const Decoded d = decode(in);
    if (d.incomplete) {
        held_ = in;
        return 0;
    }
    if (d.size == 0) { // not UTF-8: the byte passes as it is
        out += in[0];
        return 1;
    }
    turn(moves_, d.c, in.substr(0, d.size), out);
    return d.size;
}

void Rotor::apply(std::string_view in, std::string& out)
{
    in = complete_held(in, out);
    // Most characters keep their length: out is made as long as in at
    // first, turned into in place, and lengthened only for one that grows.
    std::size_t o = out.size();
    out.resize(o + in.size());
    std::string one;
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t same = turn_short(in.substr(i), out.data() + o);
        i += same;
        o += same;
        if (i == in.size()) {
            break;
        }
        one.clear();
        const std::size_t took = turn_one(in.substr(i), one);
        if (took == 0) {
            break;
        }
        if (one.size() > took) {
            out.resize(out.size() + one.size() - took);
        }
        std::copy(one.begin(), one.end(), out.begin() + static_cast<std::ptrdiff_t>(o));
        i += took;
        o += one.size();
    }
    out.resize(o);
}

// The held start of a character, with the first bytes of in: a whole
// character to turn, or bytes that are no UTF-8 to pass as they are (the
// held ones past the first are then all continuation bytes, which no
// character starts with), or still too few. Returns what is left of in.
std::string_view Rotor::complete_held(std::string_view in, std::string& out)
{
    if (held_.empty()) {
        return in;
    }
    const std::size_t had = held_.size();
    held_.append(in.substr(0, 4 - had)); // a character has four bytes at most
    const Decoded d = decode(held_);
    if (d.incomplete) { // in was shorter still: all of it is held
        return {};
    }
    std::string_view rest = in;
    if (d.size == 0) {
        out.append(held_, 0, had);
    } else {
        turn(moves_, d.c, std::string_view(held_).substr(0, d.size), out);
        rest = in.substr(d.size - had);
    }
    held_.clear();
    return rest;
}

void Rotor::finish(std::string& out)
{
    out += held_;
    held_.clear();
}

} // namespace caesar
