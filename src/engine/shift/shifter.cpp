/*
 * Chooses one of two ways to shift a text when a Shifter is built, then puts each piece through
 * it. An empty rotor_ means the letter shift by rotation_; otherwise the rotor does the work. The
 * rotor rewrites a piece where it lies as far as it can, and out_ takes over when it cannot finish
 * there. finish() comes after the last piece, to give back what the rotor still holds.
 */
#include "shift/shifter.hpp"

#include "shift/shift_number.hpp"

#include <algorithm>

namespace caesar {
namespace {

bool is_run(const Alphabet& a, char32_t first, char32_t last)
{
    char32_t c = first;
    // For 'a' to 'z' the size must be 26; c then counts up in step, so the same letters in another
    // order fail.
    return a.size() == last - first + 1 &&
           std::all_of(a.begin(), a.end(), [&c](char32_t x) { return x == c++; });
}

} // namespace

bool are_letters(std::span<const Alphabet> alphabets)
{
    return alphabets.size() == 2 && ((is_run(alphabets[0], 'a', 'z') && is_run(alphabets[1], 'A', 'Z')) ||
                                     (is_run(alphabets[0], 'A', 'Z') && is_run(alphabets[1], 'a', 'z')));
}

Shifter::Shifter(std::span<const Alphabet> alphabets, std::span<const int> rotations)
{
    if (alphabets.empty()) {
        rotation_ = rotations.empty() ? 0 : rotations.front();
    } else if (are_letters(alphabets) && rotations[0] == rotations[1]) {
        rotation_ = alphabets[0].front() == 'a' ? rotations[0] : rotations[1];
    } else {
        // Letters whose two cases turn by different amounts come here too, as shift_word takes a
        // single rotation.
        rotor_.emplace(alphabets, rotations);
    }
}

Shifter::Shifter(std::span<const Alphabet> alphabets, int shift, Direction direction)
{
    // The rotation of shift in an alphabet of size characters, or of its undoing.
    const auto rotation_in = [shift, direction](int size) {
        const int r = shift % size; // never overflows, unlike -shift
        // The remainder keeps the sign of shift: -3 gives -3, then 23 of 26.
        return direction == Direction::decrypt ? rotation_undoing(shift, size) : r < 0 ? r + size : r;
    };
    if (alphabets.empty() || are_letters(alphabets)) {
        rotation_ = rotation_in(26);
        return;
    }
    std::vector<int> rotations(alphabets.size());
    std::transform(alphabets.begin(), alphabets.end(), rotations.begin(),
                   [&rotation_in](const Alphabet& a) { return rotation_in(static_cast<int>(a.size())); });
    rotor_.emplace(alphabets, rotations);
}

std::optional<Shifter> Shifter::parse(std::span<const Alphabet> alphabets, std::string_view shift,
                                      Direction direction)
{
    std::vector<int> rotations;
    // Reads the text afresh for each size, as one remainder does not give another: 27 is 1 of 26
    // but 7 of 10.
    const auto add = [&](int size) {
        const std::optional<int> r = parse_shift(shift, size);
        if (r) {
            rotations.push_back(direction == Direction::decrypt ? rotation_undoing(*r, size) : *r);
        }
        return r.has_value();
    };
    if (alphabets.empty()) {
        return add(26) ? std::optional<Shifter>(Shifter(rotations.front())) : std::nullopt;
    }
    const bool every = std::all_of(alphabets.begin(), alphabets.end(),
                                   [&add](const Alphabet& a) { return add(static_cast<int>(a.size())); });
    return every ? std::optional<Shifter>(Shifter(alphabets, rotations)) : std::nullopt;
}

std::string_view Shifter::shift(std::span<char> bytes)
{
    if (!rotor_) {
        shift_word(bytes, rotation_);
        return {bytes.data(), bytes.size()};
    }
    if (rotor_->ascii_only()) {
        rotor_->apply_ascii(bytes);
        return {bytes.data(), bytes.size()};
    }
    // Most texts keep every character's length: rotated where they are,
    // they need no second buffer, nor a pass to fill it.
    const Rotor::InPlace done = rotor_->apply_in_place(bytes);
    if (done.rotated == bytes.size() || done.rest_held) {
        return {bytes.data(), done.rotated};
    }
    // The part already rotated goes first, replacing the last piece's output; the rotor then adds
    // the rest behind it.
    out_.assign(bytes.data(), done.rotated);
    rotor_->apply({bytes.data() + done.rotated, bytes.size() - done.rotated}, out_);
    return out_;
}

std::string_view Shifter::finish()
{
    out_.clear();
    if (rotor_) {
        rotor_->finish(out_);
    }
    return out_;
}

} // namespace caesar
