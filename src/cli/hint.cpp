/*
 * Works out the advice given when the chosen alphabets changed nothing in a text: which script's
 * alphabet would have. The text arrives through see() in pieces cut at any byte, which are
 * rejoined into whole characters and passed to count(). That tallies letters per script until one
 * character of the given alphabets turns up, after which the text needs no advice. hint() comes
 * last, turns the tallies into a sentence and clears them for the next text.
 */
#include "hint.hpp"

#include "base/utf8.hpp"

#include <algorithm>

namespace caesar {
namespace {

std::vector<Cipher> given_cipher(std::span<const Alphabet> alphabets)
{
    if (alphabets.empty()) {
        return {every_cipher().front()};
    }
    return {cipher_of({alphabets.begin(), alphabets.end()})};
}

// What the alphabets are called in the hint.
std::string named(std::span<const std::string> sets)
{
    // Length and order count too: "A-Z" before "a-z" does not match and gets the general wording
    // below.
    const auto is = [sets](std::initializer_list<std::string_view> these) {
        return std::equal(sets.begin(), sets.end(), these.begin(), these.end());
    };
    if (sets.empty() || is({"a-z", "A-Z"})) {
        return "letter a-z";
    }
    if (is({"a-z", "A-Z", "0-9"})) {
        return "letter a-z or digit";
    }
    std::string out = "character of";
    for (const std::string& set : sets) {
        out += " -a '" + set + "'";
    }
    return out;
}

// The bytes at the end of text that start a character cut short.
std::size_t cut_tail(std::string_view text)
{
    // A UTF-8 character has at most 4 bytes, so one cut short leaves at most 3.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const utf8::Decoded d = utf8::decode(text.substr(text.size() - back));
        if (d.incomplete) {
            return back;
        }
    }
    return 0;
}

} // namespace

NothingMoved::NothingMoved(std::span<const Alphabet> alphabets, std::span<const std::string> sets)
    : given_(given_cipher(alphabets)), moves_(given_), what_(named(sets))
{
    // The letters, and each script's alphabet but the one without ё,
    // whose letters [:ru:] holds.
    for (const Cipher& cipher : every_cipher()) {
        if ((cipher.name.empty() || cipher.script != 0) && cipher.name != "[:ru32:]" &&
            scripts_.size() < seen_.size()) {
            // scripts_, letters_ and seen_ share one index, so the size check above keeps count()
            // within seen_.
            scripts_.push_back(&cipher);
            letters_.emplace_back(std::span<const Cipher>(&cipher, 1));
        }
    }
}

void NothingMoved::see(std::string_view bytes)
{
    if (any_moved_) {
        return;
    }
    if (!held_.empty()) { // the character cut by the last piece, made whole
        const std::size_t old = held_.size();
        // Four bytes are enough to complete any character. With 1 byte held and a 2-byte
        // character, the count takes both bytes and only 1 is dropped from the new piece.
        held_.append(bytes.substr(0, 4 - old));
        const utf8::Decoded d = utf8::decode(held_);
        if (d.incomplete) { // a piece shorter than the rest of it
            return;
        }
        if (d.size > old) {
            count(std::string_view(held_).substr(0, d.size));
            bytes.remove_prefix(d.size - old);
        }
        held_.clear();
    }
    const std::string_view whole = bytes.substr(0, bytes.size() - cut_tail(bytes));
    held_.assign(bytes.substr(whole.size()));
    count(whole);
}

void NothingMoved::count(std::string_view whole)
{
    if (any_moved_ || moves_.count(whole) != 0) {
        any_moved_ = true;
        return;
    }
    for (std::size_t s = 0; s < scripts_.size(); ++s) {
        seen_[s] += letters_[s].count(whole);
    }
}

std::string NothingMoved::hint()
{
    std::string out;
    // On a tie the earlier script wins, as max_element returns the first maximum.
    const auto* const most =
        std::max_element(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(scripts_.size()));
    if (!any_moved_ && most != seen_.end() && *most != 0) {
        const Cipher& script = *scripts_[static_cast<std::size_t>(most - seen_.begin())];
        out = "no " + what_ + " moved; ";
        out += script.name.empty() ? "for the letters a-z, give no -a"
                                   : "for " + std::string(script.language->name) + " give -a '" +
                                         std::string(script.name) + "'";
    }
    // Reset even when the hint is empty, since one object serves every input in turn.
    seen_.fill(0);
    any_moved_ = false;
    held_.clear();
    return out;
}

} // namespace caesar
