// A shift as a person writes it: an optional '+' or '-' and decimal
// digits, any number of them. Both the word read from standard input and
// the command line use this one reader.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

namespace caesar {

// Takes a shift byte by byte, so that it may arrive in pieces. Only the
// value modulo the alphabet's size (26 unless given) is kept, digit by
// digit: the exact integer's rotation however many digits it has, with no
// overflow.
class ShiftReader {
public:
    constexpr explicit ShiftReader(int size = 26) noexcept : size_(size) {}

    // Takes c if it can continue the number; returns false, and takes
    // nothing, if it cannot.
    constexpr bool take(char c) noexcept
    {
        if (c >= '0' && c <= '9') {
            value_ = (value_ * 10 + (c - '0')) % size_;
            has_digits_ = true;
            return true;
        }
        if ((c == '+' || c == '-') && !has_sign_ && !has_digits_) {
            negative_ = c == '-';
            has_sign_ = true;
            return true;
        }
        return false;
    }

    // True once a sign or a digit has been taken.
    [[nodiscard]] constexpr bool started() const noexcept { return has_sign_ || has_digits_; }

    // True once there is a digit: a sign alone is no number.
    [[nodiscard]] constexpr bool complete() const noexcept { return has_digits_; }

    // The rotation that the number stands for, 0 to size - 1.
    [[nodiscard]] constexpr int rotation() const noexcept
    {
        return negative_ ? (size_ - value_) % size_ : value_;
    }

private:
    int size_;
    int value_ = 0; // |shift| mod size_
    bool negative_ = false;
    bool has_sign_ = false;
    bool has_digits_ = false;
};

// The rotation that text stands for in an alphabet of size characters, if
// the whole of it is a shift.
constexpr std::optional<int> parse_shift(std::string_view text, int size = 26) noexcept
{
    ShiftReader reader(size);
    const bool taken = std::all_of(text.begin(), text.end(), [&reader](char c) { return reader.take(c); });
    if (!taken || !reader.complete()) {
        return std::nullopt;
    }
    return reader.rotation();
}

} // namespace caesar
