#include "shift/rotor_kernels.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace caesar::kernels {
namespace {

// Sixteen bytes of a text of two-byte letters, when no ASCII byte moves:
// copied, then each two-byte character, found by its lead byte, rotated.
// Returns how many bytes it rotated (16, or 15 when the last starts a
// character), or 0 when the bytes hold anything else.
std::size_t rotate_block16([[maybe_unused]] const char* from, [[maybe_unused]] char* to,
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
    // Each letter's two bytes, by where it starts; a lead cut at the end
    // is left as it is, for the next block.
    const __m128i whole = n == 16 ? lead : _mm_and_si128(lead, _mm_srli_si128(_mm_set1_epi8(-1), 1));
    const __m128i at_even = _mm_and_si128(whole, _mm_set1_epi16(0x00FF));
    const __m128i at_odd = _mm_andnot_si128(_mm_set1_epi16(0x00FF), whole);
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

// As rotate_block16, thirty-two bytes at a time, where the processor has AVX2.
// Reads a byte past the 32.
CAESAR_AVX2_ONLY std::size_t rotate_block32(const char* from, char* to, const std::uint16_t* two) noexcept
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
    // A lead cut at the end is left as it is, for the next block.
    const __m256i whole =
        n == 32 ? lead : _mm256_and_si256(lead, _mm256_set_epi64x(0x00FFFFFFFFFFFFFF, -1, -1, -1));
    const __m256i at_even = _mm256_and_si256(whole, _mm256_set1_epi16(0x00FF));
    const __m256i at_odd = _mm256_andnot_si256(_mm256_set1_epi16(0x00FF), whole);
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
// sixteen moves in both halves: made once for many blocks, and kept apart
// from what the blocks write.
struct WindowRows {
    std::size_t count = 0;
    __m256i starts[16]; // NOLINT(cppcoreguidelines-avoid-c-arrays): std::array drops the vector's alignment
    __m256i moves[16];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
};

CAESAR_AVX2_ONLY WindowRows rows_of(const Rotor::Window& window) noexcept
{
    WindowRows out;
    out.count = window.moving_rows;
    for (std::size_t r = 0; r < out.count; ++r) {
        const std::size_t at = std::size_t{16} * window.rows[r];
        out.starts[r] = _mm256_set1_epi8(static_cast<char>(at));
        out.moves[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(window.moves.data() + at)));
    }
    return out;
}

// The images of thirty-two characters in the window, by their indices,
// looked up sixteen at a time, row by row, with no gather. A lookup gives
// 0 where its control byte is 0x80 or more: an index less the row's start
// is in the row when it is below 16, and then stays below 0x80 with 0x70
// added, saturated; any other saturates to it or wraps past it. Lanes of
// no moving row look up 0, which leaves the index as it is.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline __m256i look_up_rows(const WindowRows& rows,
                                                                    __m256i index) noexcept
{
    __m256i moves = _mm256_setzero_si256();
    const __m256i outside = _mm256_set1_epi8(0x70);
    for (std::size_t r = 0; r < rows.count; ++r) {
        const __m256i control = _mm256_adds_epu8(_mm256_sub_epi8(index, rows.starts[r]), outside);
        moves = _mm256_or_si256(moves, _mm256_shuffle_epi8(rows.moves[r], control));
    }
    return _mm256_xor_si256(index, moves);
}

// Lanes below n: -1 from here, 0 from 32 on, read at 32 - n.
constexpr std::array<std::int8_t, 64> below = [] {
    std::array<std::int8_t, 64> out{};
    for (std::size_t i = 0; i < 32; ++i) {
        out[i] = -1;
    }
    return out;
}();

// Bytes of v whose value less first is 0 to 3: lead bytes in the window.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline __m256i in_window(__m256i less_first) noexcept
{
    return _mm256_cmpeq_epi8(_mm256_min_epu8(less_first, _mm256_set1_epi8(3)), less_first);
}

// A character's index in the window from its lead byte less first and
// its second byte: the lead's bits 0-1 to 6-7 (a 16-bit shift, each
// byte's own bits kept), the second's low six below them.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline __m256i index_of(__m256i lead, __m256i second) noexcept
{
    return _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(lead, 6), _mm256_set1_epi8(-64)),
                           _mm256_and_si256(second, _mm256_set1_epi8(0x3F)));
}

// As rotate_block32, where the characters that move, and their images,
// fit in a window. Each character's index is found at both its bytes, at
// the lead from the byte after it and at the second from the byte before,
// so that one lookup gives the image at both places and no byte has to
// move across the vector's halves. Rotates the first n bytes, whole
// characters; stores 32. before holds at each place the byte before it,
// at the first any byte.
// Reads a byte past the 32.
CAESAR_AVX2_ONLY [[gnu::always_inline]] inline void rotate_window_block(const char* from, char* to, __m256i v,
                                                                        __m256i before, std::size_t n,
                                                                        unsigned char first,
                                                                        const WindowRows& rows) noexcept
{
    const __m256i lowest = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below.data() + 32 - n));
    const __m256i lead = _mm256_sub_epi8(v, lowest);
    const __m256i leads = _mm256_and_si256(in_window(lead), in);
    // A second byte is one after a lead in the window, and a continuation:
    // at the block's first byte, whose lead is not in the block, it is not.
    const __m256i lead_before = _mm256_sub_epi8(before, lowest);
    const __m256i seconds = _mm256_and_si256(_mm256_and_si256(in_window(lead_before), in),
                                             _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v));
    const __m256i rotated = _mm256_or_si256(leads, seconds);
    __m256i out = v;
    if (bits_of(rotated) != 0) {
        const __m256i index = _mm256_blendv_epi8(
            index_of(lead_before, v),
            index_of(lead, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1))), leads);
        const __m256i image = look_up_rows(rows, index);
        const __m256i image_lead =
            _mm256_add_epi8(lowest, _mm256_and_si256(_mm256_srli_epi16(image, 6), _mm256_set1_epi8(3)));
        const __m256i image_second =
            _mm256_or_si256(_mm256_and_si256(image, _mm256_set1_epi8(0x3F)), _mm256_set1_epi8(-128));
        out = _mm256_blendv_epi8(out, _mm256_blendv_epi8(image_second, image_lead, leads), rotated);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), out);
}

// Blocks in a row, in one call: the window's rows are made once, when a
// block first has characters to rotate, and stay in registers from block to
// block; where the next block starts is found from one byte, not from the
// block's vectors. A block that holds another character (U+0800 on, or no
// UTF-8) is rotated up to it, and ends the run. Returns the bytes rotated.
CAESAR_AVX2_ONLY std::size_t rotate_window_blocks(const char* from, char* to, std::size_t left,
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
        // The byte before the first is not read: it may be outside the text.
        const __m256i before =
            i == 0 ? one_later(v) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i - 1));
        rotate_window_block(from + i, to + i, v, before, whole, window.first, rows);
        i += whole;
        if (whole != n) {
            break;
        }
    }
    return i;
}

// The steps of a window of one aligned pair of leads (Cyrillic's D0 and
// D1, Greek's CE and CF), whose indices are below 128: row r's step is its
// moves exclusive-or the next row's. A lookup of row r, with 0x80 less the
// next row's start added to the index (0x80 and more by then, as a second
// byte is; see rotate_pair_blocks), gives 0 unless the index is below
// that start; so the steps of every row from an index's own up, taken
// together, leave its own row's moves, at one addition, one lookup and one
// exclusive-or a row. Rows whose step is 0 are left out.
struct PairRows {
    __m256i ends[8];  // NOLINT(cppcoreguidelines-avoid-c-arrays): std::array drops the vector's alignment
    __m256i steps[8]; // NOLINT(cppcoreguidelines-avoid-c-arrays)
};

CAESAR_AVX2_ONLY PairRows pair_rows_of(const Rotor::Window& window) noexcept
{
    PairRows out;
    for (std::size_t r = 0; r < window.step_count; ++r) {
        out.ends[r] = _mm256_set1_epi8(static_cast<char>(-16 * (window.step_rows[r] + 1)));
        out.steps[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(window.steps[r].data())));
    }
    return out;
}

// The blocks of rotate_window_blocks, for a window of an aligned pair of
// leads: a lead is in it when all its bits but the lowest are first's,
// and that bit is the character's index's bit 6; its image's bytes are
// its own exclusive-or its moves, bit 6 of them on the lead's lowest bit,
// bits 0-5 on the second's. A block of such characters and ASCII alone,
// the most of a text in the window's script, is told so from the leads
// and seconds found, before any closer look.
template <std::size_t Rows>
CAESAR_AVX2_ONLY std::size_t rotate_pair_blocks(const char* from, char* to, std::size_t left,
                                                const PairRows& rows, unsigned char first) noexcept
{
    const __m256i pair = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i upper = _mm256_set1_epi8(-2);
    std::size_t i = 0;
    while (left - i >= 33) {
        const auto end = static_cast<unsigned char>(from[i + 31]);
        const std::size_t n = end >= 0xC2 && end <= 0xDF ? 31 : 32; // the 32nd starts a character
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        // The byte before the first is not read: it may be outside the text.
        const __m256i before =
            i == 0 ? one_later(v) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i - 1));
        const __m256i leads = _mm256_cmpeq_epi8(_mm256_and_si256(v, upper), pair);
        const __m256i after_lead = _mm256_cmpeq_epi8(_mm256_and_si256(before, upper), pair);
        const __m256i follows = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v);
        // A byte from 0x80 neither a lead nor after one, or a byte after a
        // lead that is no continuation: the block needs the closer look. (A
        // lead past the n, of another window, asks for it needlessly.)
        const __m256i odd = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(leads, after_lead), v),
                                            _mm256_andnot_si256(follows, after_lead));
        // A branch, not a choice of values: where the next block starts
        // then hangs on one byte alone, not on this block's vectors.
        std::size_t whole = n;
        if (bits_of(odd) != 0) [[unlikely]] {
            whole = whole_prefix(v, n);
            if (whole == 0) {
                break;
            }
        }
        const __m256i rotated =
            _mm256_and_si256(_mm256_or_si256(leads, _mm256_and_si256(after_lead, follows)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below.data() + 32 - whole)));
        __m256i out = v;
        if (_mm256_testz_si256(rotated, rotated) == 0) {
            const __m256i lead = _mm256_blendv_epi8(before, v, leads);
            const __m256i second = _mm256_blendv_epi8(
                v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 1)), leads);
            // The index with bit 7 set, as a second byte has it: the
            // rows' ends allow for it.
            const __m256i index =
                _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(lead, 6), _mm256_set1_epi8(0x40)), second);
            __m256i moves = _mm256_setzero_si256();
            for (std::size_t r = 0; r < Rows; ++r) {
                moves = _mm256_xor_si256(
                    moves, _mm256_shuffle_epi8(rows.steps[r], _mm256_add_epi8(index, rows.ends[r])));
            }
            const __m256i change =
                _mm256_blendv_epi8(_mm256_and_si256(moves, _mm256_set1_epi8(0x3F)),
                                   _mm256_and_si256(_mm256_srli_epi16(moves, 6), _mm256_set1_epi8(1)), leads);
            out = _mm256_xor_si256(v, _mm256_and_si256(change, rotated));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), out);
        i += whole;
        if (whole != n) {
            break;
        }
    }
    return i;
}

// The rows' loop unrolled for each count there can be.
template <std::size_t... Counts>
CAESAR_AVX2_ONLY std::size_t rotate_pair_blocks(const char* from, char* to, std::size_t left,
                                                const PairRows& rows, unsigned char first, std::size_t count,
                                                std::index_sequence<Counts...> /*counts*/) noexcept
{
    std::size_t rotated = 0;
    ((count == Counts ? (rotated = rotate_pair_blocks<Counts>(from, to, left, rows, first), 0) : 0), ...);
    return rotated;
}

CAESAR_AVX2_ONLY std::size_t rotate_pair_blocks(const char* from, char* to, std::size_t left,
                                                const Rotor::Window& window) noexcept
{
    return rotate_pair_blocks(from, to, left, pair_rows_of(window), window.first, window.step_count,
                              std::make_index_sequence<9>());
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

// As rotate_block32, sixty-four bytes at a time, where the processor has
// AVX-512 with its byte permutes and the characters that move fit in a
// window: their images are looked up in registers, with no gather. Each
// character's image is found at its lead byte, from the lead and the byte
// after it. Reads a byte past the 64.
CAESAR_AVX512_ONLY std::size_t rotate_block64(const char* from, char* to,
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
    const std::uint64_t rotated = letters & _mm512_cmplt_epu8_mask(lead, _mm512_set1_epi8(4));
    __m512i out = v;
    if (rotated != 0) {
        // Bits 0-1 of each byte to 6-7: a 16-bit shift, each byte's own bits kept.
        const __m512i index =
            _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(lead, 6), _mm512_set1_epi8(-64)),
                            _mm512_and_si512(_mm512_loadu_si512(from + 1), _mm512_set1_epi8(0x3F)));
        const __m512i images = look_up(window.seconds.data(), index);
        const __m512i seconds =
            _mm512_permutex2var_epi8(images, _mm512_loadu_si512(place_before.data()), images);
        out = _mm512_mask_mov_epi8(out, rotated, look_up(window.leads.data(), index));
        out = _mm512_mask_mov_epi8(out, rotated << 1U, seconds);
    }
    _mm512_storeu_si512(to, out);
    return n;
}
#endif

} // namespace

std::size_t rotate_block(const char* from, char* to, std::size_t left, const std::uint16_t* two,
                         [[maybe_unused]] bool wide, [[maybe_unused]] bool widest,
                         [[maybe_unused]] const Rotor::Window& window) noexcept
{
#ifdef CAESAR_AVX512
    if (widest && left >= 65) {
        if (const std::size_t rotated = rotate_block64(from, to, window); rotated != 0) {
            return rotated;
        }
    }
#endif
#ifdef CAESAR_AVX2
    if (wide && window.pair && left >= 33) {
        return rotate_pair_blocks(from, to, left, window);
    }
    if (wide && window.closed && left >= 33) {
        // Even when it rotates none: the block then starts with a character
        // that the other ways would not rotate either.
        return rotate_window_blocks(from, to, left, window);
    }
    if (wide && left >= 33) {
        if (const std::size_t rotated = rotate_block32(from, to, two); rotated != 0) {
            return rotated;
        }
    }
#endif
    return left >= 16 ? rotate_block16(from, to, two) : 0;
}

} // namespace caesar::kernels
