// Throughput of the two loops that a huge word runs through: the letter
// shift over a buffer, and the scan for the word's end.
#include "scan.hpp"
#include "shift/cha.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

std::string sample(std::size_t size)
{
    const std::string pattern = "Zz9.Hello,World!The-quick_brown(fox)jumps~over@the#lazy$dog%0123";
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        s.append(pattern, 0, std::min(pattern.size(), size - s.size()));
    }
    return s;
}

void shift_word(benchmark::State& state)
{
    std::string word = sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        caesar::shift_word(word, 3);
        benchmark::DoNotOptimize(word.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(shift_word)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

// In 16-byte vectors, as WebAssembly has them: what the page's loop is set against.
void shift_word_16(benchmark::State& state)
{
    std::string word = sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        caesar::shift_word(word, 3, 16);
        benchmark::DoNotOptimize(word.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(shift_word_16)->Arg(1 << 20);

void scan_word(benchmark::State& state)
{
    const std::string input = sample(static_cast<std::size_t>(state.range(0))) + " 3";
    for (auto _ : state) {
        std::size_t at = 0;
        const auto read = [&](char* buf, std::size_t size) {
            const std::size_t n = std::min(size, input.size() - at);
            std::copy_n(input.data() + at, n, buf);
            at += n;
            return n;
        };
        benchmark::DoNotOptimize(caesar::scan(read, [](const char*, std::size_t) {}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(scan_word)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
