#include "rank_line.hpp"

#include "guess/preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::preview;

// What a line of the ranking shows of a text: valid UTF-8 with nothing
// that a terminal would act on.
TEST(Preview, IsSafeToShow)
{
    struct Row {
        std::string_view text;
        std::string_view shown;
    };
    const std::vector<Row> rows = {
        {"Hello\tworld\r\n\\", R"(Hello\tworld\r\n\\)"},
        {std::string_view("\x00\x1b[2J\x7f", 6), R"(\x00\x1b[2J\x7f)"}, // C0 and DEL
        {"a\xc2\x9b"
         "31mb",
         R"(a\u009b31mb)"}, // C1: a terminal's CSI
        {"abc\xe2\x80\xae"
         "def",
         R"(abc\u202edef)"},                                              // right-to-left override
        {"x\xe2\x80\x8fy\xe2\x81\xa6z", R"(x\u200fy\u2066z)"},            // other marks that reorder
        {"caf\xc3\xa9 \xd0\xb4\xd0\xb0", "caf\xc3\xa9 \xd0\xb4\xd0\xb0"}, // letters beyond ASCII pass
        {"bad \xff\xfe and \xc3", R"(bad \xff\xfe and \xc3)"},            // no UTF-8; cut by the end
        {"\xed\xa0\x80", R"(\xed\xa0\x80)"},                              // a surrogate
    };
    for (const Row& row : rows) {
        EXPECT_EQ(preview(row.text), row.shown) << row.text;
    }
}

// The preview is preview_size bytes of the text at most, cut before a
// character that would cross that bound, never inside one.
TEST(Preview, CutsBetweenCharacters)
{
    const std::string euros = std::string(58, 'x') + "\xe2\x82\xac\xe2\x82\xac"; // 58 + 3 + 3 bytes
    EXPECT_EQ(preview(euros), std::string(58, 'x'));
    const std::string two = std::string(59, 'x') + "\xc3\xa9" + "more";
    EXPECT_EQ(preview(two), std::string(59, 'x'));
    const std::string exact = std::string(58, 'x') + "\xc3\xa9" + "more";
    EXPECT_EQ(preview(exact), exact.substr(0, 60));
}

TEST(RankLine, NamesTheAlphabetBeyondTheLetters)
{
    const caesar::Candidate c{47, 0.987654, &caesar::model::en};
    EXPECT_EQ(caesar::rank_line(c, "", "Hi\n"), "47   98.77%  en  Hi\\n\n");
    EXPECT_EQ(caesar::rank_line(c, "[:graph:]", "Hi"), "47   98.77%  en  [:graph:]  Hi\n");
}

// The shifts of an alphabet of 100 or more are padded to the largest's width.
TEST(RankLine, PadsTheShiftToTheLargest)
{
    const caesar::Candidate c{7, 0.5, &caesar::model::en};
    EXPECT_EQ(caesar::rank_line(c, "", "Hi", 100), " 7   50.00%  en  Hi\n");
    EXPECT_EQ(caesar::rank_line(c, "", "Hi", 101), "  7   50.00%  en  Hi\n");
    EXPECT_EQ(caesar::rank_line(c, "", "Hi", 1001), "   7   50.00%  en  Hi\n");
}

} // namespace
