// The page's way in to the program's own shift and guess, compiled to
// WebAssembly: plain functions over buffers in the module's memory, which
// the page's script fills and reads. Nothing here throws or touches an
// operating system.
#include "base/utf8.hpp"
#include "caesar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The alphabets chosen: none for the letters, as with no -a, when the
// guess tries every alphabet it knows.
std::vector<caesar::Alphabet> chosen;
std::vector<caesar::Cipher> guessed( // what the guess tries; empty if it cannot
    caesar::every_cipher().begin(), caesar::every_cipher().end());
std::string problem; // what is wrong with the SETs given, in the command line's words

// The shift under way, a piece at a time; the last piece, and what it
// became.
std::optional<caesar::Shifter> shifter;
std::string piece;
std::string_view turned;

// The last ranking, for the page to read: per line the shift, the chance,
// and the language's index in model::all. Only the page reads them.
struct Line {
    std::int32_t shift;
    std::int32_t language;
    double chance; // cppcheck-suppress unusedStructMember
};
std::vector<Line> lines;
caesar::Ranking ranked;
// The parts of the last ranking's best reading, when it is read in parts:
// per part its first byte in the text and its shift.
std::vector<std::int32_t> parts;

// The last letter chart, for the page to read.
std::vector<std::uint32_t> chart_letters;
std::vector<std::uint32_t> chart_counts;
std::vector<double> chart_shares;

// The index of a language in model::all.
std::int32_t language_index(const caesar::model::Language* language)
{
    const auto* const found = std::find(caesar::model::all.begin(), caesar::model::all.end(), language);
    return static_cast<std::int32_t>(found - caesar::model::all.begin());
}

// Whether the alphabets can turn by one shift, as the guess turns them.
bool one_size(const std::vector<caesar::Alphabet>& sets)
{
    return std::all_of(sets.begin(), sets.end(),
                       [&sets](const caesar::Alphabet& a) { return a.size() == sets.front().size(); });
}

std::vector<caesar::Alphabet> letters()
{
    return caesar::every_cipher().front().sets;
}

// The chart of a language of the letters a to z, its shares not yet of 1.
void latin_chart(const caesar::model::Language& l, std::string_view text)
{
    const std::size_t slot = caesar::model::slot_of(l.tag);
    chart_counts.assign(26, 0);
    for (std::size_t c = 0; c < 26; ++c) {
        chart_letters.push_back(static_cast<std::uint32_t>('a' + c));
        const unsigned cost = caesar::model::letter_unigram[c * caesar::model::slots + slot];
        chart_shares.push_back(std::exp(-static_cast<double>(cost) / caesar::model::cost_unit));
    }
    for (const char c : text) {
        const unsigned char index = caesar::letter_index(static_cast<unsigned char>(c));
        if (index < 26) {
            ++chart_counts[index];
        }
    }
}

// How often each symbol of a script comes, by its tables: they hold no
// count of single letters, so these are those of its trigrams' chain in
// the long run, found by walking it.
std::vector<double> symbol_shares(const caesar::model::Script& script)
{
    const std::size_t n = script.symbols();
    std::vector<double> next(n * n * n);
    for (std::size_t ab = 0; ab < n * n; ++ab) {
        const auto row = std::span(next).subspan(ab * n, n);
        std::transform(script.trigram.begin() + static_cast<std::ptrdiff_t>(ab * n),
                       script.trigram.begin() + static_cast<std::ptrdiff_t>(ab * n + n), row.begin(),
                       [](std::uint8_t cost) {
                           return std::exp(-static_cast<double>(cost) / caesar::model::cost_unit);
                       });
        const double sum = std::accumulate(row.begin(), row.end(), 0.0);
        std::transform(row.begin(), row.end(), row.begin(), [sum](double p) { return p / sum; });
    }
    std::vector<double> pairs(n * n, 1.0 / static_cast<double>(n * n));
    std::vector<double> after(n * n);
    constexpr int steps = 64;
    for (int step = 0; step < steps; ++step) {
        std::fill(after.begin(), after.end(), 0.0);
        for (std::size_t abc = 0; abc < n * n * n; ++abc) {
            after[abc % (n * n)] += pairs[abc / n] * next[abc];
        }
        pairs.swap(after);
    }
    std::vector<double> shares(n);
    for (std::size_t ab = 0; ab < n * n; ++ab) {
        shares[ab % n] += pairs[ab];
    }
    return shares;
}

// The chart of a language of a script of its own, its shares not yet of 1.
void script_chart(const caesar::model::Language& l, std::string_view text)
{
    const caesar::model::Script& script = *l.script;
    const auto* const named =
        std::find_if(caesar::named_scripts().begin(), caesar::named_scripts().end(),
                     [&l](const caesar::NamedScript& s) { return s.language == l.code; });
    if (named == caesar::named_scripts().end()) {
        return;
    }
    // Each symbol's place on the chart.
    std::vector<int> place(script.symbols(), -1);
    for (const char32_t c : named->small) {
        const std::size_t symbol = script.symbol(c) & 0x7FU;
        if (symbol != 0 && place[symbol] < 0) {
            place[symbol] = static_cast<int>(chart_letters.size());
            chart_letters.push_back(static_cast<std::uint32_t>(c));
        }
    }
    chart_counts.assign(chart_letters.size(), 0);
    for (std::size_t at = 0; at < text.size();) {
        const caesar::utf8::Decoded d = caesar::utf8::decode(text.substr(at));
        const std::size_t symbol = d.size == 0 ? 0 : script.symbol(d.c) & 0x7FU;
        if (symbol != 0 && place[symbol] >= 0) {
            ++chart_counts[static_cast<std::size_t>(place[symbol])];
        }
        at += std::max<std::size_t>(d.size, 1);
    }
    const std::vector<double> shares = symbol_shares(script);
    chart_shares.assign(chart_letters.size(), 0.0);
    for (std::size_t symbol = 0; symbol < shares.size(); ++symbol) {
        if (place[symbol] >= 0) {
            chart_shares[static_cast<std::size_t>(place[symbol])] = shares[symbol];
        }
    }
}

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

// Chooses the alphabets: SETs as -a takes them, one per line; none for
// the letters. Returns what is wrong with them, as the command line says
// it, or an empty text; the alphabets stay as they were if something is.
[[clang::export_name("caesar_choose")]] const char* caesar_choose(const char* text, std::size_t size)
{
    std::vector<caesar::Alphabet> sets;
    std::string_view rest(text, size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view set = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        caesar::ParsedAlphabets parsed = caesar::parse_alphabets(set);
        if (!parsed.error.empty()) {
            problem = "bad alphabet '" + std::string(set) + "': " + parsed.error;
            return problem.c_str();
        }
        std::move(parsed.alphabets.begin(), parsed.alphabets.end(), std::back_inserter(sets));
    }
    if (const std::string error = caesar::overlap(sets); !error.empty()) {
        problem = "bad alphabets: " + error;
        return problem.c_str();
    }
    problem.clear();
    guessed.clear();
    if (sets.empty()) {
        guessed.assign(caesar::every_cipher().begin(), caesar::every_cipher().end());
    } else if (one_size(sets)) {
        guessed.push_back(caesar::cipher_of(sets));
    }
    chosen = std::move(sets);
    return problem.c_str();
}

// How many shifts of the alphabets chosen differ: the least common
// multiple of their sizes, as letters and digits repeat after 130.
[[clang::export_name("caesar_alphabet_size")]] int caesar_alphabet_size()
{
    constexpr std::size_t most = std::size_t{1} << 24U; // sizes of SETs with no common factor
    std::size_t size = 1;
    for (const caesar::Alphabet& a : chosen.empty() ? letters() : chosen) {
        size = std::min(most, std::lcm(size, a.size()));
    }
    return static_cast<int>(size);
}

// The rotation, 0 to n - 1, of the shift typed in an alphabet of n
// characters, or -1 if it is no shift.
[[clang::export_name("caesar_rotation")]] int caesar_rotation(const char* shift, std::size_t size, int n)
{
    const std::optional<int> r = caesar::parse_shift({shift, size}, n);
    return r ? *r : -1;
}

// Starts a shift of the alphabets chosen by the shift typed (a sign and
// any number of digits), undone if decrypt is set. Returns 0 if the text
// is no shift.
[[clang::export_name("caesar_turn_start")]] int caesar_turn_start(const char* shift, std::size_t size,
                                                                  int decrypt)
{
    shifter = caesar::Shifter::parse(chosen, {shift, size},
                                     decrypt != 0 ? caesar::Direction::decrypt : caesar::Direction::encrypt);
    return shifter ? 1 : 0;
}

// Shifts the next piece of the text; caesar_turned() then points at what
// it became (a character cut by the piece's end waits for the next), and
// caesar_turned_size() says how long that is. size 0 ends the text.
[[clang::export_name("caesar_turn")]] void caesar_turn(const char* text, std::size_t size)
{
    piece.assign(text, size);
    if (!shifter) {
        piece.clear();
        turned = piece;
    } else if (size == 0) {
        turned = shifter->finish();
    } else {
        turned = shifter->shift(piece);
    }
}

[[clang::export_name("caesar_turned")]] const char* caesar_turned()
{
    return turned.data();
}

[[clang::export_name("caesar_turned_size")]] std::size_t caesar_turned_size()
{
    return turned.size();
}

// Moves every ASCII letter of text by the rotation r (0 to 25), in place:
// the letters' own shift, which the benchmark measures.
[[clang::export_name("caesar_shift")]] void caesar_shift(char* text, std::size_t size, int r)
{
    caesar::shift_word({text, size}, r);
}

// Ranks the readings of the text as caesar --guess --rank does, from the
// same sample, under the alphabets chosen (every one the guess knows, if
// none was), in every language, or in language i of model::all alone;
// caesar_ranking() then points at the lines, best first.
[[clang::export_name("caesar_rank")]] void caesar_rank(const char* text, std::size_t size, int language)
{
    // Read as the command line reads a file, so that the sample is the same.
    std::string block(caesar::block_size, '\0');
    std::size_t at = 0;
    const auto read = [&](char* buf, std::size_t n) {
        const std::size_t got = std::min(n, size - at);
        std::copy_n(text + at, got, buf);
        at += got;
        return got;
    };
    const caesar::Languages languages =
        language < 0 ? caesar::Languages(caesar::model::all)
                     : caesar::Languages(caesar::model::all).subspan(static_cast<std::size_t>(language), 1);
    // The page decrypts the previews itself, from the text's start.
    std::string sample;
    caesar::Head head;
    std::size_t before = 0; // bytes that passed before the sample, where the parts start counting
    ranked = caesar::guess(
        block, read, [&before](const char*, std::size_t n) { before += n; }, guessed, languages, sample,
        head);
    lines.resize(ranked.shifts.size());
    std::transform(ranked.shifts.begin(), ranked.shifts.end(), lines.begin(), [](const caesar::Candidate& c) {
        return Line{c.shift, language_index(c.language), c.chance};
    });
    parts.clear();
    for (std::size_t i = 0; ranked.in_parts() && i < ranked.split.parts.size(); ++i) {
        const caesar::Part& part = ranked.split.parts[i];
        parts.push_back(static_cast<std::int32_t>(i == 0 ? 0 : before + part.from));
        parts.push_back(part.shift);
    }
}

// How many parts the best reading of the text ranked last has: 0 unless
// it is read in parts. caesar_parts() then points at them, each its first
// byte and its shift; the last runs to the text's end.
[[clang::export_name("caesar_parts_size")]] int caesar_parts_size()
{
    return static_cast<int>(parts.size() / 2);
}

[[clang::export_name("caesar_parts")]] const std::int32_t* caesar_parts()
{
    return parts.data();
}

// The chance of the reading in parts, and its language's index in model::all.
[[clang::export_name("caesar_parts_chance")]] double caesar_parts_chance()
{
    return ranked.split.candidate.chance;
}

[[clang::export_name("caesar_parts_language")]] int caesar_parts_language()
{
    return language_index(ranked.split.candidate.language);
}

[[clang::export_name("caesar_ranking")]] const Line* caesar_ranking()
{
    return lines.data();
}

[[clang::export_name("caesar_ranking_size")]] int caesar_ranking_size()
{
    return static_cast<int>(lines.size());
}

// The chance that the text ranked is in no language.
[[clang::export_name("caesar_ranking_none")]] double caesar_ranking_none()
{
    return ranked.none;
}

// How many characters of the text ranked the first alphabet moves: the
// letters, or the SET's.
[[clang::export_name("caesar_ranking_letters")]] int caesar_ranking_letters()
{
    return static_cast<int>(std::min<std::size_t>(ranked.letters, 1U << 30U));
}

// The alphabet of the ranking's shifts, as -a names it: empty for the
// letters, or for the SET chosen; else '[:graph:]', '[:ru:]', ...
// (each name is a literal, so it ends in a NUL)
[[clang::export_name("caesar_ranking_alphabet")]] const char* caesar_ranking_alphabet()
{
    return guessed.size() > 1 ? guessed[ranked.cipher].name.data() : "";
}

// Below this chance a guess is called uncertain.
[[clang::export_name("caesar_sure_chance")]] double caesar_sure_chance()
{
    return caesar::sure_chance;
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

// The name of language i of model::all, in English.
[[clang::export_name("caesar_language_name")]] const char* caesar_language_name(int i)
{
    static std::string name;
    name = caesar::model::all[static_cast<std::size_t>(i)]->name;
    return name.c_str();
}

// The letter chart of a text in language i of model::all: the small
// letters of the language's alphabet (a to z, or its script's), how often
// each comes in the text, either case, and how often in the language, as
// shares of 1, from its tables. Returns how many letters there are;
// caesar_chart_letters() and the others then point at them.
[[clang::export_name("caesar_chart")]] int caesar_chart(int i, const char* text, std::size_t size)
{
    const caesar::model::Language& l = *caesar::model::all[static_cast<std::size_t>(i)];
    chart_letters.clear();
    chart_counts.clear();
    chart_shares.clear();
    if (l.script == nullptr) {
        latin_chart(l, {text, size});
    } else {
        script_chart(l, {text, size});
    }
    const double sum = std::accumulate(chart_shares.begin(), chart_shares.end(), 0.0);
    std::transform(chart_shares.begin(), chart_shares.end(), chart_shares.begin(),
                   [sum](double share) { return sum > 0 ? share / sum : 0; });
    return static_cast<int>(chart_letters.size());
}

[[clang::export_name("caesar_chart_letters")]] const std::uint32_t* caesar_chart_letters()
{
    return chart_letters.data();
}

[[clang::export_name("caesar_chart_counts")]] const std::uint32_t* caesar_chart_counts()
{
    return chart_counts.data();
}

[[clang::export_name("caesar_chart_shares")]] const double* caesar_chart_shares()
{
    return chart_shares.data();
}

} // extern "C"
