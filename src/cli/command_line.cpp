#include "command_line.hpp"

#include "base/utf8.hpp"
#include "error.hpp"
#include "options.hpp"
#include "shift/cha.hpp"
#include "shift/shift_number.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>

namespace caesar {
namespace {

// What the options ask for, before the operands are looked at.
struct Options {
    bool decrypt = false;
    bool guess = false;
    bool rank = false;
    bool digits = false;
    bool json = false;
    std::vector<Alphabet> alphabets;
    std::vector<std::string> sets; // as given to -a
    std::vector<const model::Language*> languages;
    std::optional<Form> only; // help or version: nothing else matters
    std::vector<const char*> operands;
};

// "-" is standard input, and a sign and digits are a shift: operands both,
// which getopt must never see, as it would read "-5" as the option 5.
bool is_operand(std::string_view arg)
{
    return arg == "-" ||
           (arg.size() >= 2 && (arg[0] == '-' || arg[0] == '+') && arg[1] >= '0' && arg[1] <= '9');
}

constexpr std::string_view hex = "0123456789abcdef";

// What a terminal would act on, as the ranking's previews show it: line
// ends and tabs as \n, \r and \t, other control characters as \x and two
// hex digits (C0, DEL) or \u and four (C1, the marks that reorder text),
// and bytes that are no UTF-8 as \x and two. A backslash stays as it is:
// a SET writes its own escapes with one, and a message quotes them.
std::string shown(std::string_view text)
{
    std::string out;
    const auto append_hex = [&out](std::string_view prefix, char32_t c, unsigned digits) {
        out += prefix;
        for (unsigned at = digits * 4; at != 0; at -= 4) {
            out += hex[c >> (at - 4) & 0xFU];
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decode(text.substr(i));
        if (d.size == 0) {
            append_hex("\\x", static_cast<unsigned char>(text[i++]), 2);
            continue;
        }
        const char32_t c = d.c;
        if (c == '\n' || c == '\r' || c == '\t') {
            out += '\\';
            out += c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
        } else if (c < 0x20 || c == 0x7F) {
            append_hex("\\x", c, 2);
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                   (c >= 0x2066 && c <= 0x2069)) {
            append_hex("\\u", c, 4);
        } else {
            out.append(text.substr(i, d.size));
        }
        i += d.size;
    }
    return out;
}

// The short options that take no argument, such as d and g.
constexpr auto flags = [] {
    std::array<char, options.size() + 1> f{}; // the rest stays NUL
    std::size_t n = 0;
    for (const OptionInfo& o : options) {
        if (o.has_short_name() && o.argument == nullptr) {
            f[n++] = static_cast<char>(o.code);
        }
    }
    return f;
}();

// What the person gave, in quotes, as an error line repeats it.
std::string quoted(std::string_view text)
{
    return "'" + shown(text) + "'";
}

// "-d3": options and a shift run together, the shift at at. The hint is a
// command that runs: with -g in the cluster, that is the known shift's.
[[noreturn]] void shift_run_together(std::string_view arg, std::size_t at)
{
    const std::string_view rest = arg.substr(at);
    const std::size_t sign = rest[0] == '-' || rest[0] == '+' ? 1 : 0;
    const std::string_view shift = rest.substr(0, rest.find_first_not_of("0123456789", sign));
    const std::string_view letters = arg.substr(0, at);
    if (letters.find(static_cast<char>(opt::guess)) != std::string_view::npos) {
        throw UsageError(quoted(arg) +
                         ": --guess finds the shift itself; to decrypt with a known shift, use " +
                         "'caesar -d " + std::string(shift) + "'");
    }
    throw UsageError(quoted(arg) + ": give the shift as an argument of its own, as in 'caesar " +
                     std::string(letters) + " " + std::string(shift) + "'");
}

// arg is the argument in which getopt met an unknown option.
[[noreturn]] void unknown_option(std::string_view arg)
{
    if (arg.starts_with("--")) {
        throw UsageError("unknown option " + quoted(arg));
    }
    // The options before it in the cluster take no argument (one that
    // does takes the rest), so it starts at the first byte that is none
    // of theirs. getopt's optopt is no help: it is a char, which may be
    // signed, and MinGW's is 0 for a '-'.
    const std::size_t at = arg.find_first_not_of(flags.data(), 1);
    if (at == std::string_view::npos) { // not met: the whole argument, then
        throw UsageError("unknown option " + quoted(arg));
    }
    const std::string_view rest = arg.substr(at);
    const std::size_t sign = rest[0] == '-' || rest[0] == '+' ? 1 : 0;
    if (at > 1 && rest.size() > sign && rest[sign] >= '0' && rest[sign] <= '9') {
        shift_run_together(arg, at);
    }
    const utf8::Decoded d = utf8::decode(rest); // a character beyond ASCII, whole
    throw UsageError("unknown option " +
                     quoted("-" + std::string(rest.substr(0, std::max<std::size_t>(d.size, 1)))));
}

// An option that takes an argument, given none; the hint is a command
// that runs.
[[noreturn]] void missing_argument(std::string_view arg, int c)
{
    const bool languages = c == opt::language;
    if (arg.starts_with("--")) {
        throw UsageError(languages ? "--language needs a LIST, as in 'caesar -g --language=fr,de'"
                                   : "--alphabet needs a SET, as in 'caesar --alphabet=0-9 3'");
    }
    throw UsageError(languages ? "-l needs a LIST, as in 'caesar -g -l fr,de'"
                               : "-a needs a SET, as in 'caesar -a 0-9 3'");
}

// Adds the languages of a comma-separated list of codes, as in "fr,de".
void add_languages(std::string_view list, std::vector<const model::Language*>& languages)
{
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view code = list.substr(start, end - start);
        // Codes in any case: EN is en.
        const auto same = [code](const model::Language* l) {
            return std::equal(code.begin(), code.end(), l->code.begin(), l->code.end(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            });
        };
        const auto* const found = std::find_if(model::all.begin(), model::all.end(), same);
        if (found == model::all.end()) {
            std::string known;
            for (const model::Language* l : model::all) {
                known += known.empty() ? "" : " ";
                known += l->code;
            }
            throw UsageError("unknown language " + quoted(code) + ": the languages are " + known);
        }
        if (std::find(languages.begin(), languages.end(), *found) == languages.end()) {
            languages.push_back(*found);
        }
        start = end + 1;
    }
}

// getopt_long's short options, from the table. The leading '-' hands
// operands back in their place, as code 1, so that options may follow
// them; it is fixed when a scan starts. The ':' after it tells a missing
// SET from an unknown option.
constexpr auto short_options = [] {
    std::array<char, 3 + 2 * options.size()> s{}; // the rest stays NUL
    std::size_t n = 0;
    s[n++] = '-';
    s[n++] = ':';
    for (const OptionInfo& o : options) {
        if (o.has_short_name()) {
            s[n++] = static_cast<char>(o.code);
            if (o.argument != nullptr) {
                s[n++] = ':';
            }
        }
    }
    return s;
}();

constexpr auto long_options = [] {
    std::array<option, options.size() + 1> l{}; // ending in a row of zeros
    for (std::size_t i = 0; i != options.size(); ++i) {
        const OptionInfo& o = options[i];
        l[i] = {o.long_name, o.argument != nullptr ? required_argument : no_argument, nullptr, o.code};
    }
    return l;
}();

// One getopt loop over every argument; operands are kept in order.
Options read_options(int argc, char** argv)
{
    Options o;
    opterr = 0; // unknown_option says more
    // A fresh scan, forgetting any earlier one: optind 0 makes getopt
    // start over, and a call on no arguments sets it to the first.
    optind = 0;
    std::array<char*, 2> none{argv[0], nullptr};
    getopt_long(1, none.data(), short_options.data(), long_options.data(), nullptr);
    while (!o.only) {
        // Between arguments, optind names the next one; inside a cluster
        // such as "-dg" it names that cluster, which is no operand.
        if (optind < argc && is_operand(argv[optind])) {
            o.operands.push_back(argv[optind++]);
            continue;
        }
        const int at = optind;
        const int code = getopt_long(argc, argv, short_options.data(), long_options.data(), nullptr);
        switch (code) {
        case -1: // the end, or "--": what follows it are operands
            o.operands.insert(o.operands.end(), argv + optind, argv + argc);
            return o;
        case 1:
            o.operands.push_back(optarg);
            break;
        case opt::alphabet: {
            ParsedAlphabets set = parse_alphabets(optarg);
            if (!set.error.empty()) {
                throw UsageError("bad alphabet " + quoted(optarg) + ": " + shown(set.error));
            }
            std::move(set.alphabets.begin(), set.alphabets.end(), std::back_inserter(o.alphabets));
            o.sets.emplace_back(optarg);
            break;
        }
        case opt::decrypt:
            o.decrypt = true;
            break;
        case opt::language:
            add_languages(optarg, o.languages);
            break;
        case opt::digits:
            o.digits = true;
            break;
        case opt::guess:
            o.guess = true;
            break;
        case opt::rank:
            o.rank = true;
            break;
        case opt::json:
            o.json = true;
            break;
        case opt::help:
            o.only = Form::help;
            break;
        case opt::version:
            o.only = Form::version;
            break;
        case ':':
            missing_argument(argv[at], optopt);
        default:
            unknown_option(argv[at]);
        }
    }
    return o;
}

Command guess_command(Options o, Exists exists)
{
    if (o.decrypt) {
        throw UsageError("--guess finds the shift itself: it takes no --decrypt");
    }
    for (const char* name : o.operands) {
        if (parse_shift(name) && !exists(name)) {
            throw UsageError("--guess finds the shift itself: " + quoted(name) +
                             " is no file; to decrypt with a known shift, use 'caesar -d " + name + "'");
        }
    }
    return {o.rank ? Form::rank : Form::guess,
            0,
            std::move(o.operands),
            std::move(o.alphabets),
            {},
            std::move(o.languages),
            o.json,
            std::move(o.sets)};
}

Command text_command(const Options& o)
{
    if (o.operands.empty()) {
        throw UsageError("missing shift: give a whole number, as in 'caesar 3'");
    }
    const std::optional<int> shift = parse_shift(o.operands.front());
    if (!shift) {
        throw UsageError("bad shift " + quoted(o.operands.front()) +
                         ": expected a whole number, such as 3 or -3");
    }
    Command c;
    c.form = Form::text;
    c.rotation = o.decrypt ? rotation(-*shift) : *shift;
    c.files.assign(o.operands.begin() + 1, o.operands.end());
    c.alphabets = o.alphabets;
    c.sets = o.sets;
    for (const Alphabet& a : c.alphabets) {
        const int size = static_cast<int>(a.size());
        const int r = *parse_shift(o.operands.front(), size);
        c.rotations.push_back(o.decrypt ? rotation_undoing(r, size) : r);
    }
    return c;
}

} // namespace

Command parse_command_line(int argc, char** argv, Exists exists)
{
    if (argc <= 1) {
        return {};
    }
    Options o = read_options(argc, argv);
    if (o.only) {
        return {*o.only, 0, {}, {}, {}, {}, false, {}};
    }
    if (o.digits) {
        if (o.alphabets.empty()) {
            o.alphabets = {parse_set("a-z").chars,
                           parse_set("A-Z").chars}; // the letters, as without --digits
            o.sets = {"a-z", "A-Z"};
        }
        o.alphabets.push_back(parse_set("0-9").chars);
        o.sets.emplace_back("0-9");
    }
    if (const std::string error = overlap(o.alphabets); !error.empty()) {
        throw UsageError("bad alphabets: " + shown(error));
    }
    if (o.rank && !o.guess) {
        throw UsageError("--rank goes with --guess");
    }
    if (o.json && !o.guess) {
        throw UsageError("--json goes with --guess");
    }
    if (!o.languages.empty() && !o.guess) {
        throw UsageError("--language goes with --guess");
    }
    return o.guess ? guess_command(std::move(o), exists) : text_command(o);
}

} // namespace caesar
