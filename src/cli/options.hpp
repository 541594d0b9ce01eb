// The options, each written once: getopt_long is given them from this
// table, and --help lists them from it, a line each. The bash completion
// is tested against what --help lists.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace caesar {

// What getopt_long returns for each option: its short name, or, for an
// option with a long name only, a number past every byte.
namespace opt {
enum Code : int {
    alphabet = 'a',
    decrypt = 'd',
    guess = 'g',
    help = 'h',
    language = 'l',
    digits = 256,
    rank,
    version,
    json,
};
} // namespace opt

struct OptionInfo {
    opt::Code code;
    const char* long_name; // as getopt_long takes it, without the --
    const char* argument;  // its name in --help, or nullptr: it takes none
    std::string_view help; // what it does, in a few words

    [[nodiscard]] constexpr bool has_short_name() const { return code < 256; }
};

// In the order --help lists them.
inline constexpr std::array options = {
    OptionInfo{opt::alphabet, "alphabet", "SET", "shift the characters of SET instead of the letters"},
    OptionInfo{opt::digits, "digits", nullptr, "shift the digits 0-9 too, as an alphabet of their own"},
    OptionInfo{opt::decrypt, "decrypt", nullptr, "shift back, to undo 'caesar SHIFT'"},
    OptionInfo{opt::guess, "guess", nullptr, "find the shift and the language, and decrypt"},
    OptionInfo{opt::language, "language", "LIST", "with -g, try only these languages, as in fr,de"},
    OptionInfo{opt::rank, "rank", nullptr, "with -g, list every shift and its chance instead"},
    OptionInfo{opt::json, "json", nullptr, "with -g, a JSON object per text, on a line of its own"},
    OptionInfo{opt::help, "help", nullptr, "show this help"},
    OptionInfo{opt::version, "version", nullptr, "show the version"},
};

// The whole of --help: the usage, a line per option, and what a SET and
// the exit status are, ending with a pointer to the manual.
std::string help_page();

} // namespace caesar
