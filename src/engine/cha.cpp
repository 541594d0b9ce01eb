/*
 * Rotates the letters a-z and A-Z of a buffer in place by one shift and leaves other bytes as they
 * were. shift_word runs the vector loops from the widest blocks to the narrowest, each starting
 * where the last one stopped, and ends with a byte-by-byte pass. Each loop returns how many bytes
 * it turned, always whole blocks, so the returns must be added up or some letters would be turned
 * twice.
 */
#include "cha.hpp"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace caesar {
namespace {

// Takes the tail shorter than a vector block, or the whole buffer where there is no vector loop.
void shift_bytes(char* p, std::size_t n, unsigned char r) noexcept
{
    std::transform(p, p + n, p,
                   [r](char x) { return static_cast<char>(rotate(static_cast<unsigned char>(x), r)); });
}

// The vector loops below compute what rotate() does in eight operations a
// block, fewer than the compiler finds on its own. A byte's letter index
// is kept offset by -128, so that signed comparisons, which the vectors
// have, tell the letters (-128 to -103) and those that wrap past 'z' (the
// last r of them) apart. A letter's step is r, less 26 where it wraps;
// any other byte's is 0.
#if defined(__SSE2__)
std::size_t shift_narrow(char* p, std::size_t n, unsigned char r) noexcept
{
    const __m128i fold = _mm_set1_epi8(0x20);
    // Adding 31 takes 'a' (97) to 128, which as a signed byte is -128, and 'z' to -103. '@' and
    // '[', the neighbours of the capitals, fold to 96 and 123 and land on 127 and -102, just
    // outside the letters.
    const __m128i bias = _mm_set1_epi8(128 - 'a');
    const __m128i end = _mm_set1_epi8(-128 + 26);
    // With r = 3 this is -106, so only x, y and z (-105 to -103) compare greater. r must be 0 to
    // 25: at 26 the value would leave the signed byte's range and nothing would wrap.
    const __m128i wrap = _mm_set1_epi8(static_cast<char>(-128 + 26 - r - 1));
    const __m128i by = _mm_set1_epi8(static_cast<char>(r));
    const __m128i turn = _mm_set1_epi8(26);
    std::size_t done = 0;
    for (; n - done >= 16; done += 16) {
        auto* at = reinterpret_cast<__m128i*>(p + done);
        const __m128i c = _mm_loadu_si128(at);
        const __m128i index = _mm_add_epi8(_mm_or_si128(c, fold), bias);
        const __m128i letter = _mm_cmplt_epi8(index, end);
        const __m128i wraps = _mm_and_si128(_mm_cmpgt_epi8(index, wrap), turn);
        // The step is added to the original byte, not the folded one, which keeps the case: for r
        // = 3, 'Y' (89) gets 3 - 26 and becomes 'B' (66).
        _mm_storeu_si128(at, _mm_add_epi8(c, _mm_and_si128(letter, _mm_sub_epi8(by, wraps))));
    }
    return done;
}
#elif defined(__wasm_simd128__)
// The same steps as the SSE2 loop, so a change to the arithmetic of one belongs in the other too.
std::size_t shift_narrow(char* p, std::size_t n, unsigned char r) noexcept
{
    const v128_t fold = wasm_i8x16_splat(0x20);
    const v128_t bias = wasm_i8x16_splat(128 - 'a');
    const v128_t end = wasm_i8x16_splat(-128 + 26);
    const v128_t wrap = wasm_i8x16_splat(static_cast<std::int8_t>(-128 + 26 - r - 1));
    const v128_t by = wasm_i8x16_splat(static_cast<std::int8_t>(r));
    const v128_t turn = wasm_i8x16_splat(26);
    std::size_t done = 0;
    for (; n - done >= 16; done += 16) {
        char* at = p + done;
        const v128_t c = wasm_v128_load(at);
        const v128_t index = wasm_i8x16_add(wasm_v128_or(c, fold), bias);
        const v128_t letter = wasm_i8x16_lt(index, end);
        const v128_t wraps = wasm_v128_and(wasm_i8x16_gt(index, wrap), turn);
        wasm_v128_store(at, wasm_i8x16_add(c, wasm_v128_and(letter, wasm_i8x16_sub(by, wraps))));
    }
    return done;
}
#else
std::size_t shift_narrow(char*, std::size_t, unsigned char) noexcept
{
    // Nothing done: shift_bytes then takes everything.
    return 0;
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
// Compiled for AVX2 whatever the rest of the build targets, so it may be called only once has_avx2
// has been checked.
[[gnu::target("avx2")]] std::size_t shift_wide(char* p, std::size_t n, unsigned char r) noexcept
{
    const __m256i fold = _mm256_set1_epi8(0x20);
    const __m256i bias = _mm256_set1_epi8(128 - 'a');
    const __m256i end = _mm256_set1_epi8(-128 + 26);
    const __m256i wrap = _mm256_set1_epi8(static_cast<char>(-128 + 26 - r - 1));
    const __m256i by = _mm256_set1_epi8(static_cast<char>(r));
    const __m256i turn = _mm256_set1_epi8(26);
    std::size_t done = 0;
    for (; n - done >= 32; done += 32) {
        auto* at = reinterpret_cast<__m256i*>(p + done);
        const __m256i c = _mm256_loadu_si256(at);
        const __m256i index = _mm256_add_epi8(_mm256_or_si256(c, fold), bias);
        // AVX2 has no less-than for bytes, hence the swapped operands.
        const __m256i letter = _mm256_cmpgt_epi8(end, index);
        const __m256i wraps = _mm256_and_si256(_mm256_cmpgt_epi8(index, wrap), turn);
        _mm256_storeu_si256(at, _mm256_add_epi8(c, _mm256_and_si256(letter, _mm256_sub_epi8(by, wraps))));
    }
    return done;
}

[[gnu::target("avx512bw")]] std::size_t shift_widest(char* p, std::size_t n, unsigned char r) noexcept
{
    const __m512i fold = _mm512_set1_epi8(0x20);
    const __m512i bias = _mm512_set1_epi8(128 - 'a');
    const __m512i end = _mm512_set1_epi8(-128 + 26);
    const __m512i wrap = _mm512_set1_epi8(static_cast<char>(-128 + 26 - r - 1));
    const __m512i by = _mm512_set1_epi8(static_cast<char>(r));
    const __m512i turn = _mm512_set1_epi8(26);
    std::size_t done = 0;
    for (; n - done >= 64; done += 64) {
        char* at = p + done;
        const __m512i c = _mm512_loadu_si512(at);
        const __m512i index = _mm512_add_epi8(_mm512_or_si512(c, fold), bias);
        // Masks stand in for the AND of the narrower loops: the step is r, or r - 26 where the
        // index wraps, and the next line adds it to letters only.
        const __m512i step = _mm512_mask_sub_epi8(by, _mm512_cmpgt_epi8_mask(index, wrap), by, turn);
        _mm512_storeu_si512(at, _mm512_mask_add_epi8(c, _mm512_cmpgt_epi8_mask(end, index), c, step));
    }
    return done;
}

// Chosen once: every x86-64 has SSE2, not every one AVX2 or AVX-512.
const bool has_avx2 = __builtin_cpu_supports("avx2");
const bool has_avx512 = __builtin_cpu_supports("avx512bw");
#endif

} // namespace

// r must already be reduced to 0 to 25, as the cast would turn -3 into 253. An empty span passes
// through untouched.
void shift_word(std::span<char> word, int r) noexcept
{
    const auto by = static_cast<unsigned char>(r);
    char* p = word.data();
    std::size_t n = word.size();
    std::size_t done = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    if (has_avx512) {
        done = shift_widest(p, n, by);
    }
    // Not an else: after the 64-byte blocks, up to 63 bytes remain. Of 150 bytes, the AVX-512 loop
    // takes 128, this one none of the 22 left, the 16-byte loop 16 and shift_bytes the last 6.
    if (has_avx2) {
        done += shift_wide(p + done, n - done, by);
    }
#endif
    done += shift_narrow(p + done, n - done, by);
    shift_bytes(p + done, n - done, by);
}

} // namespace caesar
