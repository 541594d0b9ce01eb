#include "options.hpp"

#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> help_lines()
{
    std::vector<std::string> lines;
    std::istringstream page(caesar::help_page());
    for (std::string line; std::getline(page, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Characters, as a terminal's columns count them for these scripts.
std::size_t columns(std::string_view line)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < line.size(); ++n) {
        const caesar::utf8::Decoded d = caesar::utf8::decode(line.substr(i));
        i += std::max<std::size_t>(d.size, 1);
    }
    return n;
}

// --help fits a terminal of 80 columns and 30 lines, and sends the reader
// on to the manual.
TEST(Help, FitsOnOneScreen)
{
    const std::vector<std::string> lines = help_lines();
    EXPECT_LE(lines.size(), 30U);
    for (const std::string& line : lines) {
        EXPECT_LE(columns(line), 80U) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
    EXPECT_NE(lines.back().find("man caesar"), std::string::npos);
    EXPECT_EQ(caesar::help_page().find("usage: caesar "), 0U);
    EXPECT_NE(caesar::help_page().find("ROT13"), std::string::npos);
}

// Each option of the table has its own line, and no two options share a
// name or a code.
TEST(Help, ListsEachOptionOnItsLine)
{
    const std::vector<std::string> lines = help_lines();
    std::set<std::string_view> long_names;
    std::set<int> codes;
    for (const caesar::OptionInfo& o : caesar::options) {
        EXPECT_TRUE(long_names.insert(o.long_name).second) << o.long_name;
        EXPECT_TRUE(codes.insert(o.code).second) << o.long_name;
        std::string names = "  ";
        if (o.has_short_name()) {
            names.append(1, '-').append(1, static_cast<char>(o.code)).append(", ");
        } else {
            names.append("    ");
        }
        names.append("--").append(o.long_name);
        if (o.argument != nullptr) {
            names.append("=").append(o.argument);
        }
        const auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with(names + " ") && line.ends_with(o.help);
        });
        EXPECT_EQ(count, 1) << names;
    }
}

} // namespace
