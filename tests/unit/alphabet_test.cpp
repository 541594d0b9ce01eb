#include "alphabet/alphabet.hpp"
#include "base/utf8.hpp"
#include "shift/rotor.hpp"
#include "shift/shifter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using caesar::Alphabet;
using caesar::parse_set;

Alphabet chars(std::u32string_view s)
{
    return {s.begin(), s.end()};
}

struct SetRow {
    std::string_view set;
    std::u32string_view chars; // when good
    std::string_view error;    // the start of the message, when bad
};

const std::vector<SetRow> set_rows = {
    {"abc", U"abc", ""},
    {"a-e", U"abcde", ""},
    {"0-9", U"0123456789", ""},
    {"-ab", U"-ab", ""},       // a '-' first stands for itself
    {"ab-", U"ab-", ""},       // and last
    {"a\\-c", U"a-c", ""},     // escaped
    {"\\\\x", U"\\x", ""},     // a backslash
    {"x-z0-2", U"xyz012", ""}, // ranges in a row
    {"[:digit:]", U"0123456789", ""},
    {"[:lower:][:upper:]", U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},
    {"[:graph:]",
     U"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", ""},
    {"[a", U"[a", ""},                                      // no class: a '[' is a character
    {"\xd0\xb0-\xd0\xb3", U"\u0430\u0431\u0432\u0433", ""}, // а-г, by code point
    {"\xce\xb1\xce\xb2\xf0\x9f\x98\x80", U"\u03b1\u03b2\U0001F600", ""},
    {"\xed\x9f\xbf-\xee\x80\x80", U"\ud7ff\ue000", ""}, // U+D7FF-U+E000: the surrogates between are none
    {"", U"", "empty"},
    {"a", U"", "one character"},
    {"z-a", U"", "backwards range 'z-a'"},
    {"[:alpha:]", U"", "unknown class '[:alpha:]'"},
    {"ab\xff", U"", "not valid UTF-8"},
    {"ab\xc3", U"", "not valid UTF-8"},             // cut short
    {"ab\xc0\xaf", U"", "not valid UTF-8"},         // overlong
    {"ab\xed\xa0\x80", U"", "not valid UTF-8"},     // a surrogate
    {"ab\xf4\x90\x80\x80", U"", "not valid UTF-8"}, // past U+10FFFF
    {"aba", U"", "'a' appears twice"},
    {"a-cb", U"", "'b' appears twice"},
    {"a\\n", U"", "a backslash escapes only"},
};

class SetSyntax : public testing::TestWithParam<SetRow> {};

TEST_P(SetSyntax, ReadsOrRefuses)
{
    const SetRow& row = GetParam();
    const caesar::ParsedSet p = parse_set(row.set);
    if (row.error.empty()) {
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.chars, chars(row.chars));
    } else {
        EXPECT_TRUE(p.error.starts_with(row.error)) << p.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SetSyntax, testing::ValuesIn(set_rows));

// A script's name stands for its small letters and its capitals, as
// many of each, none twice; among other characters it is refused.
TEST(Scripts, NameTwoAlphabetsOfOneSize)
{
    const std::vector<std::pair<std::string_view, std::size_t>> scripts = {
        {"[:ru:]", 33}, {"[:ru32:]", 32}, {"[:uk:]", 33}, {"[:el:]", 24}, {"[:bg:]", 30}, {"[:sr:]", 30}};
    for (const auto& [name, size] : scripts) {
        const caesar::ParsedAlphabets p = caesar::parse_alphabets(name);
        ASSERT_EQ(p.error, "") << name;
        ASSERT_EQ(p.alphabets.size(), 2U) << name;
        EXPECT_EQ(p.alphabets[0].size(), size) << name;
        EXPECT_EQ(p.alphabets[1].size(), size) << name;
        EXPECT_EQ(caesar::overlap(p.alphabets), "") << name;
    }
    EXPECT_EQ(caesar::parse_alphabets("[:el:]").alphabets[1].front(), U'\u0391'); // Α
    EXPECT_EQ(caesar::parse_alphabets("a-c").alphabets, std::vector<Alphabet>{chars(U"abc")});
    EXPECT_EQ(caesar::parse_alphabets("a[:ru:]").error,
              "'[:ru:]' names a script's small and capital letters: give it alone, as -a '[:ru:]'");
    EXPECT_EQ(caesar::parse_alphabets("x").error, "one character: an alphabet needs two at least");
}

TEST(Overlap, NamesACharacterInTwoAlphabets)
{
    EXPECT_EQ(caesar::overlap(std::vector<Alphabet>{chars(U"abc"), chars(U"xyz")}), "");
    EXPECT_EQ(caesar::overlap(std::vector<Alphabet>{chars(U"abc"), chars(U"xcz")}),
              "'c' is in two alphabets: a character may turn in one only");
}

std::string apply(const std::vector<Alphabet>& alphabets, const std::vector<int>& rotations,
                  std::string_view in, std::size_t piece = 1 << 20)
{
    caesar::Rotor rotor(alphabets, rotations);
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += piece) {
        rotor.apply(in.substr(i, piece), out);
    }
    rotor.finish(out);
    return out;
}

struct ShiftRow {
    std::vector<std::string_view> sets;
    int shift;
    std::string_view in;
    std::string_view out;
};

const std::vector<ShiftRow> shift_rows = {
    {{"[:graph:]"}, 47, "Hello, World!", "w6==@[ (@C=5P"},
    {{"[:lower:]", "[:upper:]", "0-9"}, 3, "a1z9 Zz", "d4c2 Cc"},
    {{"0-9"}, -1, "a0b9", "a9b8"},
    {{"\xd0\xb0-\xd1\x8f"}, 1, "\xd1\x8f\xd0\xb0 z", "\xd0\xb0\xd0\xb1 z"}, // я а -> а б
    {{"a\xc3\xa9"},
     1,
     "a\xc3\xa9 b",
     "\xc3\xa9"
     "a b"},                                                                  // one byte to two and back
    {{"ab"}, 1, "a\xff\xc3(b\xe2\x82", "b\xff\xc3(a\xe2\x82"},                // bytes that are no UTF-8 pass
    {{"\xe2\x82\xac$"}, 1, "\xe2\x82\xac$\xe2\x82", "$\xe2\x82\xac\xe2\x82"}, // € $, and a cut € at the end
};

class Shift : public testing::TestWithParam<ShiftRow> {};

TEST_P(Shift, MovesEachCharacterWithinItsAlphabet)
{
    const ShiftRow& row = GetParam();
    std::vector<Alphabet> alphabets;
    std::vector<int> rotations;
    for (const std::string_view set : row.sets) {
        alphabets.push_back(parse_set(set).chars);
        const int size = static_cast<int>(alphabets.back().size());
        rotations.push_back((row.shift % size + size) % size);
    }
    // Whole, and byte by byte so that every character is split.
    EXPECT_EQ(apply(alphabets, rotations, row.in), row.out);
    EXPECT_EQ(apply(alphabets, rotations, row.in, 1), row.out);
}

INSTANTIATE_TEST_SUITE_P(Table, Shift, testing::ValuesIn(shift_rows));

// Encrypting then decrypting gives back any bytes, valid UTF-8 or not,
// however they are cut into pieces.
TEST(Shift, RoundTripsRandomBytes)
{
    const std::vector<Alphabet> alphabets = {parse_set("\xd0\xb0-\xd1\x8f\xd1\x91").chars,
                                             parse_set("a-z").chars,
                                             parse_set("\xce\xb1-\xcf\x89\xf0\x9f\x98\x80").chars};
    std::mt19937 random(2026); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases on every run
    const std::string_view pieces[] = {"\xd0\xb0", "\xd1\x8f", "\xd1", "\x91", "\xce\xb1", "\xf0\x9f\x98\x80",
                                       "\xf0\x9f", "a",        "Z",    " ",    "\xff",     "\x80"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        std::vector<int> there;
        std::vector<int> back;
        for (const Alphabet& a : alphabets) {
            const auto size = static_cast<int>(a.size());
            there.push_back(static_cast<int>(random() % a.size()));
            back.push_back((size - there.back()) % size);
        }
        const std::size_t piece = 1 + random() % 7;
        EXPECT_EQ(apply(alphabets, back, apply(alphabets, there, text, piece), piece), text);
    }
}

// Character by character, as the shift is defined: the image of each
// character of an alphabet, everything else as it is.
std::string one_by_one(const std::vector<Alphabet>& alphabets, const std::vector<int>& rotations,
                       std::string_view in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const caesar::utf8::Decoded d = caesar::utf8::decode(in.substr(i));
        const std::size_t size = d.size == 0 ? 1 : d.size;
        std::string image(in.substr(i, d.incomplete ? in.size() - i : size));
        for (std::size_t a = 0; a < alphabets.size() && d.size != 0; ++a) {
            const auto at = std::find(alphabets[a].begin(), alphabets[a].end(), d.c);
            if (at != alphabets[a].end()) {
                const auto to = static_cast<std::size_t>(at - alphabets[a].begin() + rotations[a]);
                image.clear();
                caesar::utf8::encode(alphabets[a][to % alphabets[a].size()], image);
            }
        }
        out += image;
        i += d.incomplete ? in.size() - i : size;
    }
    return out;
}

// Long texts of two-byte letters go sixteen, thirty-two or sixty-four
// bytes at a time, as the processor allows: each block, however it starts
// and ends, with whatever is in it, gives what the character-by-character
// shift gives.
TEST(Shift, LongTextsAsCharacterByCharacter)
{
    const std::vector<std::vector<std::string_view>> cases = {
        {"\xd0\xb0-\xd1\x8f\xd1\x91", "\xd0\x90-\xd0\xaf\xd0\x81"}, // Russian, both cases
        {"\xce\xb1-\xcf\x89"},                                      // Greek: leads 0xCE and 0xCF
        {"\xd0\xb0-\xd1\x8f\xe2\x82\xac"},                          // a letter whose image has three bytes
        {"\xd0\xb0-\xd1\x8f", "a-z"},                               // ASCII moves too
        {"\xc2\xa0-\xc2\xbf\xdf\xbf"},          // the first and the last two-byte characters
        {"\xd0\xb0-\xd1\x8f\xd2\x91"},          // Ukrainian's leads: 0xD0 to 0xD2
        {"\xce\xb1-\xcf\x89\xd0\xb0-\xd1\x8f"}, // four leads in a row: 0xCE to 0xD1
    };
    const std::string_view pieces[] = {
        "\xd0\xb0",
        "\xd1\x8f",
        "\xd1\x91",
        "\xd0\x81",
        "\xce\xb1",
        "\xcf\x89",
        "\xc2\xa0",
        "\xdf\xbf",
        "\xd0\xb0\xd0\xb1\xd0\xb2\xd0\xb3\xd0\xb4\xd0\xb5\xd0\xb6\xd0\xb7", // eight letters
        "a",
        " ",
        ".\n",
        "\xe2\x80\x94",
        "\xf0\x9f\x98\x80", // ASCII, three and four bytes
        "\xc0\x80",
        "\xc1\xbf",
        "\xd0",
        "\x80",
        "\xd0z",
        "\xff", // no UTF-8
        "\xd2\x91",
    };
    std::mt19937 random(2026); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases on every run
    for (const auto& sets : cases) {
        std::vector<Alphabet> alphabets(sets.size());
        std::transform(sets.begin(), sets.end(), alphabets.begin(),
                       [](std::string_view set) { return parse_set(set).chars; });
        for (int round = 0; round < 100; ++round) {
            std::string text;
            while (text.size() < 300) {
                // Mostly letters, as a text is, so that whole blocks of them occur.
                text += pieces[random() % 3 == 0 ? random() % std::size(pieces) : random() % 9];
            }
            std::vector<int> rotations(alphabets.size());
            std::transform(alphabets.begin(), alphabets.end(), rotations.begin(),
                           [&random](const Alphabet& a) { return static_cast<int>(random() % a.size()); });
            const std::string expected = one_by_one(alphabets, rotations, text);
            for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{17}, std::size_t{100}}) {
                EXPECT_EQ(apply(alphabets, rotations, text, piece), expected) << sets.front() << ' ' << piece;
                // And in place, as a stream is shifted.
                caesar::Shifter shifter(alphabets, rotations);
                std::string got;
                for (std::size_t i = 0; i < text.size(); i += piece) {
                    std::string bytes = text.substr(i, piece);
                    got += shifter.shift(bytes);
                }
                got += shifter.finish();
                EXPECT_EQ(got, expected) << sets.front() << ' ' << piece << " in place";
            }
        }
    }
}

// A lead byte alone, just before the lead that ends a block of 32 bytes:
// it stays, and is not turned with that lead as its second byte.
TEST(Shift, LeadAloneBeforeABlocksLastByte)
{
    const std::vector<Alphabet> russian = caesar::parse_alphabets("[:ru:]").alphabets;
    const std::vector<int> rotations(russian.size(), 5);
    const std::string dots(40, '.');
    for (const std::size_t before : {std::size_t{29}, std::size_t{30}, std::size_t{31}}) {
        const std::string text = std::string(before, '.') + "\xd1\xd1\x82" + dots;     // a lead, then т
        const std::string expected = std::string(before, '.') + "\xd1\xd1\x87" + dots; // ч
        EXPECT_EQ(apply(russian, rotations, text), expected) << before;
    }
}

// In place, as ASCII alphabets are turned: runs such as !-~ by arithmetic,
// others by a table; the same as the general way, on every byte.
TEST(Shift, AsciiAlphabetsWorkInPlace)
{
    std::string every(256, '\0');
    for (std::size_t b = 0; b < every.size(); ++b) {
        every[b] = static_cast<char>(b);
    }
    const std::vector<std::vector<std::string_view>> cases = {
        {"[:graph:]"}, {"a-z", "A-Z", "0-9"}, {"a-e", "f-j", "k-o", "p-t", "u-z"}, {"zyx", "aeiou"}};
    for (const auto& sets : cases) {
        std::vector<Alphabet> alphabets;
        std::vector<int> rotations;
        for (const std::string_view set : sets) {
            alphabets.push_back(parse_set(set).chars);
            rotations.push_back(static_cast<int>(alphabets.back().size()) - 1);
        }
        const caesar::Rotor rotor(alphabets, rotations);
        ASSERT_TRUE(rotor.ascii_only());
        std::string text = every;
        rotor.apply_ascii(text);
        EXPECT_EQ(text, apply(alphabets, rotations, every)) << sets.front();
    }
    const caesar::Rotor rot47(std::vector<Alphabet>{parse_set("[:graph:]").chars}, std::vector<int>{47});
    std::string text = "Hello, World!\xff";
    rot47.apply_ascii(text);
    EXPECT_EQ(text, "w6==@[ (@C=5P\xff");
}

} // namespace
