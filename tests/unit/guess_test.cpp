#include "cha.hpp"
#include "guess.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

using caesar::rank_shifts;

std::string encrypt(std::string_view plain, int shift)
{
    std::string text(plain);
    caesar::shift_word(text, caesar::rotation(shift));
    return text;
}

double total(const std::array<caesar::Candidate, 26>& ranked)
{
    return std::accumulate(ranked.begin(), ranked.end(), 0.0,
                           [](double sum, const caesar::Candidate& c) { return sum + c.chance; });
}

// Telling texts in every form that ciphertext takes, each tried under
// several shifts: the guess must name the shift, and be sure of it.
TEST(RankShifts, FindsTheShiftInEveryForm)
{
    const std::vector<std::string_view> texts = {
        "Hello",                                                       // a single word
        "Meet me at 10:30, room 221B!",                                // digits and punctuation
        "tHe QuIcK bRoWn FoX",                                         // mixed case
        "ATTACK AT DAWN",                                              // capitals
        "ATTACKATDAWN",                                                // letters alone
        "THEQU ICKBR OWNFO XJUMP SOVER THELA ZYDOG",                   // groups of five
        "flag{this_is_a_test}",                                        // a flag
        "flag{wordsruntogetherinsidebraces}",                          // a flag with no boundaries
        "see https://example.org/docs/v2 or call 555-0100 before 5pm", // addresses and digits
        "if (count > 0) { return total / count; }",                    // code
    };
    for (const std::string_view plain : texts) {
        for (const int shift : {1, 3, 13, 22, 25}) {
            const auto ranked = rank_shifts(encrypt(plain, shift));
            EXPECT_EQ(ranked.front().shift, shift) << plain << " under " << shift;
            EXPECT_GT(ranked.front().chance, caesar::sure_chance) << plain << " under " << shift;
        }
    }
}

// A telling sentence and a telling word in each language, under several
// shifts: the shift, and the language named on the top line.
TEST(RankShifts, FindsTheShiftAndTheLanguage)
{
    struct Text {
        std::string_view code;
        std::string_view sentence;
        std::string_view word;
    };
    const std::vector<Text> texts = {
        {"en", "The weather was fine, so we walked to the harbour.", "yesterday"},
        {"fr", "Le temps était beau, alors nous sommes allés au port.", "aujourd'hui"},
        {"de", "Das Wetter war schön, also gingen wir zum Hafen.", "Wetterbericht"},
        {"es", "El tiempo era bueno, así que fuimos andando al puerto.", "mañana"},
        {"it", "Il tempo era bello, così siamo andati al porto.", "settimana"},
        {"pt", "O tempo estava bom, então fomos andando até o porto.", "obrigado"},
        {"nl", "Het weer was mooi, dus liepen we naar de haven.", "vrijdag"},
    };
    for (const Text& t : texts) {
        for (const int shift : {1, 9, 17, 25}) {
            const auto ranked = rank_shifts(encrypt(t.sentence, shift));
            EXPECT_EQ(ranked.front().shift, shift) << t.sentence;
            EXPECT_EQ(ranked.front().language->code, t.code) << t.sentence;
            EXPECT_GT(ranked.front().chance, caesar::sure_chance) << t.sentence;
            EXPECT_EQ(rank_shifts(encrypt(t.word, shift)).front().shift, shift) << t.word;
        }
    }
}

// A translation keeps English words (Bluetooth, notebook, kernel): they
// do not make its text English.
TEST(RankShifts, NamesTheLanguageOfTextWithEnglishWordsInIt)
{
    const std::vector<std::pair<std::string_view, std::string_view>> texts = {
        {"pt", "Ligue o Bluetooth do notebook"},     {"pt", "O kernel carrega o driver"},
        {"fr", "Activez le Bluetooth du notebook"},  {"es", "Activa el Bluetooth del notebook"},
        {"it", "Accendi il Bluetooth del notebook"}, {"nl", "Zet Bluetooth aan op de notebook"},
        {"en", "Turn Bluetooth on on the notebook"},
    };
    for (const auto& [code, sentence] : texts) {
        for (const int shift : {3, 11}) {
            const auto ranked = rank_shifts(encrypt(sentence, shift));
            EXPECT_EQ(ranked.front().shift, shift) << sentence;
            EXPECT_EQ(ranked.front().language->code, code) << sentence;
        }
    }
}

// Letters alone start where a word starts: "Rspr", common inside Dutch
// words run together (oorspronkelijk), starts none, so "Klik" under shift
// 7 does not read best unshifted.
TEST(RankShifts, LettersAloneStartAsAWordStarts)
{
    EXPECT_EQ(rank_shifts(encrypt("Klik", 7)).front().shift, 7);
}

// -l limits the languages: only those are weighed and named.
TEST(RankShifts, WeighsOnlyTheLanguagesGiven)
{
    const std::string french = encrypt("Le chat dort sur la table de la cuisine.", 4);
    const std::array<const caesar::model::Language*, 1> english{&caesar::model::en};
    const std::array<const caesar::model::Language*, 2> french_and_german{&caesar::model::fr,
                                                                          &caesar::model::de};
    const auto as_english = rank_shifts(french, english);
    EXPECT_EQ(as_english.front().language, &caesar::model::en);
    EXPECT_LT(total(as_english), total(rank_shifts(french))); // French is not English
    const auto ranked = rank_shifts(french, french_and_german);
    EXPECT_EQ(ranked.front().shift, 4);
    EXPECT_EQ(ranked.front().language, &caesar::model::fr);
    const std::array<const caesar::model::Language*, 2> german_and_french{&caesar::model::de,
                                                                          &caesar::model::fr};
    const auto reversed = rank_shifts(french, german_and_french); // the order given is not the tables'
    EXPECT_EQ(reversed.front().language, &caesar::model::fr);
    EXPECT_DOUBLE_EQ(reversed.front().chance, ranked.front().chance);
}

// A word whose rotations are words too: the guess may pick either, and
// must not be sure.
TEST(RankShifts, IsUnsureOfAmbiguousWords)
{
    for (const std::string_view word : {"irk", "DAWN"}) {
        const auto ranked = rank_shifts(word);
        EXPECT_LT(ranked.front().chance, caesar::sure_chance) << word;
    }
}

// Random letters read as no English under any shift: no shift is claimed,
// and most of the chance is left to no English.
TEST(RankShifts, ClaimsNoShiftOfRandomLetters)
{
    for (const std::string_view text : {"qfqzjrnxtpwnhfdqzbtrwuyxvmqapfnjvi", "xkcv pqmz wvbt rrqz hjyx lkwe",
                                        "VXbjUVcW02XDv0wEJFCzQPp3zG8nsKEnjGiI41NQ"}) {
        const auto ranked = rank_shifts(text);
        EXPECT_LT(ranked.front().chance, 0.5) << text;
        EXPECT_LT(total(ranked), 0.5) << text;
    }
}

TEST(RankShifts, ChancesAreOrderedAndAtMostOne)
{
    const auto ranked = rank_shifts(encrypt("The quick brown fox jumps over the lazy dog", 9));
    for (std::size_t i = 1; i < ranked.size(); ++i) {
        EXPECT_GE(ranked[i - 1].chance, ranked[i].chance);
    }
    EXPECT_LE(total(ranked), 1.0 + 1e-12);
    EXPECT_GT(ranked.front().chance, 0.99);
}

// With no letters every shift gives the same text: shift 0 first, all
// shifts alike, and half the chance left to no English, as beforehand.
TEST(RankShifts, NoLettersKeepsShiftZero)
{
    for (const std::string_view text :
         {std::string_view(""), std::string_view("1234 !?\n"), std::string_view("\x00\xff\x80", 3)}) {
        const auto ranked = rank_shifts(text);
        for (int i = 0; i < 26; ++i) {
            EXPECT_EQ(ranked[static_cast<std::size_t>(i)].shift, i);
            EXPECT_DOUBLE_EQ(ranked[static_cast<std::size_t>(i)].chance, ranked[0].chance);
        }
        EXPECT_NEAR(total(ranked), 0.5, 1e-12);
    }
}

} // namespace
