// The form with no argument: a word and a shift read from standard input,
// the word written shifted, in constant memory however long it is.
#include "forms.hpp"

#include "scan.hpp"
#include "shift/cha.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace caesar {
namespace {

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
// blocks that never move, until the shift after it is known. They start
// small and double up to Block::most, so that memory grows with the
// word: a short one needs little, and a long one is held in blocks that
// take huge pages.
void encrypt_word_stream(console::Input& in)
{
    static constexpr std::size_t first_size = std::size_t{64} << 10;
    std::vector<console::Block> chunks;
    std::size_t last_size = 0; // bytes used in chunks.back()
    // Where a doubled block does not fit, a smaller one may: the word is
    // too long only when not even the first size can be had.
    const auto add_chunk = [&chunks](std::size_t size) {
        for (;;) {
            try {
                chunks.emplace_back(size);
                return;
            } catch (const std::bad_alloc&) {
                if (size == first_size) {
                    throw;
                }
                size /= 2;
            }
        }
    };

    const auto keep = [&](const char* bytes, std::size_t size) {
        while (size != 0) {
            if (chunks.empty() || last_size == chunks.back().size()) {
                add_chunk(chunks.empty() ? first_size
                                         : std::min(2 * chunks.back().size(), console::Block::most));
                last_size = 0;
            }
            const std::size_t n = std::min(size, chunks.back().size() - last_size);
            std::copy_n(bytes, n, chunks.back().data() + last_size);
            last_size += n;
            bytes += n;
            size -= n;
        }
    };
    const Scan s = scan([&in](char* buf, std::size_t size) { return in.read(buf, size); }, keep);

    for (std::size_t i = 0; i != chunks.size(); ++i) {
        const std::size_t size = i + 1 == chunks.size() ? last_size : chunks[i].size();
        shift_word({chunks[i].data(), size}, s.rotation);
        console::write_output(chunks[i].data(), size);
    }
}

} // namespace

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

} // namespace caesar
