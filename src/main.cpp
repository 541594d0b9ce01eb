// caesar: reads a word and a whole number from standard input and writes
// the word with every ASCII letter moved that many places along the
// alphabet of its own case. Any other byte passes unchanged.

#include "cha.hpp"
#include "console.hpp"
#include "scan.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

using namespace caesar;

// A regular file is read twice: once to find the word and the shift, once
// more to encrypt the word as it streams out. Memory stays constant
// however long the word is.
void encrypt_file()
{
    const std::uint64_t start = console::input_offset();
    const Scan s = scan(console::read_input, [](const char*, std::size_t) {});

    console::seek_input(start + s.word_begin);
    const auto block = std::make_unique_for_overwrite<char[]>(block_size);
    for (std::uint64_t left = s.word_size; left != 0;) {
        const std::size_t want = left < block_size ? static_cast<std::size_t>(left) : block_size;
        const std::size_t got = console::read_input(block.get(), want);
        if (got == 0) {
            throw Error("cannot read standard input: the file shrank while being read");
        }
        shift_word({block.get(), got}, s.rotation);
        console::write_output(block.get(), got);
        left -= got;
    }
    // Leave the offset just past the shift, for whoever reads on.
    console::seek_input(start + s.end);
}

// A pipe or a terminal can be read only once, so the word is kept, in
// blocks that never move, until the shift after it is known.
void encrypt_stream()
{
    constexpr std::size_t chunk_size = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> chunks;
    std::size_t last_size = chunk_size; // bytes used in chunks.back()

    const auto keep = [&](const char* bytes, std::size_t size) {
        while (size != 0) {
            if (last_size == chunk_size) {
                chunks.push_back(std::make_unique_for_overwrite<char[]>(chunk_size));
                last_size = 0;
            }
            const std::size_t n = std::min(size, chunk_size - last_size);
            std::copy_n(bytes, n, chunks.back().get() + last_size);
            last_size += n;
            bytes += n;
            size -= n;
        }
    };
    const Scan s = scan(console::read_input, keep);

    for (std::size_t i = 0; i != chunks.size(); ++i) {
        const std::size_t size = i + 1 == chunks.size() ? last_size : chunk_size;
        shift_word({chunks[i].get(), size}, s.rotation);
        console::write_output(chunks[i].get(), size);
    }
}

} // namespace

int main()
{
    try {
        console::use_binary_mode();
        if (console::input_is_file()) {
            encrypt_file();
        } else {
            encrypt_stream();
        }
        return EXIT_SUCCESS;
    } catch (const Error& e) {
        console::report(e.what());
    } catch (const std::bad_alloc&) {
        console::report("out of memory: the word is too long to hold");
    }
    return EXIT_FAILURE;
}
