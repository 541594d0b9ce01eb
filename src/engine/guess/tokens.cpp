/*
 * Splits the last part off a flag's braces, undoes a letter shift on it, and scores it as a random
 * token instead of as words. The text without that part is read into symbols separately, so the
 * words and the token can be weighed apart.
 */
#include "guess/tokens.hpp"

#include "guess/symbols.hpp"

#include <algorithm>
#include <cmath>

namespace caesar::detail {
namespace {

bool alphanumeric(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return letter_index(b) < 26 || is_digit(b);
}

} // namespace

// Needs open < close, or the length of inside wraps. In flag{ab_X1} the tail is X1 and flag{ab_}
// is read into rest; with no underscore, the tail is all that the braces hold. An empty tail, or
// one with other characters, leaves both outputs empty.
void read_flag_tail(std::string_view text, std::size_t open, std::size_t close, Symbols& out)
{
    out.tail.clear();
    out.rest.clear();
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    const std::size_t underscore = inside.rfind('_');
    const std::size_t from = underscore == std::string_view::npos ? 0 : underscore + 1;
    const std::string_view tail = inside.substr(from);
    if (tail.empty() || !std::all_of(tail.begin(), tail.end(), alphanumeric)) {
        return;
    }
    out.tail.assign(tail);
    std::string rest(text.substr(0, open + 1 + from));
    rest.append(text.substr(close));
    read_symbols(rest, out.rest.emplace_back());
}

void shift_tail(std::string& tail, int shift)
{
    // Stays positive for negative shifts too; shift 3 gives 23, so d (3) becomes 26 % 26 = 0, a.
    const auto back = static_cast<unsigned>(26 - shift % 26);
    std::transform(tail.begin(), tail.end(), tail.begin(), [back](char c) {
        const auto b = static_cast<unsigned char>(c);
        const unsigned i = letter_index(b);
        if (i >= 26) {
            return c;
        }
        const unsigned to = (i + back) % 26;
        return static_cast<char>((b < 'a' ? 'A' : 'a') + to);
    });
}

double length_score(std::size_t n, double mean)
{
    // n becomes a double before the subtraction, so 0 doesn't wrap; mean must exceed 1.
    return std::log(1 / mean) + (static_cast<double>(n) - 1) * std::log(1 - 1 / mean);
}

double token_score(std::string_view tail)
{
    const auto n = static_cast<double>(tail.size());
    const double length = length_score(tail.size(), token_length);
    // Depends on the length alone, so it is equal under every shift; only the hex part below tells
    // shifts apart.
    double score = std::log(random_token) - n * std::log(62.0);
    const bool digits =
        std::any_of(tail.begin(), tail.end(), [](char c) { return is_digit(static_cast<unsigned char>(c)); });
    const bool small = std::all_of(tail.begin(), tail.end(), [](char c) {
        return is_digit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
    });
    const bool capital = std::all_of(tail.begin(), tail.end(), [](char c) {
        return is_digit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    });
    if (digits && (small || capital)) {
        // Digits alone are either case's; else the case is one of two.
        const double which_case = small && capital ? 0 : std::log(0.5);
        score = log_sum(score, std::log(hex_token) + which_case - n * std::log(16.0));
    }
    return score + length;
}

} // namespace caesar::detail
