#include "shift/cha.hpp"

#include <algorithm>
#include <cstring>

namespace caesar {
namespace {

void shift_bytes(char* p, std::size_t n, unsigned char r) noexcept
{
    std::transform(p, p + n, p,
                   [r](char x) { return static_cast<char>(rotate(static_cast<unsigned char>(x), r)); });
}

#if defined(__SSE2__) || defined(__wasm_simd128__)
// Sixteen, thirty-two and sixty-four bytes, as one vector each: unsigned,
// which wrap as bytes do, and the same bits read as signed, to compare.
// (Those of 32 and 64 are used only where the processor has them.)
template <std::size_t N> struct Vector;
template <> struct Vector<16> {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using Signed = signed char __attribute__((vector_size(16)));
};
template <> struct Vector<32> {
    using Bytes = unsigned char __attribute__((vector_size(32)));
    using Signed = signed char __attribute__((vector_size(32)));
};
template <> struct Vector<64> {
    using Bytes = unsigned char __attribute__((vector_size(64)));
    using Signed = signed char __attribute__((vector_size(64)));
};

// N bytes at a time, in the vectors that GCC and clang make of the
// processor's (SSE2, AVX2, AVX-512, WebAssembly's): what rotate() does,
// in eight operations a block, fewer than the compilers find on their
// own. A byte's letter index is kept offset by -128, so that signed
// comparisons, which every such processor has, tell the letters (-128 to
// -103) and those that wrap past 'z' (the last r of them) apart. A
// letter's step is r, less 26 where it wraps; any other byte's is 0.
// Inlined into each caller, so that it is made for the caller's processor.
template <std::size_t N>
[[gnu::always_inline]] inline std::size_t shift_blocks(char* p, std::size_t n, unsigned char r) noexcept
{
    using Bytes = typename Vector<N>::Bytes;
    using Signed = typename Vector<N>::Signed;
    const Signed by = Signed{} + static_cast<signed char>(r);
    const Signed wrap = Signed{} + static_cast<signed char>(-128 + 26 - r - 1);
    std::size_t done = 0;
    for (; n - done >= N; done += N) {
        Bytes c;
        std::memcpy(&c, p + done, N);
        const auto index = reinterpret_cast<Signed>((c | 0x20) + (128 - 'a'));
        const Signed step = (index < -128 + 26) & (by - ((index > wrap) & 26));
        c += reinterpret_cast<Bytes>(step);
        std::memcpy(p + done, &c, N);
    }
    return done;
}

std::size_t shift_narrow(char* p, std::size_t n, unsigned char r) noexcept
{
    return shift_blocks<16>(p, n, r);
}
#else
std::size_t shift_narrow(char*, std::size_t, unsigned char) noexcept
{
    return 0;
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
[[gnu::target("avx2")]] std::size_t shift_wide(char* p, std::size_t n, unsigned char r) noexcept
{
    return shift_blocks<32>(p, n, r);
}

[[gnu::target("avx512bw")]] std::size_t shift_widest(char* p, std::size_t n, unsigned char r) noexcept
{
    return shift_blocks<64>(p, n, r);
}

// Chosen once: every x86-64 has SSE2, not every one AVX2 or AVX-512.
const bool has_avx2 = __builtin_cpu_supports("avx2");
const bool has_avx512 = __builtin_cpu_supports("avx512bw");
#endif

} // namespace

void shift_word(std::span<char> word, int r) noexcept
{
    shift_word(word, r, 64);
}

void shift_word(std::span<char> word, int r, std::size_t widest) noexcept
{
    const auto by = static_cast<unsigned char>(r);
    char* p = word.data();
    std::size_t n = word.size();
    std::size_t done = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    if (has_avx512 && widest >= 64) {
        done = shift_widest(p, n, by);
    }
    if (has_avx2 && widest >= 32) {
        done += shift_wide(p + done, n - done, by);
    }
#endif
    if (widest >= 16) {
        done += shift_narrow(p + done, n - done, by);
    }
    shift_bytes(p + done, n - done, by);
}

} // namespace caesar
