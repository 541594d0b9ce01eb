#include "guess/guess.hpp"

#include "alphabet/alphabet.hpp"
#include "base/utf8.hpp"
#include "guess/fast_math.hpp"
#include "guess/languages.hpp"
#include "guess/parts.hpp"
#include "guess/scoring.hpp"
#include "guess/symbols.hpp"
#include "shift/cha.hpp"
#include "shift/rotor.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace caesar {
namespace {

using detail::accents_score;
using detail::Borrowing;
using detail::borrowing;
using detail::Each;
using detail::english_of;
using detail::language_prior;
using detail::Noise;
using detail::noise_script;
using detail::plain_letter;
using detail::read_symbols;
using detail::rough_score;
using detail::RoughBound;
using detail::scores_of;
using detail::script_noise;
using detail::script_reading;
using detail::script_share;
using detail::shift_symbols;
using detail::Symbols;
using fast::exp_of;
using fast::log_sum;
using model::Language;

constexpr std::size_t most_languages = model::all.size(); // each language once

// Where each ASCII character stands in an alphabet of ASCII: its set and
// place in it, or -1; for decrypting a shift byte by byte.
struct Places {
    bool ascii = true; // every character of every set is ASCII
    std::array<std::int32_t, 128> of{};
};

Places places(const Cipher& cipher)
{
    Places out;
    out.of.fill(-1);
    for (std::size_t set = 0; set < cipher.sets.size(); ++set) {
        for (std::size_t i = 0; i < cipher.sets[set].size(); ++i) {
            const char32_t c = cipher.sets[set][i];
            if (c >= 0x80) {
                out.ascii = false;
                return out;
            }
            out.of[c] = static_cast<std::int32_t>(set << 16U | i);
        }
    }
    return out;
}

// The rotation that undoes shift in each set of cipher.
std::vector<int> undoing(const Cipher& cipher, int shift)
{
    std::vector<int> out(cipher.sets.size());
    std::transform(cipher.sets.begin(), cipher.sets.end(), out.begin(), [shift](const Alphabet& set) {
        return rotation_undoing(shift, static_cast<int>(set.size()));
    });
    return out;
}

// A shift of an alphabet of ASCII, byte by byte. Made for each shift of
// each alphabet tried: the steps back of a few sets are kept in place,
// not on the heap.
class AsciiShift {
public:
    AsciiShift(const Cipher& cipher, const Places& at, int shift) : sets_(cipher.sets), of_(at.of)
    {
        if (cipher.sets.size() > few_.size()) {
            more_ = undoing(cipher, shift);
            return;
        }
        std::transform(cipher.sets.begin(), cipher.sets.end(), few_.begin(), [shift](const Alphabet& set) {
            return rotation_undoing(shift, static_cast<int>(set.size()));
        });
    }
    unsigned char operator()(unsigned char b) const
    {
        if (b >= 0x80 || of_[b] < 0) {
            return b;
        }
        const auto place = static_cast<std::uint32_t>(of_[b]);
        const std::size_t k = place >> 16U;
        const Alphabet& set = sets_[k];
        std::size_t to = (place & 0xFFFFU) + static_cast<std::size_t>(more_.empty() ? few_[k] : more_[k]);
        to = to >= set.size() ? to - set.size() : to;
        return static_cast<unsigned char>(set[to]);
    }

private:
    std::span<const Alphabet> sets_;
    const std::array<std::int32_t, 128>& of_;
    std::array<int, 4> few_{}; // the steps back of each set, or
    std::vector<int> more_;    // of each, if more
};

void decrypt_with(const Cipher& cipher, const Places& at, int shift, std::string_view text, std::string& out)
{
    if (cipher.sets.empty()) {
        out.append(text);
        return;
    }
    if (!at.ascii) {
        Rotor rotor(cipher.sets, undoing(cipher, shift));
        rotor.apply(text, out);
        rotor.finish(out);
        return;
    }
    const std::size_t from = out.size();
    out.append(text);
    const AsciiShift rotate(cipher, at, shift);
    std::transform(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                   out.begin() + static_cast<std::ptrdiff_t>(from),
                   [&rotate](char b) { return static_cast<char>(rotate(static_cast<unsigned char>(b))); });
}

// Hypotheses of the alphabets after the first whose rough score, with their
// prior, falls this far below the best are not weighed further.
constexpr double rough_margin = 6;

std::uint64_t text_hash(std::string_view text)
{
    return std::accumulate(text.begin(), text.end(), model::word_hash_start, model::word_hash);
}

// The hash of text decrypted byte by byte with rotate.
std::uint64_t text_hash(std::string_view text, const AsciiShift& rotate)
{
    return std::accumulate(
        text.begin(), text.end(), model::word_hash_start, [&rotate](std::uint64_t h, char b) {
            return model::word_hash(h, static_cast<char>(rotate(static_cast<unsigned char>(b))));
        });
}

// A hypothesis: an alphabet and its shift, scored in each language given.
struct Hypothesis {
    std::size_t cipher = 0;
    int shift = 0;
    double prior = 0;        // of the shift, before each language's share
    bool scored = false;     // scored, not dropped after the rough score
    std::size_t scores = 0;  // where its scores start, one for each language
    std::size_t same_as = 0; // the earlier hypothesis whose decryption it gives, or itself
};

// The language models weighed: each one's slot in the tables and its
// share, its prior among the languages.
struct LanguageModels {
    explicit LanguageModels(Languages chosen) : languages(chosen)
    {
        std::transform(chosen.begin(), chosen.end(), slot.begin(),
                       [](const Language* language) { return model::slot_of(language->tag); });
        std::transform(chosen.begin(), chosen.end(), share.begin(), detail::share);
        std::transform(chosen.begin(), chosen.end(), plain.begin(), detail::plain_letter);
    }
    Languages languages;
    std::array<std::size_t, most_languages> slot{}; // of the letters' languages
    std::array<double, most_languages> share{};
    std::array<double, most_languages> plain{}; // of an ASCII letter, as accents_score has it
};

// Every reading of a text under the alphabets, each decryption once: a
// shift of a later alphabet that gives what an earlier one gave is that
// reading, and is not weighed again. The decryptions are not kept, but
// made again for the hypotheses weighed: memory stays that of one.
struct Decrypted {
    std::vector<Hypothesis> hypotheses;
    std::vector<Places> places; // of each alphabet
    std::vector<bool> moves;    // whether each alphabet moves any of the text
    std::vector<double> rough;
};

// Whether two alphabets are read in the same languages: a decryption
// that both give is then one hypothesis.
bool read_alike(const Cipher& x, const Cipher& y)
{
    return x.script == y.script && x.language == y.language;
}

// Whether an alphabet rotates ASCII characters, which the letters' languages
// and English read.
bool rotates_ascii(const Cipher& cipher)
{
    return std::any_of(cipher.sets.begin(), cipher.sets.end(), [](const Alphabet& set) {
        return std::any_of(set.begin(), set.end(), [](char32_t c) { return c < 0x80; });
    });
}

// The text decrypted with shift of cipher, into d; or, if the alphabet
// moves none of it, the text as it is.
std::string_view decryption(const Cipher& cipher, const Places& at, int shift, std::string_view text,
                            bool moves, std::string& d)
{
    if (!moves) {
        return text;
    }
    d.clear();
    decrypt_with(cipher, at, shift, text, d);
    return d;
}

// Whether the one alphabet given moves some of the text, if it is a
// script's (the others are taken to): a text of ASCII alone has none of
// its letters beyond ASCII.
bool moves_some(std::span<const Cipher> one, std::string_view text, bool ascii_only)
{
    const Cipher& cipher = one.front();
    return cipher.script == 0 ||
           ((!ascii_only || rotates_ascii(cipher)) && AlphabetChars(one).count(text) != 0);
}

// The hashes of the hypotheses of the alphabets before, filtered: most
// decryptions are none that an earlier alphabet gave, and are told so
// without a search.
using HashFilter = std::bitset<1024>;

// The first of the hypotheses before earlier that gives the decryption whose
// hash is h and is read in the languages of cipher, or earlier if none.
std::size_t same_hypothesis(std::span<const std::uint64_t> hashes, const HashFilter& filter,
                            std::size_t earlier, std::uint64_t h, std::span<const Hypothesis> hypotheses,
                            std::span<const Cipher> ciphers, const Cipher& cipher)
{
    if (!filter[h % filter.size()]) {
        return earlier;
    }
    const auto before = hashes.begin() + static_cast<std::ptrdiff_t>(earlier);
    for (auto j = hashes.begin(); (j = std::find(j, before, h)) != before; ++j) {
        const auto k = static_cast<std::size_t>(j - hashes.begin());
        if (read_alike(ciphers[hypotheses[k].cipher], cipher)) {
            return k;
        }
    }
    return earlier;
}

// A decryption as the hypotheses are first told apart: its hash, and a
// rough score of it. An alphabet of ASCII is decrypted byte by byte as it
// is screened, not written out: its shifts are many.
class RoughCandidate {
public:
    RoughCandidate(const Cipher& cipher, const Places& at, int shift, std::string_view text, bool moves,
                   std::string& d)
        : text_(moves && at.ascii ? text : decryption(cipher, at, shift, text, moves, d))
    {
        if (moves && at.ascii) {
            rotate_.emplace(cipher, at, shift);
        }
    }
    [[nodiscard]] std::uint64_t hash() const
    {
        return rotate_ ? text_hash(text_, *rotate_) : text_hash(text_);
    }
    [[nodiscard]] double rough() const
    {
        const std::string_view start = text_.substr(0, rough_bytes);
        return rotate_ ? rough_score(start, *rotate_) : rough_score(start);
    }
    [[nodiscard]] double most(const RoughBound& bound) const
    {
        return rotate_ ? bound.of(*rotate_) : bound.of([](unsigned char b) { return b; });
    }

private:
    std::string_view text_; // decrypted, unless rotate_ is to decrypt it
    std::optional<AsciiShift> rotate_;
};

// ln of x, kept for the next x, which is most often the same: the priors
// of an alphabet's shifts.
class LastLog {
public:
    double operator()(double x)
    {
        if (x != x_) {
            x_ = x;
            log_ = std::log(x);
        }
        return log_;
    }

private:
    double x_ = -1;
    double log_ = 0;
};

// Whether a hypothesis of alphabet c is given a first, rough score. The first
// alphabet's hypotheses are all weighed, and score alike roughly when
// they are the letters': one rough score is enough. A script's are all weighed
// too: they are few, and a rough score sees none of their letters.
bool screened(const Cipher& cipher, std::size_t c, int shift, bool first)
{
    return first && (c != 0 || shift == 0) && cipher.script == 0;
}

// A hypothesis's rough score, with the log of its prior; or none, if a bound
// on it falls short of the best so far by more than the margin, as the
// look itself would. Keeps the best so far.
double rough_log_likelihood(const RoughCandidate& candidate, const RoughBound& bound, double log_prior,
                            double& best)
{
    if (candidate.most(bound) + log_prior + RoughBound::slack < best - rough_margin) {
        return -std::numeric_limits<double>::infinity();
    }
    const double rough = candidate.rough() + log_prior;
    best = std::max(best, rough);
    return rough;
}

Decrypted decrypt_all(std::string_view text, std::span<const Cipher> ciphers)
{
    Decrypted out;
    std::vector<std::uint64_t> hashes;
    std::string d;
    const std::size_t most =
        std::accumulate(ciphers.begin(), ciphers.end(), std::size_t{0}, [](std::size_t n, const Cipher& c) {
            return n + static_cast<std::size_t>(c.size());
        });
    out.hypotheses.reserve(most);
    out.rough.reserve(most);
    out.places.reserve(ciphers.size());
    hashes.reserve(most);
    const bool ascii_only = std::all_of(text.begin(), text.end(), [](char b) { return (b & 0x80) == 0; });
    std::size_t earlier = 0; // the hypotheses of the alphabets before
    HashFilter earlier_hashes;
    const RoughBound bound(text.substr(0, rough_bytes));
    double best = -std::numeric_limits<double>::infinity(); // of the rough scores so far
    for (std::size_t c = 0; c < ciphers.size(); ++c) {
        const Cipher& cipher = ciphers[c];
        const Places& at = out.places.emplace_back(places(cipher));
        // A script's alphabet that moves nothing of the text leaves it as it
        // is under every shift: no need to decrypt it again and again; and
        // after the first alphabet, no reading at all, as its language
        // cannot have written a text with none of its letters.
        const bool moves = moves_some(ciphers.subspan(c, 1), text, ascii_only);
        out.moves.push_back(moves);
        if (!moves && c != 0) {
            continue;
        }
        LastLog log_prior;
        for (int shift = 0; shift < cipher.size(); ++shift) {
            const RoughCandidate candidate(cipher, at, shift, text, moves, d);
            const std::uint64_t h = candidate.hash();
            const std::size_t r = out.hypotheses.size();
            // A script's shifts that move nothing are one hypothesis, its first.
            const std::size_t same = moves || shift == 0 ? same_hypothesis(hashes, earlier_hashes, earlier, h,
                                                                           out.hypotheses, ciphers, cipher)
                                                         : r - static_cast<std::size_t>(shift);
            const bool first = same == earlier;
            const double prior = language_prior * cipher.share * cipher.prior(shift);
            out.hypotheses.push_back({c, shift, prior, false, 0, first ? r : same});
            hashes.push_back(h);
            out.rough.push_back(screened(cipher, c, shift, first)
                                    ? rough_log_likelihood(candidate, bound, log_prior(prior), best)
                                    : -std::numeric_limits<double>::infinity());
        }
        for (; earlier < out.hypotheses.size(); ++earlier) {
            earlier_hashes.set(hashes[earlier] % earlier_hashes.size());
        }
    }
    return out;
}

// ln of how much likelier each hypothesis weighed is in each language, and
// of how likely the text is in no language, than as random letters in
// words, as it stands.
struct Scores {
    std::vector<double> of;
    double none = 0;
    double top = -std::numeric_limits<double>::infinity(); // the greatest of
};

// Whether hypothesis r is weighed: one of each decryption, not dropped by the
// rough score; and none of a script's alphabet that moves nothing, whose
// text has none of its letters, which its language cannot have written.
bool weighs(const Decrypted& all, std::size_t r, const Cipher& cipher, double least_rough)
{
    const Hypothesis& reading = all.hypotheses[r];
    if (cipher.script != 0) {
        return reading.same_as == r && all.moves[reading.cipher];
    }
    return reading.same_as == r && (reading.cipher == 0 || all.rough[r] >= least_rough);
}

// What a hypothesis's score in each language is made of: in the letters'
// languages, by slot, and the symbols read; in a script's, the decryption
// and its ASCII letters as English reads them.
struct Read {
    const Each<double>& score;
    const Symbols& symbols;
    std::string_view decrypted;
    double english;
    double scale; // random letters in words, as the text stands
};

// The languages that read each alphabet, found once for all its shifts:
// alphabet c's are of[c * n] on, count[c] of them, n the languages.
struct Readers {
    Readers(std::span<const Cipher> ciphers, const LanguageModels& models)
        : n(models.languages.size()), of(ciphers.size() * n), count(ciphers.size()), letters(ciphers.size())
    {
        for (std::size_t c = 0; c < ciphers.size(); ++c) {
            for (std::size_t l = 0; l < n; ++l) {
                if (ciphers[c].read_in(*models.languages[l])) {
                    of[c * n + count[c]++] = l;
                    letters[c] = letters[c] || models.languages[l]->script == nullptr;
                }
            }
        }
    }
    [[nodiscard]] std::span<const std::size_t> of_cipher(std::size_t c) const
    {
        return std::span(of).subspan(c * n, count[c]);
    }
    std::size_t n;
    std::vector<std::size_t> of;
    std::vector<std::size_t> count;
    std::vector<bool> letters; // whether a language of the letters reads it
};

// Appends a hypothesis's score in each language weighed, against random
// letters in words: -inf in those that do not read its alphabet. Keeps
// the greatest score in top.
void add_scores(std::span<const std::size_t> readers, const LanguageModels& models, const Read& read,
                std::vector<double>& of, double& top)
{
    // Most texts have no letter outside ASCII: then each letter costs the
    // same in a language, as plain.
    const bool plain = read.symbols.accents.empty();
    const auto letters = static_cast<double>(read.symbols.letters);
    const std::size_t at = of.size();
    of.resize(at + models.languages.size(), -std::numeric_limits<double>::infinity());
    for (const std::size_t l : readers) {
        const Language& language = *models.languages[l];
        double& score = of[at + l];
        if (language.script == nullptr) {
            const double accents = plain ? letters * models.plain[l] : accents_score(language, read.symbols);
            score = read.score[models.slot[l]] + accents - read.scale;
        } else {
            score = script_reading(read.decrypted, *language.script, read.english, read.scale);
        }
        top = std::max(top, score);
    }
}

Scores score_readings(std::string_view text, std::span<const Cipher> ciphers, Decrypted& all,
                      const LanguageModels& models, const Readers& readers, double margin)
{
    Scores out;
    out.of.reserve(all.hypotheses.size() * models.languages.size());
    const Borrowing borrowed = borrowing();
    Symbols symbols;
    read_symbols(text, symbols);
    const Symbols as_read = symbols; // a shift of the letters a-z and A-Z moves only its letters
    const bool letters_first = !ciphers.empty() && ciphers.front().is_letters();
    const Noise noise(text);
    const double scale = Noise::in_words(symbols); // random letters in words, as the text stands
    const double as_it_is = noise.of(text, symbols);
    // As they stand, unless a shift moves them.
    const double english_as_it_is = english_of(symbols, borrowed);
    const double best_rough = all.rough.empty() ? 0 : *std::max_element(all.rough.begin(), all.rough.end());
    const double least_rough = best_rough - margin;
    constexpr double never = -std::numeric_limits<double>::infinity();
    // Noise may be under a shift too: how likely the text is so, summed
    // over the hypotheses weighed, by their priors.
    double shifted_noise = never;
    double priors = 0;
    std::string decrypted;
    for (std::size_t r = 0; r < all.hypotheses.size(); ++r) {
        Hypothesis& reading = all.hypotheses[r];
        const Cipher& cipher = ciphers[reading.cipher];
        reading.scored = false;
        if (!weighs(all, r, cipher, least_rough)) {
            continue;
        }
        reading.scored = true;
        reading.scores = out.of.size();
        // A shift of the letters is read from the text as it stands; the
        // others, from their decryption.
        const bool shifted_letters = reading.cipher == 0 && letters_first;
        decrypted.clear();
        if (!shifted_letters) {
            decrypt_with(cipher, all.places[reading.cipher], reading.shift, text, decrypted);
        }
        // The letters' languages read only what rotates their letters; a
        // script's shifts leave the rest as it is, noise or not.
        const bool letters = readers.letters[reading.cipher];
        const bool ascii = rotates_ascii(cipher);
        if (shifted_letters) {
            shift_symbols(as_read, reading.shift, symbols);
        } else if (letters || ascii) {
            read_symbols(decrypted, symbols);
        }
        Each<double> score{};
        double noise_of = as_it_is;
        if (letters) {
            score = scores_of(symbols, borrowed);
            noise_of =
                shifted_letters ? noise.of_letters(reading.shift, symbols) : noise.of(decrypted, symbols);
        }
        shifted_noise = log_sum(shifted_noise, std::log(reading.prior) + noise_of);
        priors += reading.prior;
        const bool in_script = cipher.script != 0; // read by a script's language, which takes English words
        const double english = in_script && ascii ? english_of(symbols, borrowed) : english_as_it_is;
        add_scores(readers.of_cipher(reading.cipher), models, {score, symbols, decrypted, english, scale},
                   out.of, out.top);
    }
    out.none = (priors > 0 ? shifted_noise - std::log(priors) : as_it_is) - scale;
    std::size_t scripts = 0;
    const double random = script_noise(text, models.languages, scripts);
    if (scripts != 0) {
        out.none = log_sum(std::log(1 - noise_script) + out.none,
                           std::log(noise_script / static_cast<double>(scripts)) + random - scale);
    }
    return out;
}

// Bayes: each shift of an alphabet, in each language that it is read in,
// has its prior times the language's share of those languages; no
// language the rest. The candidates, reading by reading, with the chance
// of none.
struct Scale {
    double top = 0; // the greatest score, by which weights are scaled
    double sum = 0; // of the weights, none's too
};

std::vector<Candidate> weigh(std::span<const Hypothesis> hypotheses, const Readers& readers,
                             const Scores& scores, const LanguageModels& models, double& none, Scale& scale)
{
    // The languages that read each alphabet, each with its share among them.
    struct Reader {
        std::size_t l;
        double share;
    };
    const std::size_t n = readers.n;
    std::vector<Reader> shares(readers.of.size()); // alphabet c's from c * n
    for (std::size_t c = 0; c < readers.count.size(); ++c) {
        const std::span<const std::size_t> of = readers.of_cipher(c);
        const double sum = std::accumulate(
            of.begin(), of.end(), 0.0, [&models](double x, std::size_t l) { return x + models.share[l]; });
        for (std::size_t k = 0; k < readers.count[c]; ++k) {
            const std::size_t l = readers.of[c * n + k];
            shares[c * n + k] = {l, models.share[l] / sum};
        }
    }
    const double top = std::max(scores.none, scores.top);
    double sum = (1 - language_prior) * exp_of(scores.none - top);
    std::vector<Candidate> out(hypotheses.size());
    for (std::size_t r = 0; r < hypotheses.size(); ++r) {
        const Hypothesis& reading = hypotheses[r];
        Candidate& c = out[r];
        c = {reading.shift, 0, models.languages.front()};
        if (!reading.scored) {
            continue;
        }
        double best = 0;
        for (const Reader& reader :
             std::span(shares).subspan(reading.cipher * n, readers.count[reading.cipher])) {
            const double score = scores.of[reading.scores + reader.l];
            if (score == -std::numeric_limits<double>::infinity()) {
                continue;
            }
            const double weight = reading.prior * reader.share * exp_of(score - top);
            c.chance += weight;
            if (weight > best) {
                best = weight;
                c.language = models.languages[reader.l];
            }
        }
        sum += c.chance;
    }
    for (Candidate& c : out) {
        c.chance /= sum;
    }
    none = (1 - language_prior) * exp_of(scores.none - top) / sum;
    scale = {top, sum};
    return out;
}

// The reading of text in parts, weighed with the others: their chances,
// and none's, are made room for its own.
void weigh_in_parts(std::string_view text, std::span<const Hypothesis> hypotheses, const Scores& scores,
                    const LanguageModels& models, const Scale& scale, std::vector<Candidate>& candidates,
                    Ranking& out)
{
    std::array<std::size_t, 26> of_shift{};
    for (std::size_t r = 0; r < hypotheses.size() && hypotheses[r].cipher == 0; ++r) {
        if (!hypotheses[r].scored || hypotheses[r].shift >= 26) {
            return;
        }
        of_shift[static_cast<std::size_t>(hypotheses[r].shift)] = hypotheses[r].scores;
    }
    const auto best =
        std::max_element(candidates.begin(), candidates.begin() + 26,
                         [](const Candidate& x, const Candidate& y) { return x.chance < y.chance; });
    const detail::SingleReadings single{scores.of,  of_shift, scale.top, scale.sum, hypotheses.front().prior,
                                        best->shift};
    detail::PartsWeight parts = detail::weigh_parts(text, models.languages, single);
    // Left out when too unlikely to change a figure that the ranking
    // shows: a text of one shift is ranked as before.
    constexpr double shown = 5e-5;
    if (parts.parts.parts.empty() || !(parts.weight > shown * (scale.sum + parts.weight))) {
        return;
    }
    const double room = scale.sum / (scale.sum + parts.weight);
    for (Candidate& c : candidates) {
        c.chance *= room;
    }
    out.none *= room;
    parts.parts.candidate.shift = parts.parts.parts.front().shift;
    parts.parts.candidate.chance = parts.weight / (scale.sum + parts.weight);
    out.split = std::move(parts.parts);
}

// The best hypothesis's alphabet, and its shifts, best first; a shift that
// is another alphabet's reading shows that hypothesis's chance.
void pick_alphabet(std::span<const Hypothesis> hypotheses, std::span<const Candidate> candidates,
                   Ranking& out)
{
    const auto best =
        std::max_element(candidates.begin(), candidates.end(),
                         [](const Candidate& x, const Candidate& y) { return x.chance < y.chance; });
    out.cipher =
        hypotheses.empty() ? 0 : hypotheses[static_cast<std::size_t>(best - candidates.begin())].cipher;
    for (const Hypothesis& reading : hypotheses) {
        if (reading.cipher == out.cipher) {
            const Candidate& same = candidates[reading.same_as];
            out.shifts.push_back({reading.shift, same.chance, same.language});
        }
    }
    std::sort(out.shifts.begin(), out.shifts.end(), [](const Candidate& x, const Candidate& y) {
        return x.chance > y.chance || (x.chance == y.chance && x.shift < y.shift);
    });
}

} // namespace

std::span<const Cipher> every_cipher()
{
    static const std::vector<Cipher> ciphers = [] {
        const auto run = [](char32_t first, char32_t last) {
            Alphabet out(last - first + 1);
            std::iota(out.begin(), out.end(), first);
            return out;
        };
        std::vector<Cipher> out;
        out.reserve(2 + named_scripts().size());
        out.push_back({"", {run('a', 'z'), run('A', 'Z')}, 1});
        out.push_back({"[:graph:]", {run('!', '~')}, 0.15, 47, 0.8}); // ROT47, the most of them
        for (const NamedScript& script : named_scripts()) {
            const auto* const language =
                std::find_if(model::all.begin(), model::all.end(),
                             [&script](const Language* l) { return l->code == script.language; });
            Cipher& cipher =
                out.emplace_back(Cipher{script.name, parse_alphabets(script.name).alphabets, script_share});
            cipher.script = (*language)->script->first;
            cipher.language = *language;
        }
        return out;
    }();
    return ciphers;
}

int Cipher::size() const
{
    return std::accumulate(sets.begin(), sets.end(), sets.empty() ? 0 : 1, [](int n, const Alphabet& set) {
        return std::lcm(n, static_cast<int>(set.size()));
    });
}

double Cipher::prior(int shift) const
{
    if (common_shift < 0) {
        return 1.0 / size();
    }
    return shift == common_shift ? common_share : (1 - common_share) / (size() - 1);
}

Cipher cipher_of(std::vector<Alphabet> sets)
{
    Cipher out{"", std::move(sets), 1};
    for (const Alphabet& set : out.sets) {
        for (const char32_t c : set) {
            for (const Language* l : model::all) {
                if (c >= 0x80 && l->script != nullptr && l->script->symbol(c) != 0 && out.script == 0) {
                    out.script = l->script->first;
                }
            }
        }
    }
    return out;
}

bool Cipher::is_letters() const
{
    return are_letters(sets);
}

AlphabetChars::AlphabetChars(std::span<const Cipher> ciphers, bool letters_only)
{
    for (const Cipher& cipher : ciphers) {
        if (letters_only && &cipher != ciphers.data() && cipher.script == 0) {
            continue;
        }
        for (const Alphabet& set : cipher.sets) {
            for (const char32_t c : set) {
                if (c < 0x80) {
                    ascii_[c] = true;
                } else if (c < two_byte_.size()) {
                    two_byte_[c] = true;
                } else {
                    wide_.push_back(c);
                }
            }
        }
    }
    any_wide_ = two_byte_.any() || !wide_.empty();
    std::sort(wide_.begin(), wide_.end());
}

std::size_t AlphabetChars::step(std::string_view text, std::size_t i, bool& moved) const
{
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        moved = ascii_[b];
        return 1;
    }
    moved = false;
    if (!any_wide_) {
        return 1;
    }
    const utf8::Decoded d = utf8::decode(text.substr(i));
    if (d.incomplete) {
        moved = b >= 0xC0;
        return text.size() - i;
    }
    if (d.size == 0) {
        return 1;
    }
    moved = d.c < two_byte_.size() ? two_byte_[d.c] : std::binary_search(wide_.begin(), wide_.end(), d.c);
    return d.size;
}

std::size_t AlphabetChars::count(std::string_view text) const
{
    std::size_t n = 0;
    if (!any_wide_) {
        for (const char x : text) {
            const auto b = static_cast<unsigned char>(x);
            n += b < 0x80 && ascii_[b] ? 1U : 0U;
        }
        return n;
    }
    bool moved = false;
    for (std::size_t i = 0; i < text.size();) {
        i += step(text, i, moved);
        n += moved ? 1U : 0U;
    }
    return n;
}

std::size_t AlphabetChars::prefix(std::string_view text, std::size_t n) const
{
    bool moved = false;
    std::size_t i = 0;
    while (n != 0 && i < text.size()) {
        i += step(text, i, moved);
        n -= moved ? 1U : 0U;
    }
    return i;
}

std::size_t AlphabetChars::first(std::string_view text) const
{
    bool moved = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t next = i + step(text, i, moved);
        if (moved) {
            return i;
        }
        i = next;
    }
    return text.size();
}

void decrypt(const Cipher& cipher, int shift, std::string_view text, std::string& out)
{
    decrypt_with(cipher, places(cipher), shift, text, out);
}

Ranking rank(std::string_view sample, std::span<const Cipher> ciphers, Languages languages)
{
    const LanguageModels models(languages.first(std::min(languages.size(), most_languages)));
    Ranking out;
    const AlphabetChars moved(ciphers);
    out.moved = moved.count(sample);
    out.letters = AlphabetChars(ciphers, true).count(sample);
    const std::string_view text =
        sample.substr(0, std::min(moved.prefix(sample, sample_letters), scored_bytes));
    Decrypted all = decrypt_all(text, ciphers);
    const Readers readers(ciphers, models);
    Scores scored = score_readings(text, ciphers, all, models, readers, rough_margin);
    if (out.moved == 0) { // every hypothesis is the text as it is: nothing to tell them, or it, apart
        std::fill(scored.of.begin(), scored.of.end(), 0.0);
        scored.none = 0;
        scored.top = scored.of.empty() ? scored.top : 0;
    }
    Scale scale;
    std::vector<Candidate> candidates = weigh(all.hypotheses, readers, scored, models, out.none, scale);
    if (out.moved != 0 && std::all_of(candidates.begin(), candidates.end(),
                                      [&out](const Candidate& c) { return c.chance < out.none; })) {
        // No hypothesis weighed is likelier than none: before saying so, weigh
        // those that looked hopeless too, as a rough score can be wrong.
        scored = score_readings(text, ciphers, all, models, readers, std::numeric_limits<double>::infinity());
        candidates = weigh(all.hypotheses, readers, scored, models, out.none, scale);
    }
    if (out.moved != 0 && !ciphers.empty() && ciphers.front().is_letters()) {
        weigh_in_parts(text, all.hypotheses, scored, models, scale, candidates, out);
    }
    pick_alphabet(all.hypotheses, candidates, out);
    out.tried = ciphers;
    return out;
}

Shifter Ranking::shifter() const
{
    return {best_cipher().sets, shifts.front().shift, Direction::decrypt};
}

std::array<Candidate, 26> rank_shifts(std::string_view sample, Languages languages)
{
    const Ranking ranking = rank(sample, every_cipher().first(1), languages);
    std::array<Candidate, 26> out{};
    std::copy_n(ranking.shifts.begin(), std::min<std::size_t>(26, ranking.shifts.size()), out.begin());
    return out;
}

} // namespace caesar
