#include "scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::Scan;

// Hands out an input in pieces of a set size, as a pipe or a terminal
// may, and remembers how far it was read.
struct Pieces {
    std::string bytes;
    std::size_t piece;
    std::size_t given = 0;

    std::size_t operator()(char* buf, std::size_t size)
    {
        const std::size_t n = std::min({size, piece, bytes.size() - given});
        std::copy_n(bytes.data() + given, n, buf);
        given += n;
        return n;
    }
};

struct Outcome {
    std::string word;
    int rotation = -1;
    std::size_t word_begin = 0;
    std::size_t end = 0;
    std::string error; // the message's first words, when it fails
};

Outcome scan_in_pieces(std::string_view input, std::size_t piece, std::size_t* given = nullptr)
{
    Pieces source{std::string(input), piece};
    Outcome got;
    try {
        const Scan s =
            caesar::scan(std::ref(source), [&](const char* p, std::size_t n) { got.word.append(p, n); });
        got.rotation = s.rotation;
        got.word_begin = s.word_begin;
        got.end = s.end;
        EXPECT_EQ(s.word_size, got.word.size());
    } catch (const caesar::Error& e) {
        got.error = std::string(e.what()).substr(0, std::string_view(e.what()).find(':'));
    }
    if (given != nullptr) {
        *given = source.given;
    }
    return got;
}

struct Row {
    std::string_view input;
    std::string_view word; // or the error
    int rotation;
    std::size_t word_begin;
    std::size_t end;
};

using namespace std::string_view_literals;

const std::vector<Row> rows = {
    {"abc 1", "abc", 1, 0, 5},
    {"  \n\tHello\n\n3\n", "Hello", 3, 4, 12},
    {"\v\f\rx\v\f\r+25 rest", "x", 25, 3, 10},
    {"x -1", "x", 25, 0, 4},
    {"x -26", "x", 0, 0, 5},
    {"x -0", "x", 0, 0, 4},
    {"x 2147483648", "x", 24, 0, 12},
    {"x -2147483649", "x", 1, 0, 13},
    {"x 00000000000000000000000000000000000000027", "x", 1, 0, 43},
    {"x 12abc", "x", 12, 0, 4},
    {"x 1-2", "x", 1, 0, 3},
    {"a\0b\x1a\xff 3"sv, "a\0b\x1a\xff"sv, 3, 0, 7},
    {"", "no word", -1, 0, 0},
    {" \t\r\n\v\f", "no word", -1, 0, 0},
    {"abc", "no shift", -1, 0, 0},
    {"abc  \n", "no shift", -1, 0, 0},
    {"abc x", "bad shift", -1, 0, 0},
    {"abc -", "bad shift", -1, 0, 0},
    {"abc - 1", "bad shift", -1, 0, 0},
    {"abc +-1", "bad shift", -1, 0, 0},
    {"abc --1", "bad shift", -1, 0, 0},
};

class ScanPieces : public testing::TestWithParam<std::size_t> {};

// Every answer must be the same however the input is cut up.
TEST_P(ScanPieces, SameAnswerHoweverTheInputArrives)
{
    for (const Row& row : rows) {
        const Outcome got = scan_in_pieces(row.input, GetParam());
        SCOPED_TRACE(testing::Message() << "input \"" << row.input << "\"");
        if (row.rotation < 0) {
            EXPECT_EQ(got.error, row.word);
            continue;
        }
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.word, row.word);
        EXPECT_EQ(got.rotation, row.rotation);
        EXPECT_EQ(got.word_begin, row.word_begin);
        EXPECT_EQ(got.end, row.end);
    }
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, ScanPieces, testing::Values(1, 2, 3, 7, 1 << 20));

// At a terminal the line after the shift has not been typed yet: asking
// for it would wait on the person. Nothing past the digits' end is read.
TEST(Scan, StopsReadingWhereTheDigitsEnd)
{
    const std::string_view input = "Hello 3\nnext line";
    std::size_t given = 0;
    const Outcome got = scan_in_pieces(input, 1, &given);
    EXPECT_EQ(got.word, "Hello");
    EXPECT_EQ(given, input.find('\n') + 1);
}

TEST(Scan, WordLongerThanAnyBlock)
{
    const std::string word(3'000'001, 'q');
    const Outcome got = scan_in_pieces("\n" + word + " 5\n", 1 << 20);
    EXPECT_EQ(got.word, word);
    EXPECT_EQ(got.rotation, 5);
    EXPECT_EQ(got.word_begin, 1U);
}

// Spaces can stand anywhere in a 32-byte lane of the fast word scan.
TEST(Scan, WordEndsAtEveryPositionOfALane)
{
    for (std::size_t size = 1; size < 100; ++size) {
        const std::string word(size, 'w');
        for (const char space : " \t\n\v\f\r"sv) {
            const Outcome got = scan_in_pieces(word + space + "1", 1 << 20);
            ASSERT_EQ(got.word, word) << "size " << size << " space " << int{space};
        }
    }
}

} // namespace
