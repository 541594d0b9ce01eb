#include "guess/parts.hpp"

#include "base/sizes.hpp"
#include "guess/scoring.hpp"
#include "guess/symbols.hpp"
#include "shift/cha.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <span>
#include <string>

namespace caesar::detail {
namespace {

// One text in this many is partly shifted, its change of shift at any of
// its cuts alike: a text of one shift is far the most common.
constexpr double partly_shifted = 0.01;
// Of flags shifted, those whose wrapper is left as written, the inside
// alone shifted: tools shift the whole text, so most are shifted whole.
// A wrapper that reads as a word or a name plain (picoCTF) and not shifted
// wins by its letters; of an acronym (HTB, CTF), whose letters read as
// random under any shift, this is the chance shown, and the whole flag's
// reading stays the answer, as it was.
constexpr double wrapper_plain = 0.05;
// Of partly shifted texts, those with no part as written, each part
// under a key of its own: most leave the rest plain.
constexpr double all_shifted = 0.01;
// Of flags' names, those that name the contest as one: CTF, picoCTF,
// DUCTF, or the tag of one of the two great platforms of exercises, Hack
// The Box and TryHackMe, whose acronyms do not say ctf. Such a name as
// written, against letters at random, is as likely as not; so is its
// shift under which it reads so, which tells a wrapper left as written
// from one shifted with the rest (HTB and UGO are both acronyms, but only
// one is a platform's).
constexpr double contest_named = 0.5;
constexpr std::array<std::string_view, 2> platform_tags = {"htb", "thm"};
constexpr int letter_shifts = 26;
// Beyond this many pieces, the text is cut no more: each costs a score
// under every shift.
constexpr std::size_t most_pieces = 64;

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_word_char(char c)
{
    return is_letter(c) || (c >= '0' && c <= '9') || c == '_';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ln of how much likelier a flag's name is, decrypted with shift, as the
// name of a contest than as letters at random: 0 if it names none.
double contest_gain(std::string_view name, int shift)
{
    std::string read(name);
    shift_word(read, rotation_undoing(shift, letter_shifts));
    std::transform(read.begin(), read.end(), read.begin(), lower);
    if (std::find(platform_tags.begin(), platform_tags.end(), read) != platform_tags.end()) {
        return std::log(contest_named) + static_cast<double>(read.size()) * std::log(26.0) -
               std::log(static_cast<double>(platform_tags.size()));
    }
    if (read.find("ctf") == std::string::npos) {
        return 0;
    }
    const auto places = static_cast<double>(read.size() - 2);
    return std::log(contest_named) + 3 * std::log(26.0) - std::log(places);
}

// Whether a piece may start at i: after a word's brace, a colon or dash
// between spaces, a sentence's end or a line end.
bool cut_at(std::string_view text, std::size_t i)
{
    const char before = text[i - 1];
    if (before == '\n') {
        return true;
    }
    if (before == '{') {
        return i >= 2 && is_letter(text[i - 2]);
    }
    if (before != ' ' || i < 2) {
        return false;
    }
    const char mark = text[i - 2];
    if (mark == ':' || mark == '.' || mark == '!' || mark == '?') {
        return true;
    }
    return mark == '-' && i >= 3 && text[i - 3] == ' ';
}

} // namespace

std::vector<std::size_t> cuts_of(std::string_view text)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < text.size() && out.size() + 1 < most_pieces; ++i) {
        if (cut_at(text, i)) {
            out.push_back(i);
        }
    }
    return out;
}

namespace {

// Whether a piece holds letters enough to tell its shift: so many in words
// of two or more. Single letters (x, 1, x-1) and a word cut short at a
// snippet's end read better under some other shift by chance alone.
constexpr std::size_t telling_letters = 6;

bool tells_shift(std::string_view piece)
{
    std::size_t letters = 0;
    std::size_t run = 0;
    for (const char c : piece) {
        if (is_letter(c)) {
            ++run;
            continue;
        }
        letters += run >= 2 ? run : 0;
        run = 0;
    }
    letters += run >= 2 ? run : 0;
    return letters >= telling_letters;
}

// Whether the text starts with a label, one word before ': ' (Hint:,
// Clue:), which puzzles leave as written before what they shift: long
// enough to be a word, it tells its shift as a piece of six letters does.
constexpr std::size_t label_letters = 4;

bool starts_with_label(std::string_view text, std::span<const std::size_t> cuts)
{
    if (cuts.empty() || cuts.front() < label_letters + 2 || text[cuts.front() - 2] != ':') {
        return false;
    }
    const std::string_view label = text.substr(0, cuts.front() - 2);
    return std::count_if(label.begin(), label.end(), is_letter) >=
               static_cast<std::ptrdiff_t>(label_letters) &&
           std::all_of(label.begin(), label.end(), is_word_char);
}

} // namespace

std::vector<std::size_t> telling_cuts(std::string_view text)
{
    const std::vector<std::size_t> cuts = cuts_of(text);
    const bool first_apart = starts_with_wrapper(text, cuts) || starts_with_label(text, cuts);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const std::size_t to = i + 1 < cuts.size() ? cuts[i + 1] : text.size();
        if ((first_apart && i == 0) || tells_shift(text.substr(cuts[i], to - cuts[i]))) {
            out.push_back(cuts[i]);
        }
    }
    if (!out.empty() && !first_apart && !tells_shift(text.substr(0, out.front()))) {
        out.erase(out.begin());
    }
    return out;
}

bool starts_with_wrapper(std::string_view text, std::span<const std::size_t> cuts)
{
    if (cuts.empty() || text[cuts.front() - 1] != '{') {
        return false;
    }
    const std::string_view wrapper = text.substr(0, cuts.front() - 1);
    return std::all_of(wrapper.begin(), wrapper.end(), is_word_char);
}

namespace {

constexpr double never = -std::numeric_limits<double>::infinity();

// Piece p of a text cut at cuts.
std::string_view piece_of(std::string_view text, std::span<const std::size_t> cuts, std::size_t p)
{
    const std::size_t from = p == 0 ? 0 : cuts[p - 1];
    const std::size_t to = p == cuts.size() ? text.size() : cuts[p];
    return text.substr(from, to - from);
}

// Each piece's score under each shift, in each slot's language.
using PieceScores = std::vector<std::array<Each<double>, letter_shifts>>;
PieceScores piece_scores(std::string_view text, std::span<const std::size_t> cuts, const Borrowing& borrowed)
{
    PieceScores score(cuts.size() + 1);
    Symbols as_read;
    Symbols shifted;
    for (std::size_t p = 0; p < score.size(); ++p) {
        read_symbols(piece_of(text, cuts, p), as_read);
        for (int s = 0; s < letter_shifts; ++s) {
            shift_symbols(as_read, s, shifted);
            score[p][static_cast<std::size_t>(s)] = scores_of(shifted, borrowed);
        }
    }
    return score;
}

// ln of the prior of the shift moving, or not, from one piece to the
// next, against none: a change at any cut alike, but the wrapper's cut
// from shift 0, which has its own.
class Moves {
public:
    Moves(std::string_view text, std::span<const std::size_t> cuts)
        : change_(std::log(partly_shifted / static_cast<double>(cuts.size()) / (letter_shifts - 1))),
          stay_(std::log(1 - partly_shifted / static_cast<double>(cuts.size()))),
          wrapper_(starts_with_wrapper(text, cuts))
    {
        // A wrapper is left as written or shifted with the inside, no other
        // way; as written, its name is weighed against the name that the
        // inside's shift would make of it.
        if (wrapper_) {
            const std::string_view name = text.substr(0, cuts.front() - 1);
            for (int s = 0; s < letter_shifts; ++s) {
                unwrap_[static_cast<std::size_t>(s)] = std::log(wrapper_plain / (1 - wrapper_plain)) +
                                                       contest_gain(name, 0) - contest_gain(name, s);
            }
        }
    }
    [[nodiscard]] bool wrapper() const { return wrapper_; }
    // Into piece p, from shift from to shift to.
    [[nodiscard]] double operator()(std::size_t p, std::size_t from, std::size_t to) const
    {
        if (from == to) {
            return stay_;
        }
        if (p == 1 && wrapper_) {
            if (from != 0) {
                return never;
            }
            return unwrap_[to];
        }
        return from == 0 || to == 0 ? change_ : change_ + std::log(all_shifted);
    }

private:
    double change_;
    double stay_;
    bool wrapper_;
    std::array<double, letter_shifts> unwrap_{};
};

// The best shift of each piece in the language of a slot, by a dynamic
// programme over the pieces.
std::vector<int> best_path(const PieceScores& score, std::size_t slot, const Moves& moved_by)
{
    const std::size_t pieces = score.size();
    std::vector<std::array<int, letter_shifts>> back(pieces);
    std::array<double, letter_shifts> v{};
    for (std::size_t s = 0; s < letter_shifts; ++s) {
        v[s] = score[0][s][slot];
    }
    for (std::size_t p = 1; p < pieces; ++p) {
        std::array<double, letter_shifts> next{};
        for (std::size_t s = 0; s < letter_shifts; ++s) {
            double best = never;
            int from = 0;
            for (std::size_t t = 0; t < letter_shifts; ++t) {
                const double moved = moved_by(p, t, s);
                if (v[t] + moved > best) {
                    best = v[t] + moved;
                    from = static_cast<int>(t);
                }
            }
            next[s] = best + score[p][s][slot];
            back[p][s] = from;
        }
        v = next;
    }
    const auto last = static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
    std::vector<int> path(pieces);
    path[pieces - 1] = static_cast<int>(last);
    for (std::size_t p = pieces - 1; p > 0; --p) {
        path[p - 1] = back[p][static_cast<std::size_t>(path[p])];
    }
    return path;
}

// The text decrypted part by part along a path into decrypted; returns ln
// of the path's prior.
double decrypt_path(std::string_view text, std::span<const std::size_t> cuts, std::span<const int> path,
                    const Moves& moved_by, std::string& decrypted)
{
    double prior = 0;
    decrypted.clear();
    for (std::size_t p = 0; p < path.size(); ++p) {
        if (p != 0) {
            prior += moved_by(p, static_cast<std::size_t>(path[p - 1]), static_cast<std::size_t>(path[p]));
        }
        std::string piece(piece_of(text, cuts, p));
        shift_word(piece, rotation_undoing(path[p], letter_shifts));
        decrypted += piece;
    }
    return prior;
}

// A reading's weight on the single readings' scale, over the letters'
// languages, and the language in which it reads best.
struct LanguageWeight {
    double weight = 0;
    const Language* language = nullptr;
};
LanguageWeight weigh_reading(const Symbols& as_read, const Each<double>& whole, double log_prior,
                             std::span<const Language* const> letters_languages, double scale,
                             const SingleReadings& single)
{
    const double shares = std::accumulate(letters_languages.begin(), letters_languages.end(), 0.0,
                                          [](double sum, const Language* l) { return sum + share(l); });
    LanguageWeight out;
    double most = 0;
    for (const Language* language : letters_languages) {
        const double read = whole[model::slot_of(language->tag)] + accents_score(*language, as_read) - scale;
        const double in_it =
            single.prior * share(language) / shares * std::exp(read + log_prior - single.top);
        out.weight += in_it;
        if (in_it > most) {
            most = in_it;
            out.language = language;
        }
    }
    return out;
}

} // namespace

PartsWeight weigh_parts(std::string_view text, Languages languages, const SingleReadings& single)
{
    PartsWeight out;
    const std::string_view start = text.substr(0, parts_bytes);
    const std::vector<std::size_t> cuts = telling_cuts(start);
    std::vector<const Language*> letters_languages;
    std::copy_if(languages.begin(), languages.end(), std::back_inserter(letters_languages),
                 [](const Language* l) { return l->script == nullptr; });
    if (cuts.empty() || letters_languages.empty()) {
        return out;
    }
    const Borrowing borrowed = borrowing();
    const PieceScores score = piece_scores(start, cuts, borrowed);
    const Moves moved_by(text, cuts);
    // The paths weighed: for each language, the best shift of each piece;
    // and for a flag, its wrapper as written and the rest under the best
    // single shift, which pieces read apart can miss (HTB{ alone is no
    // acronym among small letters).
    std::vector<std::vector<int>> paths(letters_languages.size());
    std::transform(letters_languages.begin(), letters_languages.end(), paths.begin(),
                   [&](const Language* l) { return best_path(score, model::slot_of(l->tag), moved_by); });
    if (moved_by.wrapper()) {
        std::vector<int> path(score.size(), single.best_shift);
        path.front() = 0;
        paths.push_back(std::move(path));
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    Symbols as_read;
    read_symbols(text, as_read);
    const double scale = Noise::in_words(as_read); // as the single readings are scaled
    std::string decrypted;
    for (const std::vector<int>& path : paths) {
        if (std::all_of(path.begin(), path.end(), [&path](int s) { return s == path.front(); })) {
            continue;
        }
        // Weighed as a single reading is: the text decrypted part by part
        // and read whole, as pieces read apart lose what joins them (the
        // acronym of a flag's wrapper among the small letters of its inside).
        const double log_prior = decrypt_path(text, cuts, path, moved_by, decrypted);
        read_symbols(decrypted, as_read);
        const LanguageWeight read =
            weigh_reading(as_read, scores_of(as_read, borrowed), log_prior, letters_languages, scale, single);
        if (read.weight > out.weight && read.language != nullptr) {
            out.weight = read.weight;
            out.parts.parts.clear();
            for (std::size_t p = 0; p < path.size(); ++p) {
                if (p == 0 || path[p] != path[p - 1]) {
                    out.parts.parts.push_back({p == 0 ? 0 : cuts[p - 1], path[p]});
                }
            }
            out.parts.candidate.language = read.language;
        }
    }
    return out;
}

} // namespace caesar::detail
