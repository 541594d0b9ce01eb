// The form --guess: what the guess of each text writes, the text
// decrypted or the ranking, and what it says on standard error.
#include "forms.hpp"

#include "base/utf8.hpp"
#include "caesar.hpp"
#include "hint.hpp"
#include "json.hpp"
#include "rank_line.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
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

// The end of each part in the sample, the last's at its end.
std::size_t part_end(const Parts& split, std::size_t i, std::size_t size)
{
    return i + 1 < split.parts.size() ? std::min(split.parts[i + 1].from, size) : size;
}

// The line that says how a text read in parts was decrypted, in bytes of
// the input from 0, so that a person can undo each part by hand with
// caesar -d and its shift; the last part runs to the end.
std::string parts_named(const Parts& split, std::size_t before)
{
    std::string out = "decrypted in " + std::to_string(split.parts.size()) + " parts (" +
                      percent(split.candidate.chance) + ", " + std::string(split.candidate.language->code) +
                      "):";
    for (std::size_t i = 0; i < split.parts.size(); ++i) {
        const Part& part = split.parts[i];
        out.append(i == 0 ? " bytes " : ", ").append(std::to_string(part_start(split, i, before)));
        if (i + 1 < split.parts.size()) {
            out.append("-").append(std::to_string(before + split.parts[i + 1].from - 1));
        } else {
            out.append(" to the end");
        }
        if (part.shift == 0) {
            out.append(" as written");
        } else {
            out.append(" with shift ").append(std::to_string(part.shift));
        }
    }
    return out;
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

// The SETs of a cipher as -a takes them, as a JSON array: the letters
// too, and for -a the SETs given.
std::string sets_of(const Cipher& cipher, std::span<const std::string> given)
{
    std::string out = "[";
    const auto add = [&out](std::string_view set) {
        out += out.size() > 1 ? "," : "";
        out += json::quoted(set);
    };
    if (!given.empty()) {
        std::for_each(given.begin(), given.end(), add);
    } else if (cipher.name.empty()) {
        add("a-z");
        add("A-Z");
    } else {
        add(cipher.name);
    }
    return out + "]";
}

// The start of a decryption that a candidate shows: as much as a preview,
// cut between characters.
std::string_view preview_bytes(std::string_view decrypted)
{
    std::size_t i = 0;
    while (i < decrypted.size()) {
        const utf8::Decoded d = utf8::decode(decrypted.substr(i));
        const std::size_t size = d.size == 0 ? 1 : d.size;
        if (i + size > preview_size) {
            break;
        }
        i += size;
    }
    return decrypted.substr(0, i);
}

// What the guess of a text found, as the JSON's verdict says it.
std::string_view verdict(const Ranking& ranking)
{
    if (ranking.in_no_language()) {
        return "no reading";
    }
    if (ranking.moved == 0 || !ranking.found()) {
        return "no letters";
    }
    return ranking.best_chance() >= sure_chance ? "sure" : "uncertain";
}

// Appends a field of a JSON object, after those before it.
void field(std::string& out, std::string_view name, std::string_view value)
{
    out += out.empty() || out.back() == '{' ? "" : ",";
    out += '"';
    out += name;
    out += '"';
    out += ':';
    out += value;
}

// A candidate as an object of the JSON's candidates.
std::string candidate(const Candidate& c, const std::string& alphabet, std::string_view decrypted)
{
    std::string out = "{";
    field(out, "shift", std::to_string(c.shift));
    field(out, "alphabet", alphabet);
    field(out, "language", json::quoted(c.language->code));
    field(out, "chance", json::number(c.chance));
    field(out, "preview", json::quoted(preview_bytes(decrypted)));
    return out + "}";
}

// The parts of a reading in parts as a JSON array: each part's first byte
// of the text and its shift.
std::string parts_of(const Parts& split, std::size_t before)
{
    std::string out = "[";
    for (std::size_t i = 0; i < split.parts.size(); ++i) {
        out += i == 0 ? "{" : ",{";
        field(out, "from", std::to_string(part_start(split, i, before)));
        field(out, "shift", std::to_string(split.parts[i].shift));
        out += '}';
    }
    return out + "]";
}

// The reading in parts as an object of the JSON's candidates: its parts
// in place of a shift.
std::string parts_candidate(const Parts& split, std::size_t before, std::string_view head)
{
    const std::string text = decrypt_parts(split, head, before);
    std::string out = "{";
    field(out, "parts", parts_of(split, before));
    field(out, "language", json::quoted(split.candidate.language->code));
    field(out, "chance", json::number(split.candidate.chance));
    field(out, "preview", json::quoted(preview_bytes(text)));
    return out + "}";
}

// Every candidate of a ranking as a JSON array, best first, a reading in
// parts among them in its place by chance; none when no shift is in
// question.
std::string json_candidates(const Ranking& ranking, const std::string& alphabet, std::string_view head,
                            std::size_t before, bool none)
{
    std::string candidates = "[";
    std::string text;
    bool split_shown = none || ranking.split.parts.empty();
    for (std::size_t i = 0; !none && i < ranking.shifts.size(); ++i) {
        if (!split_shown && ranking.split.candidate.chance > ranking.shifts[i].chance) {
            candidates.append(i == 0 ? "" : ",")
                .append(parts_candidate(ranking.split, before, head))
                .append(",");
            split_shown = true;
        }
        text.clear();
        decrypt(ranking.best_cipher(), ranking.shifts[i].shift, head, text);
        candidates += i == 0 || candidates.back() == ',' ? "" : ",";
        candidates += candidate(ranking.shifts[i], alphabet, text);
    }
    if (!split_shown) {
        candidates.append(",").append(parts_candidate(ranking.split, before, head));
    }
    return candidates + "]";
}

// The fields of a text's JSON object after its text: the verdict, the
// best reading and, with rank, every candidate. A text decrypted in parts
// has them in a field of its own, its shift the first part's.
std::string json_results(const Ranking& ranking, const std::string& alphabet, std::string_view head,
                         bool rank, std::size_t before)
{
    const std::string_view said = verdict(ranking);
    const Candidate& best = ranking.shifts.front();
    const bool none = said == "no letters"; // no shift is in question
    std::string out;
    field(out, "verdict", json::quoted(said));
    const bool parts = !none && ranking.in_parts();
    const Candidate& shown = parts ? ranking.split.candidate : best;
    field(out, "shift", std::to_string(none ? 0 : shown.shift));
    field(out, "alphabet", alphabet);
    field(out, "language", none ? "null" : json::quoted(shown.language->code));
    field(out, "chance", none ? "null" : json::number(shown.chance));
    field(out, "no_language", none ? "null" : json::number(ranking.none));
    if (parts) {
        field(out, "parts", parts_of(ranking.split, before));
    }
    if (rank) {
        field(out, "candidates", json_candidates(ranking, alphabet, head, before, none));
    }
    return "," + out + "}\n";
}

// Where a guess writes the text: as it is, or as the text field of a JSON
// object, escaped as it streams.
class TextOut {
public:
    explicit TextOut(bool json) : json_(json) {}
    void operator()(const char* bytes, std::size_t size)
    {
        if (!json_) {
            console::write_output(bytes, size);
            return;
        }
        escaped_.clear();
        text_.add({bytes, size}, escaped_);
        write_text(escaped_);
    }
    // The end of the text field: the bytes that became U+FFFD.
    void finish()
    {
        if (json_) {
            escaped_.clear();
            text_.finish(escaped_);
            escaped_ += '"';
            field(escaped_, "replaced_bytes", std::to_string(text_.replaced()));
            write_text(escaped_);
        }
    }

private:
    bool json_;
    json::String text_;
    std::string escaped_;
};

// What guess_one is given besides the text.
struct Guessing {
    const Command& command;
    std::span<char> block;
    std::span<const Cipher> ciphers;
    Languages languages;
    NothingMoved* watch; // with -a: the hint when nothing moved
};

// The ranking of a text, a line per shift; an empty text has none. The
// reading in parts, if one was weighed, stands in its place by chance.
void write_ranking(const Ranking& ranking, std::string_view alphabet, std::string_view head,
                   std::size_t before)
{
    std::string text;
    bool split_shown = head.empty() || ranking.split.parts.empty();
    for (std::size_t i = 0; !head.empty() && i < ranking.shifts.size(); ++i) {
        const Candidate& c = ranking.shifts[i];
        if (!split_shown && ranking.split.candidate.chance > c.chance) {
            write_text(parts_line(ranking.split, head, before));
            split_shown = true;
        }
        text.clear();
        decrypt(ranking.best_cipher(), c.shift, head, text);
        write_text(rank_line(c, alphabet, text, ranking.shifts.size()));
    }
    if (!split_shown) {
        write_text(parts_line(ranking.split, head, before));
    }
}

// The text after its sample, the sample first: decrypted with the best
// shift, or as it is when there is none to write.
template <typename Read>
void write_rest(const Ranking& ranking, std::string& sample, std::span<char> block, Read read, TextOut& out)
{
    if (!ranking.found()) {
        out(sample.data(), sample.size());
        while (const std::size_t n = read(block.data(), block.size())) {
            out(block.data(), n);
        }
        return;
    }
    const auto write = [&out](const char* bytes, std::size_t size) { out(bytes, size); };
    if (ranking.in_parts()) { // each part of the sample with its shift, the rest with the last's
        const Parts& split = ranking.split;
        for (std::size_t i = 0; i < split.parts.size(); ++i) {
            const std::size_t from = split.parts[i].from;
            Shifter shifter((26 - split.parts[i].shift) % 26);
            const std::string_view part = shifter.shift(
                std::span<char>(sample).subspan(from, part_end(split, i, sample.size()) - from));
            out(part.data(), part.size());
            if (i + 1 == split.parts.size()) {
                shifter.stream(block, read, write);
            }
        }
        return;
    }
    Shifter shifter = ranking.shifter();
    const std::string_view first = shifter.shift(sample);
    out(first.data(), first.size());
    shifter.stream(block, read, write);
}

// What a guess says on standard error of its text, but with --json.
void report(const Ranking& ranking, std::string_view alphabet, const std::string& label, Languages languages,
            std::size_t before)
{
    if (ranking.in_parts()) {
        console::report(label + parts_named(ranking.split, before));
    } else if (ranking.in_no_language()) {
        console::report(label + "no reading: the text reads in no language under any shift (no language " +
                        percent(ranking.none) + "); written as it is" + other_language(languages));
    } else if (ranking.found() && ranking.moved != 0) { // else no shift changes a byte
        warn_if_unsure(ranking, alphabet, label);
    }
}

// The form --guess on one text: a sample from the start decides the
// shift; it is written decrypted, and the rest streams after it. With
// rank, the ranking is written instead; with json, the text and the
// results as one JSON object. Returns the exit status: 3 when the text
// reads in no language, which is then written as it is.
int guess_one(console::Input& in, bool rank_only, const std::string& label, const char* name,
              const Guessing& g)
{
    const bool json = g.command.json;
    const bool text_out = json || !rank_only;
    TextOut out(json);
    if (json) {
        write_text(R"({"file":)" + json::quoted(name) + R"(,"text":")");
    }
    std::size_t before = 0; // bytes passed before the sample
    const auto pass = [&](const char* bytes, std::size_t size) {
        before += size;
        if (g.watch != nullptr) {
            g.watch->see({bytes, size});
        }
        if (text_out) {
            out(bytes, size);
        }
    };
    const auto read = [&in](char* buf, std::size_t size) { return in.read(buf, size); };
    std::string sample;
    Head head; // what the ranking shows: the start of the text
    const Ranking ranking = guess(g.block, read, pass, g.ciphers, g.languages, sample, head);
    if (g.watch != nullptr && ranking.moved == 0) {
        g.watch->see(sample);
    }
    const Cipher& cipher = ranking.best_cipher();
    // The person knows the alphabet they gave; the letters need no name.
    const std::string_view alphabet = g.ciphers.size() > 1 ? cipher.name : std::string_view();
    if (!text_out) { // the ranking needs no more than the sample
        write_ranking(ranking, alphabet, head.text(), before);
    } else {
        if (!json) {
            report(ranking, alphabet, label, g.languages, before);
        }
        write_rest(ranking, sample, g.block, read, out);
    }
    if (json) {
        out.finish();
        write_text(json_results(ranking, sets_of(cipher, g.command.sets), head.text(), rank_only, before));
    }
    if (g.watch != nullptr) { // it saw only what passed before the sample, all of a text with nothing moved
        if (const std::string hint = g.watch->hint(); !hint.empty() && ranking.moved == 0) {
            console::report(label + hint);
        }
    }
    return ranking.in_no_language() && !rank_only ? no_reading_status : EXIT_SUCCESS;
}

// Whether the inputs read standard input.
bool reads_standard_input(std::span<const char* const> files)
{
    return files.empty() ||
           std::any_of(files.begin(), files.end(), [](const char* f) { return std::string_view(f) == "-"; });
}

} // namespace

// The form --guess: each input is a text of its own, guessed on its own;
// with rank, the ranking of the shifts is written instead, headed by the
// input's name when there are several (with --json, the object names it).
// The exit status is 1 if an input failed, else 3 if a text read in no
// language, else 0.
int guess_text(const Command& c, bool rank)
{
    // Someone who typed "caesar -g" learns how the text ends.
    if (console::typed_at_terminal() && reads_standard_input(c.files)) {
#ifdef _WIN32
        console::report("reading the text to guess until Ctrl+Z and Enter ('caesar --help' shows the rest)");
#else
        console::report("reading the text to guess until Ctrl+D ('caesar --help' shows the rest)");
#endif
    }
    const ReadBuffer block;
    const bool several = c.files.size() > 1;
    std::vector<Cipher> given;
    const std::span<const Cipher> ciphers = ciphers_of(c, given);
    const Languages languages = c.languages.empty() ? Languages(model::all) : Languages(c.languages);
    // With no -a, every script's alphabet is tried: nothing is left unmoved.
    std::optional<NothingMoved> watch;
    if (!c.alphabets.empty()) {
        watch.emplace(c.alphabets, c.sets);
    }
    const Guessing g{c, block.span(), ciphers, languages, watch ? &*watch : nullptr};
    bool first = true;
    int status = EXIT_SUCCESS;
    const int read_status = for_each_input(c.files, [&](console::Input& in, const char* name) {
        const std::string shown = shown_name(name);
        if (rank && several && !c.json) {
            write_text((first ? "==> " : "\n==> ") + shown + " <==\n");
        }
        first = false;
        const std::string label = several ? "'" + shown + "': " : "";
        try {
            if (guess_one(in, rank, label, name, g) != EXIT_SUCCESS) {
                status = no_reading_status;
            }
        } catch (const ReadError& e) {
            if (c.json) { // the line begun is ended, the error in place of the results
                std::string end = "\"";
                field(end, "error", json::quoted(e.what()));
                write_text(end + "}\n");
            }
            throw;
        }
    });
    return read_status != EXIT_SUCCESS ? read_status : status;
}

} // namespace caesar
