#include "guess/fast_math.hpp"
#include "guess/guess.hpp"
#include "guess/parts.hpp"
#include "guess/scoring.hpp"
#include "guess/symbols.hpp"
#include "shift/cha.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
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
        {"pl", "Pogoda była piękna, więc poszliśmy pieszo do portu.", "wczoraj"},
        {"hu", "Az idő szép volt, ezért gyalog mentünk a kikötőbe.", "számítógép"},
        {"tr", "Hava güzeldi, bu yüzden limana kadar yürüdük.", "yarın"},
        {"ro", "Vremea a fost frumoasă, așa că am mers pe jos până la port.", "mâine"},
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

// A word of capitals among small letters is as often an acronym as a
// word: random letters, in any language and under any shift, which
// neither drown the words around them nor name another language.
TEST(RankShifts, ReadsAcronymsAmongWords)
{
    for (const std::string_view sentence :
         {"USB, HDMI, DVI or VGA out", "See the GPL, LGPL, MPL FAQ", "Set the DNS, NTP and DHCP"}) {
        for (const int shift : {3, 11, 20}) {
            const auto ranked = rank_shifts(encrypt(sentence, shift));
            EXPECT_EQ(ranked.front().shift, shift) << sentence;
            EXPECT_GT(ranked.front().chance, caesar::sure_chance) << sentence << " under " << shift;
            EXPECT_EQ(ranked.front().language->code, "en") << sentence;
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

// A word of three letters reads as the word: a text's first letter is as
// likely as a word's first letter (not z as often as t: zed, jus, kng),
// and letters alone end as a word ends (not gra, the start of many).
TEST(RankShifts, ShortWordsReadAsWords)
{
    const std::array<const caesar::model::Language*, 1> english{&caesar::model::en};
    for (const std::string_view word : {"run", "ten", "box", "pay", "put", "job"}) {
        for (const int shift : {5, 17}) {
            EXPECT_EQ(rank_shifts(encrypt(word, shift), english).front().shift, shift)
                << word << " under " << shift;
        }
    }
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
// shifts alike, and the chance of no language left to it, as beforehand.
TEST(RankShifts, NoLettersKeepsShiftZero)
{
    for (const std::string_view text :
         {std::string_view(""), std::string_view("1234 !?\n"), std::string_view("\x00\xff\x80", 3)}) {
        const auto ranked = rank_shifts(text);
        for (int i = 0; i < 26; ++i) {
            EXPECT_EQ(ranked[static_cast<std::size_t>(i)].shift, i);
            EXPECT_DOUBLE_EQ(ranked[static_cast<std::size_t>(i)].chance, ranked[0].chance);
        }
        EXPECT_NEAR(total(ranked), caesar::detail::language_prior, 1e-12);
    }
}

} // namespace

namespace {

using caesar::Cipher;
using caesar::rank;

const std::span<const Cipher> every = caesar::every_cipher();

// The text under shift of the alphabet every[cipher].
std::string encrypt_in(std::size_t cipher, std::string_view plain, int shift)
{
    std::string out;
    const int size = every[cipher].size();
    caesar::decrypt(every[cipher], size == 0 ? 0 : (size - shift % size) % size, plain, out);
    return out;
}

// Plain --guess weighs every alphabet: each text is found under its own,
// and under none else.
TEST(Rank, FindsTheAlphabetAndTheShift)
{
    struct Row {
        std::string_view plain;
        std::size_t cipher; // 0 the letters, 1 the printable characters
        int shift;
    };
    // Longer than the rough score looks at: the shifts are screened on its start.
    std::string letter;
    for (int i = 0; i < 40; ++i) {
        letter += "Meet me at the old bridge after midnight, bring the documents. ";
    }
    const std::vector<Row> rows = {
        {"Meet me at the old bridge after midnight, bring the documents.", 1, 47}, // ROT47
        {letter, 1, 47},
        {letter, 1, 12},
        {letter, 0, 3},
        {"Meet me at the old bridge after midnight, bring the documents.", 1, 12},
        {"Le chat dort sur la table de la cuisine, près de la fenêtre.", 1, 47},
        {"Meet me at the old bridge after midnight, bring the documents.", 0, 3},
        {"The stores are closed today, said the man at the door.", 0, 13},
        // Numbers go on past their marks: a letter shift, not one that makes digits of them.
        {"separado por dos puntos. 00:1B:44:11:3A:B7 es un ejemplo de direccion", 0, 2},
        {"The meeting starts at 12:30 on 2024-01-15, room 3.14, and ends at 14:45.", 0, 5},
        // A bracket that closes one is half a pair: kept, not made a letter.
        {"flag{creativecommonslegalcodecc}", 0, 4},
        // Capitals and digits look worse at first than the small letters of
        // the shift 32 further on; nothing reads then, so all are weighed.
        {"COST OF ALL NECESSARY SERVICING, REPAIR OR CORRECTION. 16. Limit", 1, 60},
        // A capital inside a word starts a part of it, as in camelCase: not
        // the capitals, digits and marks of the shift 32 further on.
        {"now raises either SSLWantReadError or SSLWantWriteError", 1, 47},
        {"GtkRange, GtkScale and GtkScrollbar have been ported to use", 1, 47},
    };
    for (const Row& row : rows) {
        const caesar::Ranking r = rank(encrypt_in(row.cipher, row.plain, row.shift), every);
        EXPECT_EQ(r.cipher, row.cipher) << row.plain << " under " << row.shift;
        EXPECT_EQ(r.shifts.front().shift, row.shift) << row.plain << " under " << row.shift;
        EXPECT_GT(r.shifts.front().chance, caesar::sure_chance) << row.plain << " under " << row.shift;
        EXPECT_EQ(r.shifts.size(), static_cast<std::size_t>(every[row.cipher].size()));
    }
    // A text of a language has words: a shift that turns every letter
    // into a digit or a mark (fee as ROT47 of 766) is no reading of it.
    for (const std::string_view word : {"fee", "add"}) {
        const caesar::Ranking r = rank(encrypt(word, 4), every);
        EXPECT_EQ(r.cipher, 0U) << word;
        EXPECT_EQ(r.shifts.front().shift, 4) << word;
    }
    // Letters alone are most often capitals: not produce{modifie.
    const caesar::Ranking alone = rank(encrypt("PRODUCEAMODIFIE", 25), every);
    EXPECT_EQ(alone.cipher, 0U);
    EXPECT_EQ(alone.shifts.front().shift, 25);
    // A flag's braces are its form's, not rare marks that a shift of ! to ~
    // had better make letters of (flagwaspartofthey).
    const caesar::Ranking flag = rank(encrypt("flag{aspartofthe}", 4), every);
    EXPECT_EQ(flag.cipher, 0U);
    EXPECT_EQ(flag.shifts.front().shift, 4);
    // Restricted to the letters, a ROT47 text is no letter shift.
    const std::string rot47 = encrypt_in(1, rows[0].plain, 47);
    EXPECT_TRUE(rank(rot47, every.first(1)).in_no_language());
}

// The alphabet that -a names so, among those that plain --guess tries.
std::size_t named(std::string_view name)
{
    const auto found =
        std::find_if(every.begin(), every.end(), [name](const Cipher& c) { return c.name == name; });
    EXPECT_NE(found, every.end()) << name;
    return static_cast<std::size_t>(found - every.begin());
}

// The scripts' languages, each under its own alphabet: capitals turned
// with their small letters, what the alphabet lacks (final ς, accents,
// ё under [:ru32:]) passing as it is; and each language named, Ukrainian
// and Russian apart. The text that --guess writes is the plain text: an
// alphabet that gives the same decryption counts as well.
TEST(Rank, ReadsEachScriptUnderItsAlphabet)
{
    struct Row {
        std::string_view plain;
        std::string_view alphabet;
        std::string_view language;
    };
    const std::vector<Row> rows = {
        {"Съешь же ещё этих мягких французских булок, да выпей чаю.", "[:ru:]", "ru"},
        {"Ёжик в тумане шёл к медвежонку пить чай.", "[:ru:]", "ru"},
        {"Ещё один текст: всё, что ё оставляет, остаётся как было.", "[:ru32:]", "ru"},
        {"Чим більше знаєш, тим менше говориш. Ґанок біля їхньої хати.", "[:uk:]", "uk"},
        {"Ваш комп'ютер підключено до мережі, натисніть кнопку налаштувань.", "[:uk:]", "uk"},
        {"Щастя не в тому, щоб робити завжди, що хочеш.", "[:uk:]", "uk"},
        {"Καλημέρα σας, πώς είστε σήμερα; Ελπίζω όλα καλά στη δουλειά σας.", "[:el:]", "el"},
        {"ΤΟ ΑΡΧΕΙΟ ΑΠΟΘΗΚΕΥΤΗΚΕ ΣΤΟΝ ΦΑΚΕΛΟ ΤΩΝ ΕΓΓΡΑΦΩΝ ΣΑΣ", "[:el:]", "el"},
        // Bulgarian and Serbian share most letters with Russian: their own
        // alphabets turn them, and are read in their own languages.
        {"Щом влезете в системата, натиснете бутона за настройките.", "[:bg:]", "bg"},
        {"Кликните на дугме да бисте отворили подешавања рачунара.", "[:sr:]", "sr"},
        {"Љубав и ђак, њива и џеп: ћирилица има своја слова.", "[:sr:]", "sr"},
    };
    for (const Row& row : rows) {
        const std::size_t cipher = named(row.alphabet);
        for (const int shift : {1, 7, every[cipher].size() / 2, every[cipher].size() - 1}) {
            const std::string text = encrypt_in(cipher, row.plain, shift);
            const caesar::Ranking r = rank(text, every);
            std::string out;
            caesar::decrypt(every[r.cipher], r.shifts.front().shift, text, out);
            EXPECT_EQ(out, row.plain) << row.alphabet << " " << shift;
            EXPECT_EQ(r.shifts.front().language->code, row.language) << row.plain << " under " << shift;
            EXPECT_GT(r.shifts.front().chance, caesar::sure_chance) << row.plain << " under " << shift;
        }
    }
    // As it is, a script's text is left so; random letters of it are noise.
    EXPECT_EQ(rank(rows[0].plain, every).shifts.front().shift, 0);
    EXPECT_TRUE(rank("жщфыв пкцзэ юбтльй ёхмъшчо цдгнайр", every).in_no_language());
    EXPECT_TRUE(rank("ψξζ φχθ ωλμ βγδ ψξη θζφ", every).in_no_language());
}

// A word of another script than the language's is a name, a brand, a
// quotation or an emoji: no shift of the language's letters moves it, and
// it is no evidence against the language. A sentence of the letters with
// one is read under the letters' shift, the word as written; a script's
// sentence with an ASCII brand, under the script's.
TEST(Rank, ReadsWordsOfOtherScriptsAsWritten)
{
    struct Row {
        std::string_view plain;
        std::string_view alphabet; // empty for the letters
        std::string_view language;
    };
    const std::vector<Row> rows = {
        {"My friend Дмитрий is coming to visit us next week.", "", "en"},
        {"We met Σωκράτης at the old harbour last night.", "", "en"},
        {"Our 👨‍💻 team shipped it ⚠️ late, said Ольга.", "", "en"},
        {"Klicken Sie auf \"Папки\" und dann auf 設定 oder «שמור».", "", "de"},
        {"Le fichier (ملف) est dans le dossier 文件夹.", "", "fr"},
        {"Откройте Firefox и нажмите кнопку 設定 ещё раз 🙂", "[:ru:]", "ru"},
        {"Ανοίξτε το Firefox και πατήστε «שמור» για να συνεχίσετε.", "[:el:]", "el"},
    };
    for (const Row& row : rows) {
        const std::size_t cipher = row.alphabet.empty() ? 0 : named(row.alphabet);
        for (const int shift : {5, 13, 20}) {
            const std::string text = encrypt_in(cipher, row.plain, shift);
            const caesar::Ranking r = rank(text, every);
            std::string out;
            caesar::decrypt(every[r.cipher], r.shifts.front().shift, text, out);
            EXPECT_EQ(out, row.plain) << shift;
            EXPECT_EQ(r.shifts.front().language->code, row.language) << row.plain << " under " << shift;
            EXPECT_GT(r.shifts.front().chance, caesar::sure_chance) << row.plain << " under " << shift;
        }
    }
}

// Short texts of a script as pasted: a snippet ends where it was cut,
// most often inside a word, which is not held against the language; its
// ASCII words are as often names and acronyms as English, and, however
// few of them the language's own texts hold, do not drown the words
// around them; a letter alone may be an abbreviation's.
TEST(Rank, ReadsShortScriptTextsAsPasted)
{
    const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"πόσο μελάνι ή γραφίτης α", "[:el:]"}, // cut
        {"έχω λιγότερη ζωή μπαταρ", "[:el:]"},
        {"δίκτυο. Η διεύθυνση μορφ", "[:el:]"},
        {"ΚΛΙΚ ΣΤΟ ΡΥΘΜΙΣΕΙΣ WI-FI. ΚΑΝΤΕ ΚΛΙΚ Σ", "[:el:]"}, // acronyms
        {"ΓΙΑ ΚΕΝΑ CD, DVD, ΔΙΣΚΟΥΣ BLU-RAY ΚΑΙ HD", "[:el:]"},
        {"εργαλεία με βάση ICC ή κα", "[:el:]"},
        {"κάρτα SD ή USB στο PC σας", "[:el:]"},
        {"π.χ. ένα αρχείο κ.λπ. Ε", "[:el:]"}, // abbreviations
        {"т.е. файл и т.д. Наж", "[:ru:]"},
    };
    for (const auto& [plain, alphabet] : rows) {
        const std::size_t cipher = named(alphabet);
        for (const int shift : {3, 11, 20}) {
            const caesar::Ranking r = rank(encrypt_in(cipher, plain, shift), every);
            EXPECT_TRUE(r.found()) << plain << " under " << shift;
            EXPECT_EQ(r.cipher, cipher) << plain << " under " << shift;
            EXPECT_EQ(r.shifts.front().shift, shift) << plain;
        }
    }
}

// A text shifted in part: each part is decrypted with its own shift, the
// plain ones with 0; a text of one shift is read as one.
TEST(Rank, ReadsATextShiftedInParts)
{
    struct Row {
        std::string_view text;
        std::vector<caesar::Part> parts; // none: read under one shift
    };
    const std::vector<Row> rows = {
        {"The butler did it: Gur ohgyre qvq vg.", {{0, 0}, {19, 13}}}, // a spoiler after ': '
        {"picoCTF{dspttjoh_uif_svcjdpo}", {{0, 0}, {8, 1}}},           // the wrapper as written
        {"picoCTF{dspttjohuifsvcjdpoabrkttds}", {{0, 0}, {8, 1}}},     // words run together, a random tail
        {"THM{ymnx_nx_f_yjxy}", {{0, 0}, {4, 5}}},                     // a platform's tag as written
        {"lactf{ct_hv1g_zwq3b53_15}", {{0, 0}, {6, 14}}},              // a contest's name as written
        {"DUCTF{vj3_0w7rw7_ht0o_vjg_rt0itco}", {{0, 0}, {6, 2}}},
        {"QHPGS{vagraqrq_gb_crezvg}", {}},                  // shifted whole, the name too: DUCTF
        {"Hint: ybbx haqre gur oevqtr", {{0, 0}, {6, 13}}}, // a label as written
        {"Uvag: ybbx haqre gur oevqtr", {}},                // shifted whole, the label too
        {"Meet me at the old bridge.\nAol kvjbtluaz hyl bukly aol zavul.", {{0, 0}, {27, 7}}}, // a line
        {"Gur ohgyre qvq vg: ur jnf va gur tneqra jvgu gur xavsr.", {}}, // one shift, cut or not
        {"Wkh vwruhv duh forvhg. Wkh pdq vdlg vr dw wkh grru.", {}},
    };
    for (const Row& row : rows) {
        const caesar::Ranking r = rank(row.text, every);
        EXPECT_EQ(r.in_parts(), !row.parts.empty()) << row.text;
        if (!row.parts.empty()) {
            ASSERT_EQ(r.split.parts.size(), row.parts.size()) << row.text;
            for (std::size_t i = 0; i < row.parts.size(); ++i) {
                EXPECT_EQ(r.split.parts[i].from, row.parts[i].from) << row.text;
                EXPECT_EQ(r.split.parts[i].shift, row.parts[i].shift) << row.text;
            }
            EXPECT_GT(r.split.candidate.chance, caesar::sure_chance) << row.text;
        }
    }
    // An acronym's letters tell nothing of its shift: KLM{of_the} with its
    // wrapper as written and FGH{of_the} shifted whole read alike, and the
    // prior keeps the whole flag's reading, never sure of it.
    const caesar::Ranking flag = rank("KLM{tk_ymj}", every);
    EXPECT_FALSE(flag.in_parts());
    EXPECT_EQ(flag.shifts.front().shift, 5);
    EXPECT_LT(flag.shifts.front().chance, 0.99);
    ASSERT_EQ(flag.split.parts.size(), 2U);
    EXPECT_EQ(flag.split.parts[1].shift, 5);
    // The chances, the reading in parts's with them, add up to at most 1.
    const double sum =
        std::accumulate(flag.shifts.begin(), flag.shifts.end(), flag.none + flag.split.candidate.chance,
                        [](double x, const caesar::Candidate& c) { return x + c.chance; });
    EXPECT_LE(sum, 1 + 1e-9);
}

// Where a text may change its shift: after a word's brace, ': ', ' - ',
// a sentence's end and a line end; not inside words or numbers.
TEST(Reading, CutsAtWidePlaces)
{
    EXPECT_EQ(caesar::detail::cuts_of("flag{a_b} x: y - z. w\nv 3.5 {q} a-b"),
              (std::vector<std::size_t>{5, 13, 17, 20, 22}));
    EXPECT_TRUE(caesar::detail::starts_with_wrapper("HTB{x}", caesar::detail::cuts_of("HTB{x}")));
    EXPECT_FALSE(caesar::detail::starts_with_wrapper("a b{x}", caesar::detail::cuts_of("a b{x}")));
    // Of those, the cuts kept: each piece tells its shift with six letters
    // in words of two or more, or is a flag's name or inside.
    const struct {
        std::string_view text;
        std::vector<std::size_t> cuts;
    } rows[] = {
        {"The butler did it: Gur ohgyre qvq vg.", {19}},
        {"Het volume is bezet. Om het apparaat: Op", {21}}, // a word cut short joins the piece before
        {"a multiple of 4): k, 1, 2, k-1, k-2", {}},        // single letters tell nothing
        {"Re: Gur ohgyre qvq vg.", {}},                     // the first piece joins the one after
        {"Read the Version: A - Gur guerfubyq vf.", {22}},  // one between joins the one before: A stays plain
        {"HTB{tk_ymj}", {4}},                               // a flag's name and inside, short as they are
        {"Clue: haqre gur ebpx", {6}},                      // a label of one word
    };
    for (const auto& row : rows) {
        EXPECT_EQ(caesar::detail::telling_cuts(row.text), row.cuts) << row.text;
    }
}

// Digits and signs that stand for letters inside words are read as them.
TEST(Rank, ReadsLeetspeak)
{
    for (const auto& [flag, shift] :
         std::vector<std::pair<std::string_view, int>>{{"picoCTF{r0t_1s_e4sy_a1b2c3}", 5},
                                                       {"flag{w3lc0m3_t0_th3_g4m3}", 10},
                                                       {"HTB{d1d_y0u_kn0w}", 7}}) {
        const caesar::Ranking r = rank(encrypt(flag, shift), every);
        EXPECT_EQ(r.cipher, 0U) << flag;
        EXPECT_EQ(r.shifts.front().shift, shift) << flag;
    }
}

// A flag's last part as contests write it, random or hex, is part of its
// form: the words before it decide, and the hex letters, a-f under the
// right shift alone, tell it too. So does a run of words that random
// letters follow.
TEST(Rank, ReadsFlagsWithTokens)
{
    struct Row {
        std::string_view plain;
        std::size_t cipher; // 0 the letters, 1 the printable characters
        int shift;
    };
    const std::vector<Row> rows = {
        {"picoCTF{next_time_I'll_try_2_rounds_of_rot13_ZNMldSDw}", 0, 13},
        {"HTB{never_trust_user_input_Qx7pW2mZ}", 0, 5},
        {"flag{3f9a0c1d7be24e58a6c1f0d2b9e7a4c5}", 0, 7},
        {"CTF{hidden_in_plain_sight_9e1f04c7a2b3d685}", 0, 19},
        {"flag{5d41402abc4b2a76b9719d911017c592}", 1, 47},
        {"CTF{read_the_source_0c6f1a9e3b7d2854}", 1, 47},
        {"justagoodoldcaesarcipherfwacbovv", 0, 6},
        {"MEETUSATDAWN", 0, 3}, // short words run together, too few letters for their statistics
    };
    for (const Row& row : rows) {
        const caesar::Ranking r = rank(encrypt_in(row.cipher, row.plain, row.shift), every);
        EXPECT_TRUE(r.found()) << row.plain;
        EXPECT_EQ(r.cipher, row.cipher) << row.plain;
        EXPECT_EQ(r.shifts.front().shift, row.shift) << row.plain;
    }
}

// What is no language under any shift of any alphabet is not claimed; a
// text with no letters is not in question.
TEST(Rank, FindsNoReadingOfNoise)
{
    const std::vector<std::string_view> noise = {
        "qfqzjrnxtpwnhfdqzbtrwuyxvmqapfnjvi",        // random letters
        "VXbjUVcW02XDv0wEJFCzQPp3zG8nsKEnjGiI41NQ",  // base64
        "8c3ec47e2670f1e260999432d92ec172",          // hex
        "3e9829c1-3d4f-4327-a7f0-e469baef3834",      // a UUID
        "k#9Lq!@vX2m$Zp7&wR^t*Yb(Hn)Jd-Fg+",         // printable
        R"(VPd{N=0<N`c#Hc1{0S2W(n<zOf2dOAGM%~L$WX)", // base85
        "jg|>3 45C=@5 A:@6 ?I>H FAF 66E>2 @?8&",     // ROT47 of random letters
    };
    for (const std::string_view text : noise) {
        const caesar::Ranking r = rank(text, every);
        EXPECT_TRUE(r.in_no_language()) << text;
        EXPECT_LT(r.shifts.front().chance, 0.5) << text;
    }
    for (const std::string_view text : {"", "1234 !?\n", "--- * ---"}) {
        EXPECT_FALSE(rank(text, every).in_no_language()) << text;
    }
}

// Every reading is scored on the same bytes: what follows the sample's
// letters changes nothing, whichever alphabet it would read in.
TEST(Rank, ScoresTheSameBytesInEveryReading)
{
    std::string prefix;
    while (prefix.size() < 8 * caesar::sample_letters) {
        prefix += "Hello, World! It was the best of times. ";
    }
    prefix = encrypt_in(1, prefix, 47);
    const caesar::AlphabetChars moved(every);
    prefix.resize(moved.prefix(prefix, caesar::sample_letters));
    const caesar::Ranking alone = rank(prefix, every);
    for (const std::string_view tail :
         {"xyzzy plugh", "}}}}}}}}}}}}}}}}}}}}", "The end of it, in English."}) {
        const caesar::Ranking r = rank(prefix + std::string(tail), every);
        ASSERT_EQ(r.shifts.size(), alone.shifts.size());
        EXPECT_EQ(r.cipher, alone.cipher);
        for (std::size_t i = 0; i < r.shifts.size(); ++i) {
            EXPECT_EQ(r.shifts[i].shift, alone.shifts[i].shift);
            EXPECT_DOUBLE_EQ(r.shifts[i].chance, alone.shifts[i].chance);
        }
    }
    EXPECT_EQ(alone.cipher, 1U);
    EXPECT_EQ(alone.shifts.front().shift, 47);
}

// A shift of the letters is read from the text as it stands, its letters
// turned: it must read as its decryption would, digits written for letters
// (which stay), letters outside ASCII, cases and marks alike.
TEST(Reading, ShiftedSymbolsAreTheDecryptions)
{
    for (const std::string_view text :
         {"Hello, World!", "fl4g{w3lc0m3_t0_th3_g4m3} and 1337 w0rds", "caf\xC3\xA9 na\xC3\xAFve",
          "  ZZ top (a-z) 8-)", "7", "", "3f2a9c0d1e7b4a6f8e2d0c9b1a7f3e5d", "the GPL, LGPL or MPL",
          "3F2A9C0D1E7B4A6F8E2D0C9B1A7F3E5D"}) {
        caesar::detail::Symbols as_read;
        caesar::detail::read_symbols(text, as_read);
        const caesar::detail::Noise noise(text);
        for (int shift = 0; shift < 26; ++shift) {
            std::string decrypted;
            caesar::decrypt(every[0], shift, text, decrypted);
            caesar::detail::Symbols expected;
            caesar::detail::read_symbols(decrypted, expected);
            caesar::detail::Symbols shifted;
            caesar::detail::shift_symbols(as_read, shift, shifted);
            EXPECT_EQ(shifted.plain.s, expected.plain.s) << text << " " << shift;
            EXPECT_EQ(shifted.plain.capitals, expected.plain.capitals) << text << " " << shift;
            EXPECT_EQ(shifted.leet_at, expected.leet_at) << text << " " << shift;
            if (!expected.leet_at.empty()) { // else there is no second reading
                EXPECT_EQ(shifted.leet.s, expected.leet.s) << text << " " << shift;
            }
            EXPECT_EQ(shifted.plain.between, expected.plain.between) << text << " " << shift;
            EXPECT_EQ(shifted.leet.between, expected.leet.between) << text << " " << shift;
            EXPECT_EQ(noise.of_letters(shift, shifted), noise.of(decrypted, expected))
                << text << " " << shift;
            EXPECT_EQ(caesar::detail::rough_score(
                          text,
                          [&](unsigned char b) {
                              std::string one;
                              caesar::decrypt(every[0], shift, std::string(1, static_cast<char>(b)), one);
                              return static_cast<unsigned char>(one[0]);
                          }),
                      caesar::detail::rough_score(decrypted))
                << text << " " << shift;
        }
    }
}

// The bound that spares most shifts their rough look must hold for every
// decryption: else a reading would be dropped that the look keeps.
TEST(Reading, RoughBoundHoldsUnderEveryShift)
{
    for (const std::string_view text :
         {"Khoor", "Hello, World!", "((a)) [b] {c}}", "0000 1234 5.6.7", "----****~~~~", "a  \t\n b",
          "fl4g{w3lc0m3_t0_th3_g4m3}", "caf\xC3\xA9 \x01\x7F", ")))]]]}}}", "", "ZZ top (a-z) 8-)"}) {
        const caesar::detail::RoughBound bound(text);
        for (int shift = 0; shift < 94; ++shift) {
            std::string decrypted;
            caesar::decrypt(every[1], shift, text, decrypted);
            const double most = bound.of([&](unsigned char b) {
                std::string one;
                caesar::decrypt(every[1], shift, std::string(1, static_cast<char>(b)), one);
                return static_cast<unsigned char>(one[0]);
            });
            EXPECT_LE(caesar::detail::rough_score(decrypted), most + caesar::detail::RoughBound::slack)
                << text << " " << shift;
            EXPECT_NEAR(caesar::detail::RoughBound(decrypted).of([](unsigned char b) { return b; }), most,
                        1e-9)
                << text << " " << shift;
        }
    }
}

// How far words are spaced apart is no evidence: a run of spaces, tabs
// or line ends weighs as one of them, in every reading and in none.
TEST(Rank, SpacingWeighsAsOneSpace)
{
    const std::array<std::pair<std::string_view, std::string_view>, 3> same = {{
        {"DAWN DUSK", "DAWN  DUSK"},
        {"DAWN DUSK", "DAWN \t\t DUSK"},
        {"Wkh hqg.\nDqg wkhq\n", "Wkh hqg.\n \t\n\nDqg wkhq\n  \n"},
    }};
    for (const auto& [one, spaced] : same) {
        const caesar::Ranking a = rank(one, every);
        const caesar::Ranking b = rank(spaced, every);
        ASSERT_EQ(a.shifts.size(), b.shifts.size()) << spaced;
        EXPECT_EQ(a.cipher, b.cipher) << spaced;
        EXPECT_EQ(a.none, b.none) << spaced;
        for (std::size_t i = 0; i < a.shifts.size(); ++i) {
            EXPECT_EQ(a.shifts[i].shift, b.shifts[i].shift) << spaced;
            EXPECT_EQ(a.shifts[i].chance, b.shifts[i].chance) << spaced;
            EXPECT_EQ(a.shifts[i].language, b.shifts[i].language) << spaced;
        }
    }
}

// The tables and the code that reads them agree: each language's tag is
// its slot, and words that its list holds are found there, by the hash
// that the script that makes the tables uses.
TEST(Model, TagsAndListedWordsAgree)
{
    for (std::size_t i = 0; i < caesar::model::slots; ++i) {
        EXPECT_EQ(caesar::model::slot_of(caesar::model::all[i]->tag), i);
    }
    const std::vector<std::pair<const caesar::model::Language*, std::string_view>> listed = {
        {&caesar::model::en, "the"},      {&caesar::model::en, "window"},   {&caesar::model::fr, "fen{tre"},
        {&caesar::model::fr, "nous"},     {&caesar::model::de, "haus"},     {&caesar::model::es, "ventana"},
        {&caesar::model::it, "finestra"}, {&caesar::model::pt, "janela"},   {&caesar::model::nl, "venster"},
        {&caesar::model::pl, "okno"},     {&caesar::model::cs, "soubor"},   {&caesar::model::sv, "f{nster"},
        {&caesar::model::tr, "dosya"},    {&caesar::model::ca, "finestra"}, {&caesar::model::fi, "tiedosto"},
    };
    for (const auto& [language, word] : listed) {
        EXPECT_GE(caesar::model::listed_class(word, language->tag), 0) << language->code << " " << word;
    }
    EXPECT_EQ(caesar::model::listed_class("qzxqj", caesar::model::en.tag), -1);
    // A script's words, spelt with its symbols, capitals and accents as the
    // letters they are written on; and each of its letters read so.
    const std::vector<std::pair<const caesar::model::Language*, std::u32string_view>> scripts = {
        {&caesar::model::ru, U"Файл"},     {&caesar::model::ru, U"окно"}, {&caesar::model::uk, U"вікно"},
        {&caesar::model::el, U"αρχείο"},   {&caesar::model::el, U"ΚΑΙ"},  {&caesar::model::bg, U"човек"},
        {&caesar::model::sr, U"датотека"},
    };
    for (const auto& [language, word] : scripts) {
        const caesar::model::Script& script = *language->script;
        std::uint64_t h = caesar::model::word_hash_start;
        for (const char32_t c : word) {
            const unsigned symbol = script.symbol(c) & 0x7FU;
            ASSERT_TRUE(symbol >= 1 && symbol <= script.size) << language->code;
            h = caesar::model::word_hash(h, static_cast<char>(0x60 + symbol));
        }
        EXPECT_GE(caesar::model::listed_class(script.words, caesar::model::word_hash_end(h), 1), 0)
            << language->code;
    }
    EXPECT_EQ(caesar::model::el.script->symbol(U'ς'), caesar::model::el.script->symbol(U'σ'));
    EXPECT_EQ(caesar::model::ru.script->symbol(U'Ё'), caesar::model::ru.script->symbol(U'ё') | 0x80U);
    EXPECT_EQ(caesar::model::ru.script->symbol(U'ї'), caesar::model::ru.script->other_letter());
}

// A word's entries after its first hold none of its hash: they are the
// word's only after an entry that is, up to the next word's first. Two
// words in a table of six: x at 2 (listed in tags 1, 2 and 3), then y at 5
// (tags 2 and 4), whose run goes on round the table's end.
TEST(Model, AWordsEntriesAfterItsFirst)
{
    using caesar::model::listed_class;
    const std::uint64_t x = 0x60000000ABCDE400U;
    const std::uint64_t y = 0xE000000012345C00U;
    const auto entry = [](std::uint64_t h, unsigned tag, unsigned k) {
        return static_cast<std::uint32_t>(h & caesar::model::entry_check) | tag << 5U | k;
    };
    const std::array<std::uint32_t, 6> table = {
        entry(0, 4, 5), 0, entry(x, 1, 7), entry(0, 2, 8), entry(0, 3, 9), entry(y, 2, 4)};
    ASSERT_EQ(caesar::model::word_home(x, table.size()), 2U);
    ASSERT_EQ(caesar::model::word_home(y, table.size()), 5U);
    const std::vector<std::tuple<std::uint64_t, unsigned, int>> cases = {
        {x, 1, 7}, {x, 2, 8}, {x, 3, 9}, {x, 4, -1}, {y, 2, 4}, {y, 4, 5}, {y, 1, -1}, {y, 3, -1},
    };
    for (const auto& [h, tag, k] : cases) {
        EXPECT_EQ(listed_class(table, h, tag), k) << std::hex << h << " " << tag;
    }
}

// The tables of e^x and ln(1 + e^-x) against the C library's.
TEST(FastMath, AgreesWithTheLibrary)
{
    for (const double x : {0.0, -1e-9, -0.3, -1.0 / 64, -1.0, -2.5, -10.0, -39.99, -45.0, -700.0}) {
        EXPECT_NEAR(caesar::fast::exp_of(x), std::exp(x), 1e-8 * std::exp(x) + 1e-300) << x;
    }
    for (const double x : {0.0, 1e-9, 0.3, 1.0 / 64, 1.0, 2.5, 10.0, 39.99, 45.0}) {
        EXPECT_NEAR(caesar::fast::log_sum(0, -x), std::log1p(std::exp(-x)), 1e-7) << x;
    }
}

} // namespace
