#include "shift/rotor.hpp"

#include "base/utf8.hpp"
#include "shift/rotor_kernels.hpp"

#include <algorithm>

namespace caesar {
namespace {

using kernels::other_size;
using kernels::stays;
using kernels::two_index;
using kernels::two_slot;

using utf8::decode;
using utf8::Decoded;
using utf8::encode;

// Appends the image of the character c, whose bytes are these: the
// character it moves to, or the bytes as they are.
void append_image(const std::vector<std::pair<char32_t, char32_t>>& moves, char32_t c, std::string_view bytes,
                  std::string& out)
{
    const auto at = std::lower_bound(moves.begin(), moves.end(), std::pair<char32_t, char32_t>{c, 0});
    if (at != moves.end() && at->first == c) {
        encode(at->second, out);
    } else {
        out.append(bytes);
    }
}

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
// The window's moves and moving rows, from its images, when every image
// is in the window too.
void add_moves(Rotor::Window& window)
{
    for (unsigned i = 0; i < 256; ++i) {
        const unsigned image_lead = window.leads[i] - window.first;
        if (image_lead >= 4) {
            return;
        }
        window.moves[i] = static_cast<std::uint8_t>((image_lead << 6U | (window.seconds[i] & 0x3FU)) ^ i);
    }
    window.closed = true;
    for (unsigned i = 0; i < 256; ++i) {
        if (window.moves[i] != 0 &&
            (window.moving_rows == 0 || window.rows[window.moving_rows - 1] != i >> 4U)) {
            window.rows[window.moving_rows++] = static_cast<std::uint8_t>(i >> 4U);
        }
    }
}

// The window's steps, when it is closed and of an aligned pair of leads:
// no character that changes is of a lead past first + 1, nor its image.
void add_steps(Rotor::Window& window)
{
    const auto far = [](std::uint8_t move) { return (move & 0x80U) != 0; };
    if (!window.closed || window.first % 2 != 0 ||
        std::any_of(window.moves.begin(), window.moves.end(), far) ||
        std::any_of(window.moves.begin() + 128, window.moves.end(), [](std::uint8_t m) { return m != 0; })) {
        return;
    }
    window.pair = true;
    for (std::size_t r = 0; r < 8; ++r) {
        std::array<std::uint8_t, 16>& step = window.steps[window.step_count];
        for (std::size_t k = 0; k < 16; ++k) {
            step[k] = static_cast<std::uint8_t>(window.moves[16 * r + k] ^ window.moves[16 * r + 16 + k]);
        }
        if (std::any_of(step.begin(), step.end(), [](std::uint8_t x) { return x != 0; })) {
            window.step_rows[window.step_count++] = static_cast<std::uint8_t>(r);
        }
    }
}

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
    }
    add_moves(out);
    add_steps(out);
    return out;
}
#endif

} // namespace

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

// Rotates bytes by up to N runs at once, each branch-free on 8-bit values,
// as the letters' own shift is: one pass over the bytes however many runs
// there are (the letters and the digits are three). The runs are
// disjoint, so at most one of them moves a byte.
template <std::size_t N, typename Run>
CAESAR_WIDE_VECTORS void rotate_runs(std::span<char> bytes, std::span<const Run> runs) noexcept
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
        rotate_runs<1>(bytes, runs);
        return;
    }
    for (std::size_t i = 0; i < runs.size(); i += 3) {
        rotate_runs<3>(bytes, runs.subspan(i, std::min<std::size_t>(3, runs.size() - i)));
    }
}

// Rotates characters of one byte, and of two, whose images are as long,
// from in to the same places of to, which may be in's own; stops at the
// first other character. Returns how many bytes it rotated.
std::size_t Rotor::rotate_short(std::string_view in, char* to) const noexcept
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
            if (const std::size_t rotated =
                    kernels::rotate_block(from + i, to + i, size - i, two, wide_, widest_, window_);
                rotated != 0) {
                i += rotated;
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
std::size_t Rotor::rotate_one(std::string_view in, std::string& out)
{
    const auto b = static_cast<unsigned char>(in[0]);
    if (b < 0x80) {
        if (widens_[b]) {
            append_image(moves_, b, in.substr(0, 1), out);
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
    append_image(moves_, d.c, in.substr(0, d.size), out);
    return d.size;
}

void Rotor::apply(std::string_view in, std::string& out)
{
    in = complete_held(in, out);
    // Most characters keep their length: out is made as long as in at
    // first, rotated into in place, and lengthened only for one that grows.
    std::size_t o = out.size();
    out.resize(o + in.size());
    std::string one;
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t same = rotate_short(in.substr(i), out.data() + o);
        i += same;
        o += same;
        if (i == in.size()) {
            break;
        }
        one.clear();
        const std::size_t took = rotate_one(in.substr(i), one);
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

Rotor::InPlace Rotor::apply_in_place(std::span<char> bytes)
{
    if (!held_.empty()) {
        return {};
    }
    const std::string_view in(bytes.data(), bytes.size());
    const std::size_t rotated = rotate_short(in, bytes.data());
    const std::string_view rest = in.substr(rotated);
    if (!rest.empty() && decode(rest).incomplete) {
        held_ = rest;
        return {rotated, true};
    }
    return {rotated, false};
}

// The held start of a character, with the first bytes of in: a whole
// character to rotate, or bytes that are no UTF-8 to pass as they are (the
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
        append_image(moves_, d.c, std::string_view(held_).substr(0, d.size), out);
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