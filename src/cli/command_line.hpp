// The command line: which form runs, with what shift, on which files.
#pragma once

#include "alphabet/alphabet.hpp"
#include "guess/languages.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace caesar {

enum class Form { word, text, guess, rank, help, version };

struct Command {
    Form form = Form::word;
    int rotation = 0;               // text: 0 to 25, decryption already applied
    std::vector<const char*> files; // none means standard input
    // Alphabets other than a-z and A-Z (-a, --digits): none means those
    // two, as ever. For text, each with its rotation, decryption applied;
    // for the guess, exactly one.
    std::vector<Alphabet> alphabets;
    std::vector<int> rotations;
    // The guess: the languages weighed (-l); none means every one.
    std::vector<const model::Language*> languages;
    bool json = false; // the guess's results as JSON Lines (--json)
    // The SETs as -a took them, --digits's 0-9 among them, for the names
    // that the guess writes.
    std::vector<std::string> sets;
};

// Whether a file of that name is there: the command line asks before it
// calls a whole number given to --guess a shift rather than a file.
using Exists = bool (*)(const char* path);

// Reads the arguments as main receives them. Options may stand before,
// between or after the operands; "--" ends them. A sign and digits are
// never an option: "caesar -3 FILE". Throws UsageError.
Command parse_command_line(int argc, char** argv, Exists exists);

} // namespace caesar
