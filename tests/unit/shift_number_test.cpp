/*
 * Checks that parse_shift, given only a text, reduces a signed decimal number of any length to a
 * rotation from 0 to 25, and refuses a text that holds anything else.
 */
#include "shift/shift_number.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::parse_shift;

struct Row {
    std::string_view text;
    // Empty when the text must be refused, which keeps a refusal apart from a rotation of 0.
    std::optional<int> rotation;
};

// Negative shifts wrap upward: -3 gives 26 - 3 = 23, while -26 gives 0.
const std::vector<Row> rows = {
    {"0", 0},
    {"3", 3},
    {"+3", 3},
    {"-3", 23},
    {"26", 0},
    {"-26", 0},
    {"27", 1},
    {"-0", 0},
    {"0000000000000000000000000000000000000003", 3},
    {"2147483647", 23},
    {"-2147483648", 2},
    {"2147483648", 24},                      // past int
    {"1000000000000000000000000000001", 15}, // 10^30 + 1
    {"-1000000000000000000000000000001", 11},
    {"", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"1-", std::nullopt},
    {"3x", std::nullopt},
    {"x3", std::nullopt},
    {"3.5", std::nullopt},
    {" 3", std::nullopt},
    {"3 ", std::nullopt},
    {"0x1A", std::nullopt},
    {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is no ASCII digit
};

TEST(ParseShift, WholeNumbersAndNothingElse)
{
    for (const Row& row : rows) {
        // The quotes make an empty text or a stray space visible in a failure.
        EXPECT_EQ(parse_shift(row.text), row.rotation) << "\"" << row.text << "\"";
    }
}

// Any number of digits: ten thousand nines is 10^10000 - 1, 15 mod 26.
TEST(ParseShift, AnyNumberOfDigits)
{
    // Powers of 10 mod 26 repeat every six, so 10^10000 leaves what 10^4 does, 16, and 16 - 1 =
    // 15.
    EXPECT_EQ(parse_shift(std::string(10000, '9')), 15);
    // The negative wraps: 26 - 15 = 11.
    EXPECT_EQ(parse_shift("-" + std::string(10000, '9')), 11);
}

} // namespace
