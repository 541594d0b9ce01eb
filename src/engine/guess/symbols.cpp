#include "guess/symbols.hpp"

#include "base/sizes.hpp"
#include "base/utf8.hpp"
#include "guess/tokens.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace caesar::detail {
namespace {

// ln of the chance of each byte between words, in text in a language, by
// kind of byte: a space is common, a brace rare. Written out, as they are
// read before anything runs.
constexpr std::array<double, 13> between_logs = {
    -0.5108256237659907, // ln 0.6: space
    -2.5257286443082556, // ln 0.08: line end
    -4.605170185988091,  // ln 0.01: carriage return, hyphen
    -5.298317366548036,  // ln 0.005: tab
    -2.995732273553991,  // ln 0.05: full stop, comma
    -5.115995809754082,  // ln 0.006: digit
    -4.961845129926823,  // ln 0.007: ' " : ; ! ? ( ) /
    -4.8283137373023015, // ln 0.008: { }: flag{words_run_together}
    -5.521460917862246,  // ln 0.004: _
    -6.214608098422191,  // ln 0.002: * = # [ ] < > + & @ % $: code
    -7.600902459542082,  // ln 0.0005: any other printable
    -8.517193191416238,  // ln 0.0002: any other control
    -7.953123053131434,  // ln(0.045 / 128): a byte beyond ASCII
};

// ln 0.3: a run of one mark between words (----, ****) goes on cheaply.
constexpr double repeat_cost = -1.2;
constexpr double next_digit_cost = -3; // a digit after a digit: ln(0.5 / 10)
constexpr double pair_cost = -1.6;     // ln 0.2: the bracket awaited, at some place between words

// That a text is a flag, name{words}: its braces are then its form's, not
// rare marks.
constexpr double flag_form = 0.05;

constexpr std::array<std::uint8_t, 256> between_kind = [] {
    std::array<std::uint8_t, 256> kind{};
    for (std::size_t b = 0; b < 256; ++b) {
        kind[b] = b >= 0x80 ? 12 : b > ' ' && b < 0x7F ? 10 : 11;
    }
    const auto set = [&kind](std::string_view bytes, std::uint8_t k) {
        for (const char c : bytes) {
            kind[static_cast<unsigned char>(c)] = k;
        }
    };
    set(" ", 0);
    set("\n", 1);
    set("\r-", 2);
    set("\t", 3);
    set(".,", 4);
    set("0123456789", 5);
    set("'\":;!?()/", 6);
    set("{}", 7);
    set("_", 8);
    set("*=#[]<>+&@%$", 9);
    return kind;
}();

// What a mark does beside a word: closes it (. , ; : ! ? )), opens it ((
// [ {), or joins two (a/b, snake_case, a+b).
enum Mark : std::uint8_t { closes = 1, opens = 2, joins_two = 4 };
constexpr std::array<std::uint8_t, 256> marks = [] {
    std::array<std::uint8_t, 256> out{};
    const auto set = [&out](std::string_view bytes, Mark m) {
        for (const char c : bytes) {
            out[static_cast<unsigned char>(c)] |= m;
        }
    };
    set(".,;:!?)", closes);
    set("([{", opens);
    set("/_@*+=#&<>~^|\\", joins_two);
    return out;
}();

// The letter, a to z, that a digit or a sign stands for in a word written
// with them, or 0.
constexpr char stands_for(unsigned char b)
{
    switch (b) {
    case '0':
        return 'o';
    case '1':
        return 'i';
    case '3':
        return 'e';
    case '4':
    case '@':
        return 'a';
    case '5':
    case '$':
        return 's';
    case '7':
        return 't';
    case '8':
        return 'b';
    default:
        return 0;
    }
}

// Where a letter outside ASCII stands at i, its index from first_accent,
// or -1.
int accent_at(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    constexpr unsigned first_lead = 0xC0U | model::first_accent >> 6U;
    constexpr unsigned last_lead = 0xC0U | (model::first_accent + model::accent_count - 1) >> 6U;
    static_assert(last_lead <= 0xDF, "two bytes in UTF-8");
    if (b < first_lead || b > last_lead || i + 1 >= text.size()) {
        return -1;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    const char32_t c = (b & 0x1FU) << 6U | (next & 0x3FU);
    return (next & 0xC0U) == 0x80 && c >= model::first_accent ? static_cast<int>(c - model::first_accent)
                                                              : -1;
}

bool letter_at(std::string_view text, std::size_t i)
{
    return i < text.size() &&
           (letter_index(static_cast<unsigned char>(text[i])) < 26 || accent_at(text, i) >= 0);
}

// Reads the bytes between words from i, a run of digits or signs that
// stand for letters: into the second reading as those letters if a letter
// is next to them, else as they are. Returns the bytes read, 0 if there
// are none such. The whole run at once: a run of a million digits is read
// once, not once from each of them.
std::size_t read_leet(std::string_view text, std::size_t i, Symbols& out)
{
    std::size_t end = i;
    while (end < text.size() && stands_for(static_cast<unsigned char>(text[end])) != 0) {
        ++end;
    }
    const bool letters = out.leet.s.back() != 0 || letter_at(text, end);
    for (std::size_t j = i; j < end; ++j) {
        const auto b = static_cast<unsigned char>(text[j]);
        const bool letter_next = letter_at(text, j + 1);
        out.plain.between_words(b, letter_next);
        if (letters) {
            out.leet_at.push_back(out.leet.s.size());
            out.leet.other_letter(static_cast<std::uint8_t>(stands_for(b) - 'a' + 1));
        } else {
            out.leet.between_words(b, letter_next);
        }
    }
    return end - i;
}

// The symbol at i, 0x80 added for a capital, and its size in bytes; 0 and
// 1 where no letter is.
std::uint8_t script_symbol_at(std::string_view text, std::size_t i, const model::Script& script,
                              std::size_t& size)
{
    size = 1;
    if (i >= text.size()) {
        return 0;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    if (letter_index(b) < 26) {
        return static_cast<std::uint8_t>(script.ascii_letter() | (b < 'a' ? 0x80U : 0U));
    }
    if (b < 0xC0) {
        return 0;
    }
    const utf8::Decoded d = utf8::decode(text.substr(i));
    const std::uint8_t symbol = d.size == 0 || d.incomplete ? 0 : script.symbol(d.c);
    size = symbol != 0 ? d.size : 1;
    return symbol;
}

// The marks that numbers hold: 12:30, 3.14, 2024-01-01, 1/2, 1,000, and
// 00:1B:44:11:3A:B7.
bool inside_numbers(unsigned char b)
{
    return std::string_view(":.-/,").find(static_cast<char>(b)) != std::string_view::npos;
}

// Where the braces of a flag are: name{...}, a run of letters, digits or _
// from the text's start, then a brace, and its pair at the end, none
// between; or npos for both.
struct FlagBraces {
    std::size_t open = std::string_view::npos;
    std::size_t close = std::string_view::npos;
};

FlagBraces flag_braces(std::string_view text)
{
    const std::size_t open = text.find('{');
    const auto in_name = [](char c) {
        return letter_index(static_cast<unsigned char>(c)) < 26 || is_digit(static_cast<unsigned char>(c)) ||
               c == '_';
    };
    if (open == 0 || open == std::string_view::npos ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), in_name)) {
        return {};
    }
    std::size_t end = text.size();
    while (end > open && is_white_space(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    const std::size_t close = end - 1;
    if (close == open || text[close] != '}' ||
        text.substr(open + 1, close - open - 1).find_first_of("{}") != std::string_view::npos) {
        return {};
    }
    return {open, close};
}

} // namespace

bool spaces_on(std::string_view text, std::size_t i)
{
    return i != 0 && is_white_space(static_cast<unsigned char>(text[i])) &&
           is_white_space(static_cast<unsigned char>(text[i - 1]));
}

const std::array<double, 256>& between_words()
{
    static constexpr std::array<double, 256> table = [] {
        std::array<double, 256> out{};
        std::transform(between_kind.begin(), between_kind.end(), out.begin(),
                       [](std::uint8_t k) { return between_logs[k]; });
        return out;
    }();
    return table;
}

RoughBound::RoughBound(std::string_view text) : best_(best())
{
    std::array<std::size_t, 256> at{}; // each byte's place in bytes_, and one; 0 before it is seen
    for (const char x : text) {
        const auto b = static_cast<unsigned char>(x);
        if (at[b] == 0) {
            bytes_.push_back({b, 0});
            at[b] = bytes_.size();
        } else {
            bytes_[at[b] - 1].more += 1;
        }
    }
}

// What between_cost gives at most: a byte's chance between words, or the
// awaited bracket's pair, or a digit going on a number; after the first,
// a run's.
const RoughBound::Best& RoughBound::best()
{
    static constexpr Best table = [] {
        Best out{};
        for (std::size_t b = 0; b < out.first.size(); ++b) {
            const auto c = static_cast<unsigned char>(b);
            if (letter_index(c) < 26) {
                out.first[b] = out.more[b] = rough_letter;
            } else if (is_white_space(c)) {
                out.first[b] = out.more[b] = 0;
            } else {
                double alone = between_logs[between_kind[b]];
                if (c == ')' || c == ']' || c == '}') { // may be awaited
                    alone = std::max(alone, pair_cost);
                }
                if (is_digit(c)) {
                    alone = std::max(alone, next_digit_cost);
                }
                out.first[b] = alone;
                out.more[b] = std::max(alone, repeat_cost);
            }
        }
        return out;
    }();
    return table;
}

void add_boundary(std::vector<std::uint8_t>& s)
{
    if (s.back() != 0) {
        s.push_back(0);
    }
}

double between_cost(unsigned char b, unsigned char prev, bool attached, bool number, unsigned char awaited)
{
    constexpr double other = -0.36; // ln 0.7
    constexpr double detached = -3; // ln 0.05: a mark after white space ( .profile, 3 , 4)
    if (prev != 0 && b == prev) {
        return repeat_cost;
    }
    if (b == awaited && b != 0) {
        return (prev == 0 ? 0 : other) + pair_cost;
    }
    const bool digits = is_digit(b) && (is_digit(prev) || (number && inside_numbers(prev)));
    const bool after_space = (marks[b] & closes) != 0 && is_white_space(prev);
    const bool before_space =
        ((marks[prev] & opens) != 0 || (attached && (marks[prev] & joins_two) != 0)) && is_white_space(b);
    return (prev == 0 ? 0 : other) + (digits ? next_digit_cost : between_words()[b]) +
           (after_space || before_space ? detached : 0);
}

void read_symbols(std::string_view text, Symbols& out)
{
    out.plain.start();
    out.leet.start();
    out.leet_at.clear();
    out.accents.clear();
    out.letters = 0;
    const FlagBraces flag = flag_braces(text);
    std::array<double, 2> braces{}; // what they cost as marks, as it is and with digits for letters
    bool flag_read = false;         // to its end
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (letter_index(b) < 26) {
            if (++out.letters > sample_letters) {
                break;
            }
            out.plain.letter(b);
            out.leet.letter(b);
        } else if (const int accent = accent_at(text, i); accent >= 0) {
            out.accents.push_back(static_cast<std::size_t>(accent));
            out.plain.other_letter(model::accent_symbol);
            out.leet.other_letter(model::accent_symbol);
            ++i;
        } else if (const ForeignWord f = foreign_at(text, i, ForeignScript::none); f.size != 0) {
            out.plain.foreign(f.cost);
            out.leet.foreign(f.cost);
            i += f.size - 1;
        } else if (const std::size_t n = read_leet(text, i, out); n != 0) {
            i += n - 1;
        } else if (!spaces_on(text, i)) {
            const double plain = out.plain.between;
            const double leet = out.leet.between;
            out.plain.between_words(b, letter_at(text, i + 1));
            out.leet.between_words(b, letter_at(text, i + 1));
            if (i == flag.open || i == flag.close) {
                braces.front() += out.plain.between - plain;
                braces.back() += out.leet.between - leet;
                flag_read = i == flag.close;
            }
        }
    }
    if (flag_read) {
        out.plain.between = log_sum(std::log(1 - flag_form) + out.plain.between,
                                    std::log(flag_form) + out.plain.between - braces.front());
        out.leet.between = log_sum(std::log(1 - flag_form) + out.leet.between,
                                   std::log(flag_form) + out.leet.between - braces.back());
    }
    out.plain.finish();
    out.leet.finish();
    out.tail.clear();
    out.rest.clear();
    if (flag_read) {
        read_flag_tail(text, flag.open, flag.close, out);
    }
}

void shift_symbols(const Symbols& as_read, int shift, Symbols& out)
{
    out = as_read;
    const auto back = static_cast<unsigned>(26 - shift % 26);
    const auto turn = [back](std::uint8_t symbol) {
        const unsigned to = symbol + back; // a letter is 1 to 26
        return symbol == 0 || symbol > 26 ? symbol : static_cast<std::uint8_t>(to > 26 ? to - 26 : to);
    };
    std::transform(out.plain.s.begin(), out.plain.s.end(), out.plain.s.begin(), turn);
    if (!out.rest.empty()) {
        shift_tail(out.tail, shift);
        shift_symbols(as_read.rest.front(), shift, out.rest.front());
    }
    if (out.leet_at.empty()) { // no digit for a letter: the second reading is not made
        return;
    }
    std::transform(out.leet.s.begin(), out.leet.s.end(), out.leet.s.begin(), turn);
    for (const std::size_t at : out.leet_at) { // digits are no letters, and stay
        out.leet.s[at] = as_read.leet.s[at];
    }
}

void read_script(std::string_view text, const model::Script& script, ScriptText& out)
{
    out.stream.start();
    out.letters = 0;
    const ForeignScript own = foreign_script(script.first);
    std::size_t size = 1;
    for (std::size_t i = 0; i < text.size(); i += size) {
        const std::uint8_t symbol = script_symbol_at(text, i, script, size);
        if (symbol != 0) {
            const auto plain = static_cast<std::uint8_t>(symbol & 0x7FU);
            out.letters += plain != script.ascii_letter() ? 1U : 0U;
            out.stream.letter(plain, (symbol & 0x80U) != 0);
        } else if (const ForeignWord f = foreign_at(text, i, own); f.size != 0) {
            out.stream.foreign(f.cost);
            size = f.size;
        } else if (!spaces_on(text, i)) {
            std::size_t next = 0;
            out.stream.between_words(static_cast<unsigned char>(text[i]),
                                     script_symbol_at(text, i + 1, script, next) != 0);
        }
    }
    out.stream.finish();
}

} // namespace caesar::detail
