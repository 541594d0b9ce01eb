// The forms that a run of caesar takes, one file each, and what they
// share: the buffer that texts are read into, the loop over the inputs,
// and the writes.
#pragma once

#include "command_line.hpp"
#include "console.hpp"
#include "error.hpp"

#include "base/sizes.hpp"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace caesar {

constexpr int no_reading_status = 3;

// The form with no argument: one word and a shift from standard input
// (word.cpp).
void encrypt_word();

// The form with a shift on the command line: whole texts, streamed
// (text.cpp). Returns the exit status.
int encrypt_text(const Command& c);

// The form --guess, and with rank --guess --rank (guess_output.cpp).
// Returns the exit status.
int guess_text(const Command& c, bool rank);

// An input's name as messages show it.
inline std::string shown_name(std::string_view name)
{
    return name == "-" ? "standard input" : std::string(name);
}

inline void write_text(std::string_view text)
{
    console::write_output(text.data(), text.size());
}

// The block that whole texts are read into, starting on a page: the
// kernel copies a file's pages into it a little faster than elsewhere.
class ReadBuffer {
public:
    ReadBuffer() : memory_(std::make_unique_for_overwrite<char[]>(block_size + page))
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

} // namespace caesar
