#include "guess/foreign.hpp"

#include "base/utf8.hpp"
#include "guess/fast_math.hpp"
#include "guess/languages.hpp"
#include "guess/scoring.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace caesar::detail {
namespace {

using fast::log_sum;

// A block of code points, its script, and about how many characters a
// writer of the script draws on: its letters, both cases, as a word of it
// is read as random ones of them.
struct Block {
    char32_t first;
    char32_t last;
    ForeignScript script;
    double characters;
};

constexpr std::array<Block, 27> blocks = {{
    {0x0370, 0x03FF, ForeignScript::greek, 70},    // 24 letters, both cases, and their accents
    {0x0400, 0x052F, ForeignScript::cyrillic, 66}, // 33 letters, both cases
    {0x0531, 0x058F, ForeignScript::armenian, 76},
    {0x0590, 0x05FF, ForeignScript::hebrew, 27}, // 22 letters and 5 final forms
    {0x0600, 0x06FF, ForeignScript::arabic, 40}, // 28 letters, and those of Persian and Urdu
    {0x0750, 0x077F, ForeignScript::arabic, 40},
    {0x08A0, 0x08FF, ForeignScript::arabic, 40},
    {0x0900, 0x0DFF, ForeignScript::indic, 64}, // Devanagari to Sinhala: letters and vowel signs
    {0x0E00, 0x0EFF, ForeignScript::thai, 70},  // Thai and Lao
    {0x10A0, 0x10FF, ForeignScript::georgian, 33},
    {0x1100, 0x11FF, ForeignScript::hangul, 2350}, // the syllables in common use
    {0x1F00, 0x1FFF, ForeignScript::greek, 70},
    {0x200D, 0x200D, ForeignScript::joiner, 10}, // the zero width joiner
    {0x20E3, 0x20E3, ForeignScript::joiner, 10}, // the keycap
    {0x2600, 0x27BF, ForeignScript::emoji, 1400},
    {0x2B00, 0x2BFF, ForeignScript::emoji, 1400},
    {0x3040, 0x30FF, ForeignScript::cjk, 180}, // kana, which Japanese writes among its characters
    {0x3130, 0x318F, ForeignScript::hangul, 2350},
    {0x3400, 0x4DBF, ForeignScript::cjk, 3500}, // the characters in common use
    {0x4E00, 0x9FFF, ForeignScript::cjk, 3500},
    {0xAC00, 0xD7AF, ForeignScript::hangul, 2350},
    {0xF900, 0xFAFF, ForeignScript::cjk, 3500},
    {0xFB50, 0xFDFF, ForeignScript::arabic, 40}, // presentation forms
    {0xFE00, 0xFE0F, ForeignScript::joiner, 10}, // the variation selectors: text or emoji
    {0xFE70, 0xFEFF, ForeignScript::arabic, 40},
    {0x1F000, 0x1FAFF, ForeignScript::emoji, 1400},
    {0xE0020, 0xE007F, ForeignScript::joiner, 10}, // the tags of a flag's emoji
}};

const Block* block_of(char32_t c)
{
    const auto* const at = std::find_if(blocks.begin(), blocks.end(),
                                        [c](const Block& b) { return b.first <= c && c <= b.last; });
    return at != blocks.end() ? at : nullptr;
}

// Whether a language of the guess is written in the script.
bool modelled(ForeignScript script)
{
    return script == ForeignScript::cyrillic || script == ForeignScript::greek;
}

// ln of the chance of a word of a script's language, letter by letter
// and, if listed, as listed: as the language reads its own.
double word_in(std::u32string_view word, const model::Script& script)
{
    const std::size_t n = script.symbols();
    std::uint32_t cost = 0;
    std::size_t a = 0;
    std::size_t b = 0;
    std::uint64_t hash = model::word_hash_start;
    for (const char32_t c : word) {
        const std::uint8_t symbol = script.symbol(c) & 0x7FU;
        const std::size_t x = symbol == 0 ? script.other_letter() : symbol;
        cost += script.trigram[(a * n + b) * n + x];
        hash = model::word_hash(hash, static_cast<char>(0x60 + x));
        a = b;
        b = x;
    }
    cost += script.trigram[(a * n + b) * n];
    const double spelt = std::log(1 - listed_word) - static_cast<double>(cost) / model::cost_unit;
    const int k = word.size() < 2 ? -1 : model::listed_class(script.words, model::word_hash_end(hash), 1);
    return k < 0 ? spelt
                 : log_sum(spelt, std::log(listed_word) - script.best_word_cost - k * model::word_class_cost);
}

// ln of the chance of a piece of a foreign word, all of one script: in
// the languages written in it, each alike, or as random characters of it.
double piece_cost(std::u32string_view piece, ForeignScript script)
{
    double out = -std::numeric_limits<double>::infinity();
    double languages = 0;
    for (const model::Language* l : model::all) {
        if (l->script != nullptr && foreign_script(l->script->first) == script) {
            out = log_sum(out, word_in(piece, *l->script));
            languages += 1;
        }
    }
    return out - std::log(languages);
}

} // namespace

ForeignScript foreign_script(char32_t c)
{
    const Block* const block = block_of(c);
    return block == nullptr ? ForeignScript::none : block->script;
}

ForeignWord foreign_at(std::string_view text, std::size_t i, ForeignScript own)
{
    ForeignWord out;
    std::u32string piece; // of one script
    ForeignScript script = ForeignScript::none;
    const auto end_piece = [&] {
        if (!piece.empty()) {
            out.cost += piece_cost(piece, script);
            piece.clear();
        }
    };
    for (std::size_t at = i; at < text.size() && static_cast<unsigned char>(text[at]) >= 0xC0;) {
        const utf8::Decoded d = utf8::decode(text.substr(at));
        const Block* const block = d.size == 0 || d.incomplete ? nullptr : block_of(d.c);
        if (block == nullptr || block->script == own || (block->script == ForeignScript::joiner && at == i)) {
            break;
        }
        if (block->script != script && block->script != ForeignScript::joiner) {
            end_piece();
            script = block->script;
        }
        if (block->script == ForeignScript::joiner || !modelled(script)) {
            out.cost -= std::log(block->characters);
        } else {
            piece.push_back(d.c);
        }
        at += d.size;
        out.size = at - i;
    }
    if (out.size == 0) {
        return {};
    }
    end_piece();
    out.cost += std::log(foreign_word);
    return out;
}

} // namespace caesar::detail
