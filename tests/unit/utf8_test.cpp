#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::utf8::ToUtf16;

std::u16string whole(std::string_view bytes)
{
    ToUtf16<char16_t> to;
    std::u16string out;
    to.add(bytes, out);
    to.finish(out);
    return out;
}

struct Row {
    std::string_view bytes;
    std::u16string_view text;
};

const std::vector<Row> rows = {
    {"Hello\n", u"Hello\n"},
    {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", u"\u041f\u0440\u0438\u0432\u0435\u0442"}, // Привет
    {"\xce\xb1\xcf\x82 \xce\xac", u"\u03b1\u03c2 \u03ac"},                                         // ας ά
    {"\xe2\x82\xac \xe2\x80\xae", u"\u20ac \u202e"}, // three bytes
    {"\xf0\x9f\x98\x80!", u"\xd83d\xde00!"},         // a surrogate pair
    {"a\xff"
     "b\x80",
     u"a\xfffd"
     u"b\xfffd"},                                                // bytes of no character
    {"\xc0\xaf\xed\xa0\x80", u"\xfffd\xfffd\xfffd\xfffd\xfffd"}, // overlong, a surrogate: each byte
    {"\xd0\xb0\xd0", u"\u0430\xfffd"},                           // cut short at the end
    {"", u""},
};

class Utf16 : public testing::TestWithParam<Row> {};

TEST_P(Utf16, AsAConsoleShowsIt)
{
    const Row& row = GetParam();
    EXPECT_EQ(whole(row.bytes), row.text);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf16, testing::ValuesIn(rows));

// However the bytes are cut into pieces, the text is the same: a
// character cut across pieces is held back, never shown as two halves.
TEST(Utf16Pieces, ACharacterCutAcrossWritesIsHeldBack)
{
    const std::string_view bytes = "a\xd0\xb0\xe2\x82\xac\xf0\x9f\x98\x80\xff z";
    const std::u16string expected = whole(bytes);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        for (std::size_t second = cut; second <= bytes.size(); ++second) {
            ToUtf16<char16_t> to;
            std::u16string out;
            to.add(bytes.substr(0, cut), out);
            to.add(bytes.substr(cut, second - cut), out);
            to.add(bytes.substr(second), out);
            to.finish(out);
            EXPECT_EQ(out, expected) << cut << ' ' << second;
        }
    }
    ToUtf16<char16_t> to;
    std::u16string out;
    to.add("\xf0\x9f", out);
    EXPECT_EQ(out, u"");
    to.add("\x98", out);
    EXPECT_EQ(out, u"");
    to.add("\x80", out);
    EXPECT_EQ(out, u"\xd83d\xde00");
}

} // namespace
