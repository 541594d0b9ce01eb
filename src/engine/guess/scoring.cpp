#include "guess/scoring.hpp"

#include "base/sizes.hpp"
#include "guess/tokens.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <type_traits>

namespace caesar::detail {
namespace {

constexpr double cost_of(unsigned sixteenths)
{
    return static_cast<double>(sixteenths) / model::cost_unit;
}

// The work of every slot, done two slots at a time as vectors and the
// rest one by one: f(l, x) does slots l on, as many as lanes in x, a
// fast::Doubles or a double, whose value it does not read.
template <typename F> void by_lanes(F f)
{
    std::size_t l = 0;
    for (; l + fast::lanes <= model::slots; l += fast::lanes) {
        f(l, fast::Doubles{});
    }
    for (; l < model::slots; ++l) {
        f(l, 0.0);
    }
}

// Slots l on of x, as a T: a fast::Doubles or a double.
template <typename T> T lanes_at(const Each<double>& x, std::size_t l)
{
    if constexpr (std::is_same_v<T, double>) {
        return x[l];
    } else {
        return fast::load(&x[l]);
    }
}

template <typename T> void put(Each<double>& x, std::size_t l, T v)
{
    if constexpr (std::is_same_v<T, double>) {
        x[l] = v;
    } else {
        fast::store(&x[l], v);
    }
}

// cost_of the sums of a and b, slots l on.
template <typename T> T costs_at(const Each<std::uint32_t>& a, const Each<std::uint32_t>& b, std::size_t l)
{
    if constexpr (std::is_same_v<T, double>) {
        return cost_of(a[l] + b[l]);
    } else {
        // As signed, which the processor converts at once: the sample that
        // a text is read by costs far less than 2^31 sixteenths.
        using Units = std::int32_t __attribute__((vector_size(8)));
        Units x;
        Units y;
        std::memcpy(&x, &a[l], sizeof x);
        std::memcpy(&y, &b[l], sizeof y);
        return __builtin_convertvector(x + y, fast::Doubles) / model::cost_unit;
    }
}

bool is_graph(unsigned char b)
{
    return b > ' ' && b < 0x7F;
}

// The class of a listed word in each slot's language, or -1; and whether
// any language lists it, which few of the words that the shifts make are.
struct Classes {
    Each<int> of;
    bool any = false;
};

// The classes of the word whose hash is h: every language's entries for
// it are in one run of the table.
Classes word_classes(std::uint64_t h)
{
    Classes out;
    out.of.fill(-1);
    const std::span<const std::uint32_t> words = model::words;
    const std::size_t size = words.size();
    bool of_h = false; // whether the entry is one of h's
    for (std::size_t i = model::word_home(h, size); words[i] != 0; i = i + 1 == size ? 0 : i + 1) {
        of_h = model::is_more(words[i]) ? of_h : model::is_entry_of(words[i], h);
        if (of_h) {
            out.of[model::slot_of(model::entry_tag(words[i]))] = model::entry_class(words[i]);
            out.any = true;
        }
    }
    return out;
}

#if defined(__SSE2__) || defined(__wasm_simd128__)
// Costs in every slot at once (the first n slots of a table of n to an
// entry), each widened to a 16-bit lane of a vector of the processor's
// (SSE2's, WebAssembly's), sixteen slots to a load and the last eight or
// fewer in a load of eight: 21 slots are two loads. Bytes past the last
// slot, the next entry's, land in lanes never read.
template <std::size_t n> class Sums {
public:
    // Adds the costs at row, a byte for each slot.
    void add(const std::uint8_t* row)
    {
        for (std::size_t k = 0; k < wide; ++k) {
            Bytes bytes;
            std::memcpy(&bytes, row + 16 * k, sizeof bytes);
            wide_[k] += __builtin_convertvector(bytes, Lanes);
        }
        if constexpr (narrow) {
            HalfBytes bytes;
            std::memcpy(&bytes, row + 16 * wide, sizeof bytes);
            narrow_ += __builtin_convertvector(bytes, HalfLanes);
        }
    }
    // Adds the four-bit costs in the low halves (half 0) or high halves
    // (half 4) of the bytes at row.
    void add_halves(const std::uint8_t* row, unsigned half)
    {
        const auto shift = static_cast<std::uint8_t>(half);
        for (std::size_t k = 0; k < wide; ++k) {
            Bytes bytes;
            std::memcpy(&bytes, row + 16 * k, sizeof bytes);
            wide_[k] += __builtin_convertvector(bytes >> shift & 0x0F, Lanes);
        }
        if constexpr (narrow) {
            HalfBytes bytes;
            std::memcpy(&bytes, row + 16 * wide, sizeof bytes);
            narrow_ += __builtin_convertvector(bytes >> shift & 0x0F, HalfLanes);
        }
    }
    // The sums, by slot.
    [[nodiscard]] std::array<std::uint32_t, n> each() const
    {
        std::array<std::uint32_t, n> out{};
        for (std::size_t l = 0; l < 16 * wide && l < n; ++l) {
            out[l] = wide_[l / 16][l % 16];
        }
        for (std::size_t l = 16 * wide; l < n; ++l) {
            out[l] = narrow_[l - 16 * wide];
        }
        return out;
    }
    // Adds the sums to total, and starts again from 0.
    void move_to(std::array<std::uint32_t, n>& total)
    {
        const std::array<std::uint32_t, n> sums = each();
        for (std::size_t l = 0; l < n; ++l) {
            total[l] += sums[l];
        }
        *this = {};
    }

private:
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Lanes = std::uint16_t __attribute__((vector_size(32)));
    using HalfBytes = std::uint8_t __attribute__((vector_size(8)));
    using HalfLanes = std::uint16_t __attribute__((vector_size(16)));
    // Loads of sixteen, and whether one of eight follows; all within the
    // padding, which makes a whole number of eights.
    static constexpr std::size_t wide = n / 16 + (n % 16 > 8 ? 1 : 0);
    static constexpr bool narrow = n % 16 != 0 && n % 16 <= 8;
    static_assert(16 * wide + (narrow ? 8 : 0) <= model::padded(n));
    std::array<Lanes, wide> wide_{};
    HalfLanes narrow_{};
};
#else
// Costs in every slot at once, summed as the 16-bit fields of words of
// eight bytes, the even slots' and the odd slots' of each. Eight bytes
// are read at a time; those past the last slot, the next entry's, land in
// fields never read, and what they carry out of the word is lost. For
// the first n slots of a table of n to an entry.
template <std::size_t n> class Sums {
public:
    // Adds the costs at row, a byte for each slot.
    void add(const std::uint8_t* row)
    {
        for (std::size_t k = 0; k < loads; ++k) {
            add_bytes(k, load(row + 8 * k));
        }
    }
    // Adds the four-bit costs in the low halves (half 0) or high halves
    // (half 4) of the bytes at row.
    void add_halves(const std::uint8_t* row, unsigned half)
    {
        for (std::size_t k = 0; k < loads; ++k) {
            add_bytes(k, load(row + 8 * k) >> half & 0x0F0F0F0F0F0F0F0FU);
        }
    }
    // The sums, by slot: each word's four fields in turn, into a whole
    // number of loads' slots, the padding's then dropped.
    [[nodiscard]] std::array<std::uint32_t, n> each() const
    {
        std::array<std::uint32_t, loads * 8> all{};
        for (std::size_t k = 0; k < loads; ++k) {
            for (std::size_t j = 0; j < 4; ++j) {
                all[8 * k + 2 * j] = static_cast<std::uint32_t>(even_[k] >> (16 * j) & 0xFFFFU);
                all[8 * k + 2 * j + 1] = static_cast<std::uint32_t>(odd_[k] >> (16 * j) & 0xFFFFU);
            }
        }
        std::array<std::uint32_t, n> out{};
        std::copy_n(all.begin(), n, out.begin());
        return out;
    }
    // Adds the sums to total, and starts again from 0.
    void move_to(std::array<std::uint32_t, n>& total)
    {
        const std::array<std::uint32_t, n> sums = each();
        for (std::size_t l = 0; l < n; ++l) {
            total[l] += sums[l];
        }
        *this = {};
    }

private:
    static constexpr std::size_t loads = (n + 7) / 8;
    static_assert(model::padded(n) == loads * 8 && std::endian::native == std::endian::little);
    static std::uint64_t load(const std::uint8_t* row)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, row, sizeof bytes);
        return bytes;
    }
    void add_bytes(std::size_t k, std::uint64_t bytes)
    {
        even_[k] += bytes & 0x00FF00FF00FF00FFU;
        odd_[k] += bytes >> 8U & 0x00FF00FF00FF00FFU;
    }
    std::array<std::uint64_t, loads> even_{};
    std::array<std::uint64_t, loads> odd_{};
};
#endif

using SlotSums = Sums<model::slots>;

// A text as its ASCII letters alone, every other byte dropped: each letter
// after the three before it in the slots that have four-letter costs, and
// after the two before it in the others; the first letters after what
// comes before them. The text starts and ends as a word does, so its
// first two letters are a word's first two, and its last two a word's
// last: a run of letters is scored as a piece of a longer text only from
// the third, and a short one that is the start of many words ('gra') is
// not as likely as a word.
class LettersAlone {
public:
    // Adds a letter, a to z as 0 to 25.
    void add(std::size_t letter)
    {
        const std::size_t index = context_ * 26 + letter;
        if (count_ < 2) {
            const std::size_t at =
                count_ == 0 ? letter + 1 : (context_ + 1) * 28 + letter + 1; // after a boundary
            first_.add(&model::boundary_trigram[at * model::slots]);
        } else if (count_ == 2) {
            first_.add(&model::letter_trigram[index * model::slots]);
        } else {
            rest_.add(&model::letter_trigram[index % (std::size_t{26} * 26 * 26) * model::slots]);
            steps_.add_halves(&model::letter_quadgram[index % model::quadgram_half * model::quadgram_slots],
                              index < model::quadgram_half ? 0 : 4);
        }
        // cppcheck 2.10 takes this update for a dead store; add() reads it.
        // cppcheck-suppress [redundantAssignment, unreadVariable]
        context_ = index % (std::size_t{26} * 26 * 26); // the last three letters
        if (++count_ % 128 == 0) {                      // before the sums' sixteen bits fill
            rest_.move_to(rest_total_);
            steps_.move_to(steps_total_);
        }
    }
    // ln of how much likelier the letters are in each slot's language than
    // random letters.
    [[nodiscard]] Each<double> scores() const
    {
        SlotSums ends = first_; // and the end, after the last two letters
        if (count_ != 0) {
            const std::size_t before = count_ == 1 ? 0 : context_ / 26 % 26 + 1;
            ends.add(&model::boundary_trigram[(before * 28 + context_ % 26 + 1) * 28 * model::slots]);
        }
        const Each<std::uint32_t> first = ends.each();
        Each<std::uint32_t> rest = rest_.each();
        const std::array<std::uint32_t, model::quadgram_slots> steps = steps_.each();
        for (std::size_t l = 0; l < model::slots; ++l) {
            rest[l] += rest_total_[l];
        }
        for (std::size_t l = 0; l < model::quadgram_slots; ++l) {
            rest[l] = (steps[l] + steps_total_[l]) * model::quadgram_step;
        }
        Each<double> out{};
        const double random = static_cast<double>(count_) * std::log(1.0 / 26);
        by_lanes(
            [&](std::size_t l, auto x) { put(out, l, -costs_at<decltype(x)>(first, rest, l) - random); });
        return out;
    }

private:
    SlotSums first_;                    // of the first three letters
    SlotSums rest_;                     // of the letters after them, since the last move to rest_total_
    Sums<model::quadgram_slots> steps_; // the same in four-letter steps
    Each<std::uint32_t> rest_total_{};
    std::array<std::uint32_t, model::quadgram_slots> steps_total_{};
    std::size_t count_ = 0;
    std::size_t context_ = 0; // the letters before, up to three
};

// Whether a text, its symbols s, is letters alone: no break between them
// but at its two ends and the two symbols that start it.
bool is_letters_alone(std::span<const std::uint8_t> s)
{
    return std::count(s.begin(), s.end(), 0) <= 3;
}

// A run of letters alone, no byte between, may end in random letters:
// each place past two thirds of it may be where they start, if it is long
// enough that its words tell it from one that falls apart, as nearly any
// short run's shifts do into a word and some letters. The letters up to
// there are read as LettersAlone reads them, the rest as random ones. The
// run is the whole text when it has few breaks, else its last word: a
// flag's inside, written without breaks, may end so after its wrapper.
class RandomTail {
public:
    explicit RandomTail(std::span<const std::uint8_t> s)
    {
        tailed_.fill(-std::numeric_limits<double>::infinity());
        const auto letter = [](std::uint8_t x) { return x != 0; };
        const auto total = static_cast<std::size_t>(std::count_if(s.begin(), s.end(), letter));
        const auto last_end = std::find_if(s.rbegin(), s.rend(), letter);
        const auto last = static_cast<std::size_t>(std::find_if_not(last_end, s.rend(), letter) - last_end);
        if (is_letters_alone(s)) {
            run_ = total;
        } else {
            before_ = total - last;
            run_ = last;
        }
        on_ = static_cast<double>(run_) >= 2 * tail_length;
    }
    // Takes the letters read so far, after each.
    void after(const LettersAlone& alone)
    {
        ++read_;
        if (!on_ || read_ < before_ || (read_ - before_) * 3 < run_ * 2 || read_ - before_ >= run_) {
            return;
        }
        const Each<double> head = alone.scores();
        const double tail = length_score(run_ - (read_ - before_), tail_length);
        for (std::size_t l = 0; l < model::slots; ++l) {
            tailed_[l] = log_sum(tailed_[l], head[l] + tail);
        }
    }
    // Weighs the run read whole, letters, against it so.
    void mix_into(Each<double>& letters) const
    {
        if (!on_) {
            return;
        }
        for (std::size_t l = 0; l < model::slots; ++l) {
            letters[l] = log_sum(std::log(1 - random_tail) + letters[l], std::log(random_tail) + tailed_[l]);
        }
    }

private:
    std::size_t before_ = 0; // the letters before the run
    std::size_t run_ = 0;    // its letters
    bool on_ = false;
    std::size_t read_ = 0;
    Each<double> tailed_{};
};

// A text of letters alone may be listed words run together, as short
// messages are (meetusatdawn): ln of how much likelier its letters are so,
// summed over every way to cut them into words, than as random letters.
// Only for runs of a few words, where the letters' own statistics know
// too little; -infinity in a slot where no cut reads wholly as words.
class RunOfWords {
public:
    static constexpr std::size_t shortest = 8;
    static constexpr std::size_t longest = 40;

    explicit RunOfWords(std::span<const std::uint8_t> s)
    {
        if (!is_letters_alone(s)) {
            return;
        }
        for (const std::uint8_t c : s) {
            if (c == 0) {
                continue;
            }
            if (c == model::accent_symbol || size_ == longest) {
                return;
            }
            letters_[size_++] = static_cast<char>('a' + c - 1);
        }
        on_ = size_ >= shortest;
    }
    [[nodiscard]] bool on() const { return on_; }
    [[nodiscard]] Each<double> scores(const Borrowing& borrowed) const
    {
        constexpr double none = -std::numeric_limits<double>::infinity();
        std::array<Each<double>, longest + 1> upto{}; // ln of the chance of the first letters as words
        for (Each<double>& at : upto) {
            at.fill(none);
        }
        upto[0].fill(0);
        for (std::size_t from = 0; from < size_; ++from) {
            std::uint64_t hash = model::word_hash_start;
            const std::size_t last = std::min(size_, from + longest_word);
            for (std::size_t to = from + 1; to <= last; ++to) {
                hash = model::word_hash(hash, letters_[to - 1]);
                if (to - from < 2) {
                    continue;
                }
                const Classes classes = word_classes(model::word_hash_end(hash));
                if (!classes.any) {
                    continue;
                }
                for (std::size_t l = 0; l < model::slots; ++l) {
                    if (const int k = classes.of[l]; k >= 0 && upto[from][l] != none) {
                        const double word = std::log(listed_word) + borrowed.own[l] -
                                            model::all[l]->best_word_cost - k * model::word_class_cost;
                        upto[to][l] = log_sum(upto[to][l], upto[from][l] + word);
                    }
                }
            }
        }
        const double random = static_cast<double>(size_) * std::log(1.0 / 26);
        Each<double> out{};
        std::transform(upto[size_].begin(), upto[size_].end(), out.begin(),
                       [random](double x) { return x - random; });
        return out;
    }

private:
    std::array<char, longest> letters_{};
    std::size_t size_ = 0;
    bool on_ = false;
};

// ln of how much likelier a word, which costs spelt_cost spelt letter by
// letter, is in each slot's language, for being listed as it is there;
// and, where English lists it, for being an English word that the
// language took, at its frequency in English.
void add_listed_gains(const Classes& classes, const SlotSums& spelt_cost, const Borrowing& borrowed,
                      Each<double>& gains)
{
    if (!classes.any) {
        return;
    }
    const Each<std::uint32_t> costs = spelt_cost.each();
    const int english_class = classes.of[borrowed.english];
    const double english = -model::en.best_word_cost - english_class * model::word_class_cost;
    for (std::size_t l = 0; l < model::slots; ++l) {
        const int k = classes.of[l];
        const double spelt = std::log(1 - listed_word) - cost_of(costs[l]);
        double word = spelt;
        if (k >= 0) {
            word = log_sum(word, std::log(listed_word) - model::all[l]->best_word_cost -
                                     k * model::word_class_cost);
        }
        if (english_class >= 0 && l != borrowed.english) {
            word = log_sum(word, borrowed.odds[l] + english);
        }
        gains[l] += word - spelt;
    }
}

// As add_listed_gains, for a word of 2 to 5 capitals among small letters:
// as often an acronym as a word, the acronym's letters random ones, as
// likely in every language and under every shift.
void add_acronym_gains(std::size_t size, const Classes& classes, const SlotSums& spelt_cost,
                       const Borrowing& borrowed, Each<double>& gains)
{
    Each<double> listed{};
    add_listed_gains(classes, spelt_cost, borrowed, listed);
    const Each<std::uint32_t> costs = spelt_cost.each();
    const double random = std::log(acronym) - static_cast<double>(size) * std::log(26.0);
    for (std::size_t l = 0; l < model::slots; ++l) {
        const double word = std::log(1 - listed_word) + borrowed.own[l] - cost_of(costs[l]) + listed[l];
        gains[l] += listed[l] + log_sum(std::log(1 - acronym) + word, random) - word;
    }
}

// ln of the chance of letters in words as random letters.
double in_random_words(std::size_t letters, std::size_t words)
{
    return static_cast<double>(letters) * std::log((1 - random_boundary) / 26) +
           static_cast<double>(words) * std::log(random_boundary);
}

double in_random_words(std::span<const std::uint8_t> s)
{
    std::size_t letters = 0;
    std::size_t words = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        letters += s[i] != 0 ? 1U : 0U;
        words += s[i] == 0 && s[i - 1] != 0 ? 1U : 0U;
    }
    return in_random_words(letters, words);
}

// ln of how much likelier the text, its symbols s, is as each language
// than as random letters: written in words, against random letters in
// the same words; and as its ASCII letters alone. Costs are summed as the integers they are kept as. A word
// of a language other than English is its own, or, as often as the language's texts hold English words that
// its list lacks, one of English's words.
struct LogLikelihoods {
    Each<double> words;
    Each<double> letters;
    double random = 0; // ln of the chance of its letters and word ends as random letters in words
};

LogLikelihoods log_likelihoods(const Stream& stream, const Borrowing& borrowed)
{
    const std::span<const std::uint8_t> s = stream.s;
    Each<std::uint32_t> total_cost{}; // of every word, spelt letter by letter
    SlotSums word_cost;               // of the word so far; moved to the total every 128 letters, to fit
    Each<double> listed_gain{};       // ln of how much likelier the listed words are, being listed
    LettersAlone alone;
    RandomTail tail(s);
    std::size_t letters = 0; // in words
    std::size_t words = 0;
    std::size_t size = 0;
    std::uint64_t hash = model::word_hash_start;
    std::size_t a = s[0];
    std::size_t b = s[1];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = s[i];
        word_cost.add(&model::boundary_trigram[((a * 28 + b) * 28 + c) * model::slots]);
        a = b;
        b = c;
        if (c != 0) {
            hash = model::word_hash(hash, static_cast<char>('a' + c - 1)); // { for a letter outside ASCII
            if (++size % 128 == 0) {
                word_cost.move_to(total_cost);
            }
            if (c != model::accent_symbol) {
                alone.add(c - 1);
                tail.after(alone);
            }
            continue;
        }
        if (size == 0) {
            continue;
        }
        if (stream.small && stream.capitals[words]) {
            add_acronym_gains(size, word_classes(model::word_hash_end(hash)), word_cost, borrowed,
                              listed_gain);
        } else if (size >= 2 && size <= longest_word) {
            add_listed_gains(word_classes(model::word_hash_end(hash)), word_cost, borrowed, listed_gain);
        }
        word_cost.move_to(total_cost);
        letters += size;
        ++words;
        size = 0;
        hash = model::word_hash_start;
    }
    const double random = in_random_words(letters, words);
    LogLikelihoods out{{}, alone.scores(), random};
    tail.mix_into(out.letters);
    if (const RunOfWords run(s); run.on()) {
        const Each<double> words_run = run.scores(borrowed);
        for (std::size_t l = 0; l < model::slots; ++l) {
            out.letters[l] =
                log_sum(std::log(1 - run_of_words) + out.letters[l], std::log(run_of_words) + words_run[l]);
        }
    }
    const Each<std::uint32_t> none{};
    const auto word_count = static_cast<double>(words);
    by_lanes([&](std::size_t l, auto x) {
        using T = decltype(x);
        put(out.words, l,
            word_count * (std::log(1 - listed_word) + lanes_at<T>(borrowed.own, l)) -
                costs_at<T>(total_cost, none, l) + lanes_at<T>(listed_gain, l) - random);
    });
    return out;
}

// ln of the chance of a text, read as symbols, in each slot's language,
// but for the letters outside ASCII: the text in words or as letters
// alone, each against random letters in words, and the bytes between.
Each<double> language_scores(const Stream& stream, double between, const Borrowing& borrowed)
{
    const LogLikelihoods read = log_likelihoods(stream, borrowed);
    Each<double> out{};
    by_lanes([&](std::size_t l, auto x) {
        using T = decltype(x);
        put(out, l,
            log_sum(std::log(in_words) + lanes_at<T>(read.words, l),
                    std::log(1 - in_words) + lanes_at<T>(read.letters, l) + stream.alone_cases) +
                read.random + between);
    });
    return out;
}

// ln of the chance of a text, read as a script's language reads it, in
// that language: in words, each listed, at its frequency, or spelt letter
// by letter; and the bytes between. Its ASCII letters are words that the
// language took, mostly English: english is ln of their chance as such.
double script_score(const ScriptText& text, const model::Script& script, double english)
{
    const std::span<const std::uint8_t> s = text.stream.s;
    const std::size_t n = script.symbols();
    const double spelt_weight = std::log(1 - listed_word);
    std::uint64_t total = 0; // of every word, spelt
    std::uint32_t word = 0;  // of the word so far
    double gain = 0;         // of the listed words, being listed
    std::size_t words = 0;
    std::size_t size = 0;
    std::size_t ascii = 0; // the word's ASCII letters: with one, it is no listed word
    std::uint64_t hash = model::word_hash_start;
    std::size_t a = s[0];
    std::size_t b = s[1];
    for (std::size_t i = 2; i < s.size(); ++i) {
        const std::size_t c = s[i];
        const std::uint8_t step = script.trigram[(a * n + b) * n + c];
        // The last word of a text that ends inside it may be cut short:
        // then it has no end, and is no listed word.
        const bool may_be_cut = i + 1 == s.size() && text.stream.ends_in_word;
        word += step;
        a = b;
        b = c;
        if (c != 0) {
            hash = model::word_hash(hash, static_cast<char>(0x60 + c));
            ascii += c == script.ascii_letter() ? 1U : 0U;
            ++size;
            continue;
        }
        if (size == 0) {
            continue;
        }
        if (ascii == size) {
            // A word of ASCII letters alone is one that the language took,
            // which english weighs, as often as such words come: the
            // script's texts, their lists most, have too few to tell.
            gain += std::log(ascii_word) - spelt_weight;
            a = 0; // the next word starts as the text does
            word = 0;
            size = 0;
            ascii = 0;
            hash = model::word_hash_start;
            continue;
        }
        gain += std::log(1 - ascii_word);
        double listed = 0; // ln of how much likelier the word is, for being listed
        if (ascii == 0 && size == 1) {
            // A letter alone is now and then an abbreviation's (κ.ο.κ.,
            // т.е.), which may be any letter of the script.
            const double spelt = spelt_weight - cost_of(word);
            listed = log_sum(std::log(1 - abbreviation) + spelt,
                             std::log(abbreviation / static_cast<double>(script.size))) -
                     spelt;
        } else if (ascii == 0 && size >= 2 && size <= longest_word) {
            if (const int k = model::listed_class(script.words, model::word_hash_end(hash), 1); k >= 0) {
                const double spelt = spelt_weight - cost_of(word);
                listed = log_sum(spelt,
                                 std::log(listed_word) - script.best_word_cost - k * model::word_class_cost) -
                         spelt;
            }
        }
        gain += may_be_cut ? log_sum(std::log(1 - cut_word) + listed,
                                     std::log(cut_word) + cost_of(step) - spelt_weight)
                           : listed;
        total += word;
        word = 0;
        ++words;
        size = 0;
        ascii = 0;
        hash = model::word_hash_start;
    }
    return static_cast<double>(words) * spelt_weight - static_cast<double>(total) / model::cost_unit + gain +
           english + text.stream.between;
}

// ln of the chance of a text, read so, as random letters of the script in
// words.
double script_random(const ScriptText& text, const model::Script& script)
{
    // A last word cut short has no end.
    const double cut = text.stream.ends_in_word
                           ? log_sum(std::log(1 - cut_word), std::log(cut_word) - std::log(random_boundary))
                           : 0;
    return in_random_words(text.stream.s) + cut +
           static_cast<double>(text.letters) * std::log(26.0 / static_cast<double>(script.size)) +
           text.stream.between;
}

// Each ASCII byte's encodings, a bit for each.
constexpr std::array<std::uint8_t, 128> encodings_of = [] {
    std::array<std::uint8_t, 128> out{};
    unsigned bit = 1;
    for (const std::string_view encoding : encodings) {
        for (const char c : encoding) {
            out[static_cast<unsigned char>(c)] |= static_cast<std::uint8_t>(bit);
        }
        bit <<= 1U;
    }
    return out;
}();

// What the kinds of noise see of a text: how many of its bytes are
// printable, how many of those each encoding has, and ln of the chance of
// the others between words.
struct Counts {
    double graph = 0;
    std::array<double, encodings.size()> in{};
    double others = 0;
};

// The counts of text; and, if seen is given, how often each printable
// byte came.
Counts count(std::string_view text, std::array<std::uint32_t, 128>* seen = nullptr)
{
    // The share of the bytes between words that are not printable.
    constexpr double other_share = 0.6 + 0.08 + 0.01 + 0.005 + 0.045 + 0.0002 * 30;
    const double not_printable = std::log((1 - noise_graph) / other_share);
    const std::array<double, 256>& between = between_words();
    Counts out;
    std::size_t letters = 0;
    std::array<std::uint32_t, encodings.size()> in{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_graph(b)) {
            out.graph += 1;
            if (seen != nullptr) {
                ++(*seen)[b];
            }
            for (std::size_t e = 0; e < encodings.size(); ++e) {
                in[e] += static_cast<unsigned>(encodings_of[b]) >> e & 1U;
            }
        } else if (!spaces_on(text, i)) {
            out.others += between[b] + not_printable;
        }
        // As far as the readings look, as they do.
        if (letter_index(b) < 26 && ++letters > sample_letters) {
            break;
        }
    }
    std::transform(in.begin(), in.end(), out.in.begin(),
                   [](std::uint32_t n) { return static_cast<double>(n); });
    return out;
}

} // namespace

double share(const Language* language)
{
    // The languages met most often after English, each as often as ever;
    // the others of the letters, whose texts are far fewer, less often.
    constexpr std::array<std::string_view, 6> most_met = {"fr", "de", "es", "it", "pt", "nl"};
    if (language->code == "en") {
        return english_share;
    }
    return language->script != nullptr ||
                   std::find(most_met.begin(), most_met.end(), language->code) != most_met.end()
               ? 1.0
               : less_met_share;
}

Borrowing borrowing()
{
    Borrowing out;
    for (std::size_t l = 0; l < model::slots; ++l) {
        const double english = model::all[l]->english_share;
        out.own[l] = std::log(1 - english);
        out.odds[l] = std::log(english) - out.own[l];
    }
    out.english = model::slot_of(model::en.tag);
    return out;
}

double plain_letter(const Language* language)
{
    return language->script != nullptr ? 0 : -language->plain_cost - std::log(1 - random_accented);
}

double accents_score(const Language& language, const Symbols& text)
{
    const double plain = plain_letter(&language);
    const double random_one = std::log(random_accented / model::accent_count);
    return std::accumulate(text.accents.begin(), text.accents.end(),
                           static_cast<double>(text.letters) * plain, [&](double total, std::size_t a) {
                               return total - language.accented_cost - cost_of(language.accents[a]) -
                                      random_one;
                           });
}

Each<double> scores_of(const Symbols& symbols, const Borrowing& borrowed)
{
    Each<double> score = language_scores(symbols.plain, symbols.plain.between, borrowed);
    // A number or a row of marks, all that a shift made of the letters:
    // no word, as no letter of any kind.
    if (symbols.letters == 0 && symbols.accents.empty()) {
        std::transform(score.begin(), score.end(), score.begin(),
                       [](double x) { return x + std::log(wordless); });
    }
    if (!symbols.leet_at.empty()) {
        const Each<double> leet = language_scores(symbols.leet, symbols.leet.between, borrowed);
        const double written = static_cast<double>(symbols.leet_at.size()) * std::log(leet_letter);
        for (std::size_t l = 0; l < model::slots; ++l) {
            score[l] = log_sum(std::log(1 - leet_share) + score[l], std::log(leet_share) + written + leet[l]);
        }
    }
    if (!symbols.rest.empty()) { // a flag, its last part a token or not
        const Each<double> rest = scores_of(symbols.rest.front(), borrowed);
        const double token = token_score(symbols.tail);
        const double words = std::log(1 - random_token - hex_token);
        for (std::size_t l = 0; l < model::slots; ++l) {
            score[l] = log_sum(words + score[l], rest[l] + token);
        }
    }
    return score;
}

double script_noise(std::string_view text, std::span<const Language* const> languages, std::size_t& scripts)
{
    ScriptText read;
    double random = -std::numeric_limits<double>::infinity();
    scripts = 0;
    for (const Language* language : languages) {
        if (language->script != nullptr) {
            read_script(text, *language->script, read);
            if (read.letters != 0) {
                random = log_sum(random, script_random(read, *language->script));
                ++scripts;
            }
        }
    }
    return random;
}

double script_reading(std::string_view decrypted, const model::Script& script, double english, double scale)
{
    ScriptText read;
    read_script(decrypted, script, read);
    return read.letters == 0 ? -std::numeric_limits<double>::infinity()
                             : script_score(read, script, english) - scale;
}

double english_of(const Symbols& read, const Borrowing& borrowed)
{
    if (read.letters == 0) {
        return 0;
    }
    const double english = language_scores(read.plain, 0, borrowed)[model::slot_of(model::en.tag)];
    return log_sum(std::log(1 - ascii_names) + english,
                   std::log(ascii_names) + in_random_words(read.plain.s));
}

Noise::Noise(std::string_view text) : outside_encoding(std::log(noise_graph * outside / 94))
{
    std::array<std::uint32_t, 128> seen{};
    const Counts c = count(text, &seen);
    printable = c.graph * std::log(noise_graph / 94) + c.others;
    constexpr double unseen = 0.05;
    repeated = c.graph * std::log(noise_graph) + c.others - std::lgamma(c.graph + 94 * unseen) +
               std::lgamma(94 * unseen);
    repeated = std::accumulate(seen.begin(), seen.end(), repeated, [](double sum, std::uint32_t n) {
        return n == 0 ? sum : sum + std::lgamma(n + unseen) - std::lgamma(unseen);
    });
    for (std::size_t e = 0; e < encodings.size(); ++e) {
        in_encoding[e] = std::log(noise_graph * (1 - outside) / static_cast<double>(encodings[e].size()));
    }
    graph_ = c.graph;
    in_ = c.in;
    others_ = c.others;
    for (std::size_t i = 0; i < 26; ++i) {
        letters_[0][i] = seen['a' + i];
        letters_[1][i] = seen['A' + i];
    }
}

double Noise::of(std::string_view text, const Symbols& symbols) const
{
    const Counts c = count(text);
    return of(c.graph, c.in, c.others, symbols);
}

double Noise::of_letters(int shift, const Symbols& symbols) const
{
    static_assert(encodings[0].substr(10, 6) == "abcdef" && encodings[1].substr(10, 6) == "ABCDEF");
    PerEncoding in = in_;
    // The hex digits a-f, then A-F: a letter comes to one from shift places on.
    for (std::size_t e = 0; e < 2; ++e) {
        for (std::size_t i = 0; i < 6; ++i) {
            in[e] += letters_[e][(i + static_cast<std::size_t>(shift)) % 26] - letters_[e][i];
        }
    }
    return of(graph_, in, others_, symbols);
}

double Noise::of(double graph, const PerEncoding& in, double others, const Symbols& symbols) const
{
    double few = repeated;
    for (std::size_t e = 0; e < encodings.size(); ++e) {
        few = log_sum(few, in[e] * in_encoding[e] + (graph - in[e]) * outside_encoding + others);
    }
    few -= std::log(static_cast<double>(encodings.size() + 1));
    return log_sum(
        log_sum(std::log(noise_in_words) + in_words(symbols), std::log(noise_printable) + printable),
        std::log(noise_few) + few);
}

double Noise::in_words(const Symbols& symbols)
{
    return in_random_words(symbols.plain.s) + symbols.plain.between;
}

} // namespace caesar::detail
