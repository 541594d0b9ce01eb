/*
 * Tests the letter shift for single characters and for whole buffers. The expected value for one
 * character comes from its position in an alphabet string plus a shift reduced separately by
 * places, so it does not lean on cha's own arithmetic. Pairs written out by hand back that up. The
 * buffer test then takes cha as its reference, so its result means something only while the tests
 * of cha pass.
 */
#include "shift/cha.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::cha;

constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The shift that n stands for, worked out in 64 bits where nothing wraps.
int places(int n)
{
    // The remainder takes the sign of n, so negative results need 26 added: -1 gives -1 and then
    // 25, and INT_MIN gives -24 and then 2.
    const std::int64_t r = static_cast<std::int64_t>(n) % 26;
    return static_cast<int>(r < 0 ? r + 26 : r);
}

class ChaOverEveryByte : public testing::TestWithParam<int> {};

// Checks cha against what defines it: letters keep their case and move
// n places round their alphabet, every other byte stays.
TEST_P(ChaOverEveryByte, MovesLettersRoundTheirAlphabetAndNothingElse)
{
    const int n = GetParam();
    for (int code = 0; code < 256; ++code) {
        const char x = static_cast<char>(code);
        const char y = cha(x, n);
        for (const std::string_view alphabet : {lower, upper}) {
            const auto at = alphabet.find(x);
            if (at != std::string_view::npos) {
                // The sum is at most 25 + 25, and the remainder brings it back into the alphabet:
                // z at 25 with shift 1 gives 26, which is a at 0.
                EXPECT_EQ(y, alphabet[(at + static_cast<std::size_t>(places(n))) % 26])
                    << "byte " << code << " shift " << n;
            }
        }
        if (lower.find(x) == std::string_view::npos && upper.find(x) == std::string_view::npos) {
            EXPECT_EQ(y, x) << "byte " << code << " shift " << n;
        }
        // Negating INT_MIN overflows int, which is undefined, so this one shift has no undo check.
        if (n != INT_MIN) {
            EXPECT_EQ(cha(y, -n), x) << "shift " << -n << " undoes " << n << " on byte " << code;
        }
    }
}

// INT_MAX - 25 is the largest shift to which z's offset of 25 can be added within an int; INT_MAX
// lies beyond that.
INSTANTIATE_TEST_SUITE_P(TellingShifts, ChaOverEveryByte,
                         testing::Values(0, 1, 13, 25, 26, 27, 52, -1, -7, -25, -26, -27, INT_MAX,
                                         INT_MAX - 25, INT_MIN, INT_MIN + 1));

TEST(Cha, KnownPairs)
{
    struct Pair {
        char x;
        int n;
        char y;
    };
    for (const Pair& p : std::vector<Pair>{{'a', 1, 'b'},
                                           {'z', 1, 'a'},
                                           {'x', 3, 'a'},
                                           {'m', 13, 'z'},
                                           {'Z', 1, 'A'},
                                           {'A', 25, 'Z'},
                                           {'z', INT_MAX - 25, 'x'},
                                           {'a', -1, 'z'},
                                           {'A', -1, 'Z'},
                                           {'a', -7, 't'},
                                           {'a', INT_MIN, 'c'}}) {
        EXPECT_EQ(cha(p.x, p.n), p.y) << p.x << " with " << p.n;
    }
}

// The buffer version must agree with cha byte for byte, at every length
// round the widths that a vectorised loop works in, in each width that
// this processor has.
TEST(ShiftWord, AgreesWithChaOnEveryByteAndLength)
{
    std::string all;
    for (int round = 0; round < 3; ++round) {
        for (int code = 0; code < 256; ++code) {
            all.push_back(static_cast<char>(code));
        }
    }
    // Only reduced rotations, 0 to 25, are passed to shift_word here, while cha is tested with any
    // int.
    for (int r = 0; r < 26; ++r) {
        for (const std::size_t size :
             {0U, 1U, 15U, 16U, 17U, 31U, 32U, 33U, 63U, 64U, 65U, 255U, 256U, 257U, 767U, 768U}) {
            for (const std::size_t widest : {1U, 16U, 32U, 64U}) {
                // The word is the tail of the 768 bytes, so size 0 gives an empty word and 768 the
                // whole string.
                std::string word = all.substr(all.size() - size);
                // shift_word overwrites its argument, so the input is kept for cha to work from.
                const std::string before = word;
                caesar::shift_word(word, r, widest);
                for (std::size_t i = 0; i < size; ++i) {
                    ASSERT_EQ(word[i], cha(before[i], r)) << "rotation " << r << " length " << size << " at "
                                                          << i << " in " << widest << " bytes";
                }
            }
        }
    }
}

} // namespace
