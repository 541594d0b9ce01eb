#include "cha.hpp"
#include "guess.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::rank_shifts;

std::string encrypt(std::string_view plain, int shift)
{
    std::string text(plain);
    caesar::shift_word(text, caesar::rotation(shift));
    return text;
}

// Telling texts, each tried under every shift: the guess must name it.
TEST(RankShifts, FindsTheShiftOfTellingTexts)
{
    const std::vector<std::string_view> texts = {
        "Hello",                        // a single word
        "Meet me at 10:30, room 221B!", // digits and punctuation
        "tHe QuIcK bRoWn FoX",          // mixed case
        "nowhere",                      // its rotation by 13, abjurer, is English too
        "Attack at dawn",
    };
    for (const std::string_view plain : texts) {
        for (int shift = 0; shift < 26; ++shift) {
            const auto ranked = rank_shifts(encrypt(plain, shift));
            EXPECT_EQ(ranked.front().shift, shift) << plain << " under " << shift;
        }
    }
}

TEST(RankShifts, ChancesAreOrderedAndSumToOne)
{
    const auto ranked = rank_shifts(encrypt("The quick brown fox jumps over the lazy dog", 9));
    double sum = 0;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        sum += ranked[i].chance;
        if (i != 0) {
            EXPECT_GE(ranked[i - 1].score, ranked[i].score);
        }
    }
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_GT(ranked.front().chance, 0.99);
}

// With no letters every shift gives the same text: shift 0, in order.
TEST(RankShifts, NoLettersKeepsShiftZero)
{
    for (const std::string_view text : {"", "1234 !?\n", "\x00\xff\x80"}) {
        const auto ranked = rank_shifts(text);
        for (int i = 0; i < 26; ++i) {
            EXPECT_EQ(ranked[static_cast<std::size_t>(i)].shift, i);
            EXPECT_DOUBLE_EQ(ranked[static_cast<std::size_t>(i)].chance, 1.0 / 26);
        }
    }
}

} // namespace
