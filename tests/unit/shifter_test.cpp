#include "shift/cha.hpp"
#include "shift/shift_number.hpp"
#include "shift/shifter.hpp"

#include "alphabet/alphabet.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::Alphabet;
using caesar::Direction;
using caesar::Shifter;

TEST(RotationUndoing, IsTheInverseForEveryShift)
{
    struct Row {
        int shift;
        int size;
        int undo;
    };
    for (const Row& r :
         {Row{0, 26, 0}, Row{3, 26, 23}, Row{26, 26, 0}, Row{29, 26, 23}, Row{-3, 26, 3}, Row{47, 94, 47},
          Row{INT_MAX, 26, 26 - INT_MAX % 26}, Row{INT_MIN, 26, -(INT_MIN % 26)}}) {
        EXPECT_EQ(caesar::rotation_undoing(r.shift, r.size), r.undo) << r.shift << " in " << r.size;
    }
}

// Runs text through the shifter in pieces of size piece, as a stream would.
std::string shifted(Shifter& s, std::string_view text, std::size_t piece)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += piece) {
        std::string bytes(text.substr(i, piece));
        out += s.shift(bytes);
    }
    return out += s.finish();
}

std::vector<Alphabet> sets(std::initializer_list<std::string_view> given)
{
    std::vector<Alphabet> out;
    for (const std::string_view set : given) {
        const std::vector<Alphabet> parsed = caesar::parse_alphabets(set).alphabets;
        out.insert(out.end(), parsed.begin(), parsed.end());
    }
    return out;
}

// Every way of building a shifter gives the same text, whichever path it
// takes: the letters' own shift, the rotor's table, or the rotor.
TEST(Shifter, EveryPathShiftsAlike)
{
    struct Row {
        std::vector<Alphabet> alphabets;
        int shift;
        Direction direction;
        std::string_view in;
        std::string_view out;
    };
    const std::vector<Row> rows = {
        {{}, 3, Direction::encrypt, "Hello, World", "Khoor, Zruog"},
        {{}, 3, Direction::decrypt, "Khoor, Zruog", "Hello, World"},
        {sets({"A-Z", "a-z"}), -23, Direction::encrypt, "Hello", "Khoor"}, // the letters, either order
        {sets({"a-z", "A-Z", "0-9"}), 13, Direction::encrypt, "Abc 123", "Nop 456"},
        {sets({"[:graph:]"}), 47, Direction::decrypt, "w6==@", "Hello"},
        {sets({"[:ru:]"}), 1, Direction::encrypt, "Я ёж", "А жз"},
        {sets({"[:ru:]"}), 1, Direction::decrypt, "А жз", "Я ёж"},
    };
    for (const Row& r : rows) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
            Shifter s(r.alphabets, r.shift, r.direction);
            EXPECT_EQ(shifted(s, r.in, piece), r.out)
                << r.in << " by " << r.shift << " in pieces of " << piece;
        }
    }
}

TEST(Shifter, ParsesAShiftOfAnySizePerAlphabet)
{
    const std::vector<Alphabet> ru = sets({"[:ru:]"});
    // The rotation of the whole number in 33 letters, not of an int cut down.
    std::optional<Shifter> s = Shifter::parse(ru, "100000000000000000001", Direction::encrypt);
    ASSERT_TRUE(s);
    const int r = *caesar::parse_shift("100000000000000000001", 33);
    Shifter by_rotation(ru, std::vector<int>(2, r));
    EXPECT_EQ(shifted(*s, "Привет", 2), shifted(by_rotation, "Привет", 2));
    EXPECT_FALSE(Shifter::parse(ru, "3x", Direction::encrypt));
    EXPECT_FALSE(Shifter::parse({}, "-", Direction::decrypt));
}

// A character cut at the end of the text passes as it was.
TEST(Shifter, FinishLetsOutACharacterCutShort)
{
    Shifter s(sets({"[:ru:]"}), 1, Direction::encrypt);
    std::string bytes = "я\xD0";
    EXPECT_EQ(s.shift(bytes), "а");
    EXPECT_EQ(s.finish(), "\xD0");
}

} // namespace
