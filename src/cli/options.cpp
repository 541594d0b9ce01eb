#include "options.hpp"

#include "alphabet/alphabet.hpp"
#include "guess/languages.hpp"

#include <algorithm>
#include <cstddef>

namespace caesar {
namespace {

constexpr std::string_view usage = R"(usage: caesar [-d] [-a SET]... [--digits] SHIFT [FILE...]
       caesar -g [--rank] [--json] [-l LIST] [-a SET]... [--digits] [FILE...]
       caesar
Shifts each letter a-z and A-Z SHIFT places, a whole number such as 3 or -3.
Reads each FILE, or standard input if there is none or FILE is -, and writes
to standard output. Options may go anywhere; -- ends them. With no argument,
reads a word and a shift from standard input, as in 'Hello 3'.

)";

// After the options; the scripts and the languages come from their
// tables, so that the page names each one there is.
constexpr std::string_view sets = R"(
A SET is characters and ranges, as in a-z or а-я, and the classes [:lower:]
[:upper:] [:digit:] [:graph:]. A script's name is a SET of its own:
)";

constexpr std::string_view notes = R"(

  caesar 13 notes.txt           ROT13
  caesar -a '[:graph:]' 47      ROT47
  caesar -g secret.txt          find the shift and decrypt

Exit status: 0 all went well, 1 an input or the output failed, 2 the command
line was wrong, 3 --guess found a text that reads in no language.
See 'man caesar' for more.
)";

// "-a, --alphabet=SET", or "    --digits" for an option with no short name.
std::string names(const OptionInfo& o)
{
    std::string out = o.has_short_name() ? std::string{'-', static_cast<char>(o.code), ',', ' '} : "    ";
    out.append("--").append(o.long_name);
    if (o.argument != nullptr) {
        out.append("=").append(o.argument);
    }
    return out;
}

} // namespace

std::string help_page()
{
    std::size_t width = 0;
    for (const OptionInfo& o : options) {
        width = std::max(width, names(o).size());
    }
    std::string page(usage);
    for (const OptionInfo& o : options) {
        const std::string n = names(o);
        page.append("  ").append(n).append(width - n.size() + 2, ' ').append(o.help).append("\n");
    }
    page.append(sets);
    for (const NamedScript& s : named_scripts()) {
        page.append(s.name).append(" ");
    }
    page.back() = '.';
    page.append(" Languages:");
    // Wrapped at 80 columns: there are as many codes as the tables hold.
    std::size_t line = page.size() - page.rfind('\n') - 1; // columns, as the codes are ASCII
    for (const model::Language* l : model::all) {
        const bool wrap = line + 1 + l->code.size() + 1 > 80; // and the full stop after the last
        page.append(wrap ? "\n" : " ").append(l->code);
        line = wrap ? l->code.size() : line + 1 + l->code.size();
    }
    return page.append(".").append(notes);
}

} // namespace caesar
