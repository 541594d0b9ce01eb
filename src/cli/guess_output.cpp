// The form --guess: what the guess of each text writes, the text
// decrypted or the ranking, and what it says on standard error.
#include "forms.hpp"

#include "caesar.hpp"
#include "rank_line.hpp"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace caesar {
namespace {

std::string percent(double chance)
{
    std::array<char, 16> text{};
    static_cast<void>(std::snprintf(text.data(), text.size(), "%.2f%%", 100 * chance));
    return text.data();
}

// What a guess writes beside its figures: the shift, and the alphabet
// where it is not the letters.
std::string shift_named(const Candidate& c, std::string_view alphabet)
{
    return std::to_string(c.shift) + (alphabet.empty() ? "" : " of " + std::string(alphabet)) + " (" +
           percent(c.chance) + ", " + std::string(c.language->code) + ")";
}

// One line on standard error when the best shift is not sure enough.
void warn_if_unsure(const Ranking& ranking, std::string_view alphabet, std::string_view label)
{
    const std::vector<Candidate>& shifts = ranking.shifts;
    if (shifts.front().chance >= sure_chance) {
        return;
    }
    std::string second;
    if (shifts.size() > 1) {
        second = " or " + shift_named(shifts[1], alphabet);
    }
    console::report(std::string(label) + "uncertain guess: shift " + shift_named(shifts.front(), alphabet) +
                    second + ", no language " + percent(ranking.none) +
                    "; 'caesar --guess --rank' shows every shift");
}

// What the line of no reading adds: a text of letters that reads in none
// of the languages weighed may well be in another, which the guess does
// not know, or which -l left out; the codes, that the person may tell.
std::string other_language(Languages languages)
{
    std::string codes;
    for (const model::Language* l : languages) {
        if (!codes.empty()) {
            codes += ' ';
        }
        codes += l->code;
    }
    if (languages.size() < model::all.size()) {
        return "; it may be in a language other than those weighed (" + codes + ")";
    }
    return "; it may be in a language that the guess does not know (it knows " + codes + ")";
}

// What a guess tries: the alphabets of -a, turned as one (kept in given),
// or, with none, every alphabet that the guess knows.
std::span<const Cipher> ciphers_of(const Command& c, std::vector<Cipher>& given)
{
    if (c.alphabets.empty()) {
        return every_cipher();
    }
    given.push_back(cipher_of(c.alphabets));
    return given;
}

// The form --guess on one text: a sample from the start decides the
// shift; it is written decrypted, and the rest streams after it. With
// rank, the ranking is written instead. Returns the exit status: 3 when
// the text reads in no language, which is then written as it is.
int guess_one(console::Input& in, bool rank_only, const std::string& label, std::span<char> block,
              std::span<const Cipher> ciphers, Languages languages)
{
    const auto pass = [rank_only](const char* bytes, std::size_t size) {
        if (!rank_only) {
            console::write_output(bytes, size);
        }
    };
    const auto read = [&in](char* buf, std::size_t size) { return in.read(buf, size); };
    std::string sample;
    Head head; // what the ranking shows: the start of the text
    const Ranking ranking = guess(block, read, pass, ciphers, languages, sample, head);
    const Cipher& cipher = ranking.best_cipher();
    // The person knows the alphabet they gave; the letters need no name.
    const std::string_view alphabet = ciphers.size() > 1 ? cipher.name : std::string_view();
    if (rank_only) { // the ranking needs no more than the sample
        std::string text;
        for (const Candidate& c : ranking.shifts) {
            text.clear();
            decrypt(cipher, c.shift, head.text(), text);
            write_text(rank_line(c, alphabet, text));
        }
        return EXIT_SUCCESS;
    }
    if (!ranking.found()) { // written as it is; a text with letters is said to read in no language
        if (ranking.in_no_language()) {
            console::report(label +
                            "no reading: the text reads in no language under any shift (no language " +
                            percent(ranking.none) + "); written as it is" + other_language(languages));
        }
        write_text(sample);
        while (const std::size_t n = in.read(block.data(), block.size())) {
            console::write_output(block.data(), n);
        }
        return ranking.in_no_language() ? no_reading_status : EXIT_SUCCESS;
    }
    if (ranking.moved != 0) { // else no shift changes a byte
        warn_if_unsure(ranking, alphabet, label);
    }
    Shifter shifter = ranking.shifter();
    write_text(shifter.shift(sample));
    shifter.stream(block, read, console::write_output);
    return EXIT_SUCCESS;
}

} // namespace

// The form --guess: each input is a text of its own, guessed on its own;
// with rank, the ranking of the shifts is written instead, headed by the
// input's name when there are several. The exit status is 1 if an input
// failed, else 3 if a text read in no language, else 0.
int guess_text(const Command& c, bool rank)
{
    const ReadBuffer block;
    const bool several = c.files.size() > 1;
    std::vector<Cipher> given;
    const std::span<const Cipher> ciphers = ciphers_of(c, given);
    const Languages languages = c.languages.empty() ? Languages(model::all) : Languages(c.languages);
    bool first = true;
    int status = EXIT_SUCCESS;
    const int read_status = for_each_input(c.files, [&](console::Input& in, const char* name) {
        const std::string shown = std::string_view(name) == "-" ? "standard input" : name;
        if (rank && several) {
            write_text((first ? "==> " : "\n==> ") + shown + " <==\n");
        }
        first = false;
        const std::string label = several ? "'" + shown + "': " : "";
        if (guess_one(in, rank, label, block.span(), ciphers, languages) != EXIT_SUCCESS) {
            status = no_reading_status;
        }
    });
    return read_status != EXIT_SUCCESS ? read_status : status;
}

} // namespace caesar
