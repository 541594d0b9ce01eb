// caesar: moves every ASCII letter a whole number of places along the
// alphabet of its own case; any other byte passes unchanged. With no
// argument it reads a word and the number from standard input; with a
// number on the command line it encrypts whole texts as they stream; with
// --guess it finds the alphabet and the number under which a text reads
// in a language.

#include "alphabet.hpp"
#include "cha.hpp"
#include "command_line.hpp"
#include "console.hpp"
#include "error.hpp"
#include "guess.hpp"
#include "options.hpp"
#include "rank_line.hpp"
#include "scan.hpp"
#include "shift_number.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace caesar;

constexpr int usage_status = 2;
constexpr int no_reading_status = 3;

void write_text(std::string_view text)
{
    console::write_output(text.data(), text.size());
}

// A regular file is read twice: once to find the word and the shift, once
// more to encrypt the word as it streams out. Memory stays constant
// however long the word is.
void encrypt_word_file(console::Input& in)
{
    const std::uint64_t start = in.offset();
    const auto read = [&in](char* buf, std::size_t size) { return in.read(buf, size); };
    const Scan s = scan(read, [](const char*, std::size_t) {});

    in.seek(start + s.word_begin);
    const auto block = std::make_unique_for_overwrite<char[]>(block_size);
    for (std::uint64_t left = s.word_size; left != 0;) {
        const std::size_t want = left < block_size ? static_cast<std::size_t>(left) : block_size;
        const std::size_t got = in.read(block.get(), want);
        if (got == 0) {
            throw Error("cannot read standard input: the file shrank while being read");
        }
        shift_word({block.get(), got}, s.rotation);
        console::write_output(block.get(), got);
        left -= got;
    }
    // Leave the offset just past the shift, for whoever reads on.
    in.seek(start + s.end);
}

// A pipe or a terminal can be read only once, so the word is kept, in
// blocks that never move, until the shift after it is known.
void encrypt_word_stream(console::Input& in)
{
    std::vector<console::Block> chunks;
    std::size_t last_size = console::Block::size; // bytes used in chunks.back()

    const auto keep = [&](const char* bytes, std::size_t size) {
        while (size != 0) {
            if (last_size == console::Block::size) {
                chunks.emplace_back();
                last_size = 0;
            }
            const std::size_t n = std::min(size, console::Block::size - last_size);
            std::copy_n(bytes, n, chunks.back().data() + last_size);
            last_size += n;
            bytes += n;
            size -= n;
        }
    };
    const Scan s = scan([&in](char* buf, std::size_t size) { return in.read(buf, size); }, keep);

    for (std::size_t i = 0; i != chunks.size(); ++i) {
        const std::size_t size = i + 1 == chunks.size() ? last_size : console::Block::size;
        shift_word({chunks[i].data(), size}, s.rotation);
        console::write_output(chunks[i].data(), size);
    }
}

// The form with no argument: one word and a shift from standard input.
void encrypt_word()
{
    console::Input in;
    // Someone who typed just "caesar" learns what it waits for.
    if (console::typed_at_terminal()) {
        console::report("waiting for a word and a shift, as in 'Hello 3' ('caesar --help' shows the rest)");
    }
    if (in.is_file()) {
        encrypt_word_file(in);
    } else {
        encrypt_word_stream(in);
    }
}

// The block that whole texts are read into, starting on a page: the
// kernel copies a file's pages into it a little faster than elsewhere.
class Block {
public:
    Block() : memory_(std::make_unique_for_overwrite<char[]>(block_size + page))
    {
        void* start = memory_.get();
        std::size_t room = block_size + page;
        data_ = static_cast<char*>(std::align(page, block_size, start, room));
    }
    [[nodiscard]] std::span<char> span() const { return {data_, block_size}; }

private:
    static constexpr std::size_t page = 4096;
    std::unique_ptr<char[]> memory_;
    char* data_ = nullptr;
};

// Runs each input, standard input if there is none, through each, with
// its name. An input that fails is reported and the next goes on, as cat
// does; a failed write ends the run. Returns the exit status.
template <typename Each> int for_each_input(std::span<const char* const> files, Each each)
{
    static const char* const standard_input[] = {"-"};
    const std::span<const char* const> names = files.empty() ? standard_input : files;
    int status = EXIT_SUCCESS;
    for (const char* name : names) {
        try {
            console::Input in(name);
            each(in, name);
        } catch (const ReadError& e) {
            console::report(e.what());
            status = EXIT_FAILURE;
        }
    }
    return status;
}

// The form with a shift on the command line: whole texts, streamed.
int encrypt_text(const Command& c)
{
    const Block block;
    const std::span<char> buffer = block.span();
    if (c.alphabets.empty()) { // a-z and A-Z, the fast way
        return for_each_input(c.files, [&](console::Input& in, const char*) {
            shift_stream(
                buffer, c.rotation, [&in](char* buf, std::size_t size) { return in.read(buf, size); },
                console::write_output);
        });
    }
    Rotor rotor(c.alphabets, c.rotations);
    std::string out;
    return for_each_input(c.files, [&](console::Input& in, const char*) {
        while (const std::size_t n = in.read(buffer.data(), buffer.size())) {
            if (rotor.ascii_only()) {
                rotor.apply_ascii(buffer.first(n));
                console::write_output(buffer.data(), n);
                continue;
            }
            out.clear();
            rotor.apply({buffer.data(), n}, out);
            write_text(out);
        }
        out.clear();
        rotor.finish(out); // a character cut short at the end of a file
        write_text(out);
    });
}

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
    const Moved moved(ciphers);
    std::string head; // what the ranking shows: the start of the text
    static constexpr std::size_t head_size = preview_size + 3; // enough for the last character shown
    const auto keep_head = [&head](const char* bytes, std::size_t size) {
        head.append(bytes, std::min(size, head_size - std::min(head_size, head.size())));
    };
    const auto pass = [&](const char* bytes, std::size_t size) {
        keep_head(bytes, size);
        if (!rank_only) {
            console::write_output(bytes, size);
        }
    };
    std::string sample;
    const auto read = [&in](char* buf, std::size_t size) { return in.read(buf, size); };
    read_sample(block, sample, read, pass, moved);
    keep_head(sample.data(), sample.size());
    const Ranking ranking = rank(sample, ciphers, languages);
    const Cipher& cipher = ciphers[ranking.cipher];
    // The person knows the alphabet they gave; the letters need no name.
    const std::string_view alphabet = ciphers.size() > 1 ? cipher.name : std::string_view();
    std::string text;
    if (rank_only) { // the ranking needs no more than the sample
        for (const Candidate& c : ranking.shifts) {
            text.clear();
            decrypt(cipher, c.shift, head, text);
            write_text(rank_line(c, alphabet, text));
        }
        return EXIT_SUCCESS;
    }
    if (!ranking.read()) { // written as it is; a text with letters is said to read in no language
        if (ranking.unread()) {
            console::report(label +
                            "no reading: the text reads in no language under any shift (no language " +
                            percent(ranking.none) + "); written as it is");
        }
        write_text(sample);
        while (const std::size_t n = in.read(block.data(), block.size())) {
            console::write_output(block.data(), n);
        }
        return ranking.unread() ? no_reading_status : EXIT_SUCCESS;
    }
    if (ranking.moved != 0) { // else no shift changes a byte
        warn_if_unsure(ranking, alphabet, label);
    }
    const int shift = ranking.shifts.front().shift;
    if (cipher.is_letters()) { // the fast way
        const int rotation = caesar::rotation(-shift);
        shift_word(sample, rotation);
        write_text(sample);
        shift_stream(block, rotation, read, console::write_output);
        return EXIT_SUCCESS;
    }
    const int size = cipher.size();
    const std::vector<int> undo(cipher.sets.size(), (size - shift % size) % size);
    Rotor rotor(cipher.sets, undo);
    const auto turn = [&](std::string_view bytes) {
        text.clear();
        rotor.apply(bytes, text);
        write_text(text);
    };
    turn(sample);
    while (const std::size_t n = in.read(block.data(), block.size())) {
        turn({block.data(), n});
    }
    text.clear();
    rotor.finish(text);
    write_text(text);
    return EXIT_SUCCESS;
}

// The form --guess: each input is a text of its own, guessed on its own;
// with rank, the ranking of the shifts is written instead, headed by the
// input's name when there are several. The exit status is 1 if an input
// failed, else 3 if a text read in no language, else 0.
int guess_text(const Command& c, bool rank)
{
    const Block block;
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

} // namespace

int main(int argc, char** argv)
{
    try {
        console::use_binary_mode();
        const Command c = parse_command_line(argc, console::arguments(argc, argv), console::exists);
        switch (c.form) {
        case Form::word:
            encrypt_word();
            return EXIT_SUCCESS;
        case Form::text:
            return encrypt_text(c);
        case Form::guess:
        case Form::rank:
            return guess_text(c, c.form == Form::rank);
        case Form::help:
            write_text(help_page());
            return EXIT_SUCCESS;
        case Form::version:
            write_text("caesar " CAESAR_VERSION "\n");
            return EXIT_SUCCESS;
        }
    } catch (const UsageError& e) {
        console::report(std::string(e.what()) + "\nTry 'caesar --help' for more information.");
        return usage_status;
    } catch (const Error& e) {
        console::report(e.what());
    } catch (const std::bad_alloc&) {
        console::report("out of memory: the word is too long to hold");
    }
    return EXIT_FAILURE;
}
