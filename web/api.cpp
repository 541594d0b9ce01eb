// The page's way in to the program's own shift and guess, compiled to
// WebAssembly: plain functions over buffers in the module's memory, which
// the page's script fills and reads. Nothing here throws or touches an
// operating system.
#include "cha.hpp"
#include "guess.hpp"
#include "languages.hpp"
#include "shift_number.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The last ranking, for the page to read: per line the shift, the chance,
// and the language's index in model::all. Only the page reads them.
struct Line {
    std::int32_t shift;
    std::int32_t language;
    double chance; // cppcheck-suppress unusedStructMember
};
std::array<Line, 26> ranking{};

} // namespace

extern "C" {

// A page has no files. The C library's writes are reached only by the
// message that comes before an abort; these stand in for the system calls
// they would import, so that the module imports nothing. Each says that
// there is no such file (8, EBADF).
std::int32_t __imported_wasi_snapshot_preview1_fd_write(std::int32_t, std::int32_t, std::int32_t,
                                                        std::int32_t)
{
    return 8;
}
std::int32_t __imported_wasi_snapshot_preview1_fd_close(std::int32_t)
{
    return 8;
}
std::int32_t __imported_wasi_snapshot_preview1_fd_seek(std::int32_t, std::int64_t, std::int32_t, std::int32_t)
{
    return 8;
}

// Memory for the page's buffers.
[[clang::export_name("caesar_alloc")]] char* caesar_alloc(std::size_t size)
{
    return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}

[[clang::export_name("caesar_free")]] void caesar_free(char* p)
{
    std::free(p);
}

// The rotation, 0 to 25, of a shift as typed (a sign and any number of
// digits), or -1 if it is none.
[[clang::export_name("caesar_parse_shift")]] int caesar_parse_shift(const char* text, std::size_t size)
{
    const std::optional<int> r = caesar::parse_shift({text, size});
    return r ? *r : -1;
}

// Moves every ASCII letter of text by the rotation r (0 to 25), in place.
[[clang::export_name("caesar_shift")]] void caesar_shift(char* text, std::size_t size, int r)
{
    caesar::shift_word({text, size}, r);
}

// Ranks the 26 shifts of the text as caesar --guess --rank does, from the
// same sample; caesar_ranking() then points at the 26 lines, best first.
[[clang::export_name("caesar_rank")]] void caesar_rank(const char* text, std::size_t size)
{
    std::string sample;
    // Read as the command line reads a file, so that the sample is the same.
    std::string block(caesar::block_size, '\0');
    std::size_t at = 0;
    const auto read = [&](char* buf, std::size_t n) {
        const std::size_t got = std::min(n, size - at);
        std::copy_n(text + at, got, buf);
        at += got;
        return got;
    };
    caesar::read_sample(
        block, sample, read, [](const char*, std::size_t) {}, caesar::Moved(caesar::every_cipher().first(1)));
    const auto ranked = caesar::rank_shifts(sample);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const auto* const found =
            std::find(caesar::model::all.begin(), caesar::model::all.end(), ranked[i].language);
        ranking[i] = {ranked[i].shift, static_cast<std::int32_t>(found - caesar::model::all.begin()),
                      ranked[i].chance};
    }
}

// Below this chance a guess is called uncertain.
[[clang::export_name("caesar_sure_chance")]] double caesar_sure_chance()
{
    return caesar::sure_chance;
}

[[clang::export_name("caesar_ranking")]] const Line* caesar_ranking()
{
    return ranking.data();
}

// The two-letter code of language i of model::all.
[[clang::export_name("caesar_language")]] const char* caesar_language(int i)
{
    return caesar::model::all[static_cast<std::size_t>(i)]->code.data();
}

[[clang::export_name("caesar_languages")]] int caesar_languages()
{
    return static_cast<int>(caesar::model::all.size());
}

// The count of each letter a to z, either case, in the text, into counts.
[[clang::export_name("caesar_count_letters")]] void caesar_count_letters(const char* text, std::size_t size,
                                                                         std::uint32_t* counts)
{
    std::fill_n(counts, 26, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char index = caesar::letter_index(static_cast<unsigned char>(text[i]));
        if (index < 26) {
            ++counts[index];
        }
    }
}

// How often each letter a to z comes in language i, as shares of 1, from
// its tables.
[[clang::export_name("caesar_letter_shares")]] void caesar_letter_shares(int i, double* shares)
{
    const caesar::model::Language& l = *caesar::model::all[static_cast<std::size_t>(i)];
    const std::size_t slot = caesar::model::slot_of(l.tag);
    double sum = 0;
    for (std::size_t c = 0; c < 26; ++c) {
        const unsigned cost = caesar::model::letter_unigram[c * caesar::model::slots + slot];
        shares[c] = std::exp(-static_cast<double>(cost) / caesar::model::cost_unit);
        sum += shares[c];
    }
    for (std::size_t c = 0; c < 26; ++c) {
        shares[c] /= sum;
    }
}

} // extern "C"
