#!/usr/bin/env python3
"""Makes bench/messy-set.txt: held-out text as it comes in the wild, with
parts that a shift leaves alone or turns otherwise than the rest, on
which caesar --guess is measured. The English is the licence texts in
/usr/share/common-licenses (package base-files), as in guess-set.txt; the
other languages' text is the GNOME help pages of gnome-user-docs
(/usr/share/help/<lang>/gnome-help; CC BY-SA 3.0), as in
language-set.txt, with its paragraphs left in English dropped. Hebrew
words, of which those pages hold next to nothing, are the word list of
hunspell-he (/usr/share/hunspell/he_IL.dic; Nadav Har'El and Dan
Kenigsberg, AGPL-3+); Arabic words are the Persian pages' and the word
list of hunspell-ar (/usr/share/hunspell/ar.dic; Mohamed Kebdani, GPL-2
or LGPL-2.1 or MPL-1.1). Of the word lists, the words as listed, their
affix flags dropped, of 2 to 10 letters, all of the script. No table of
the guess was made from any of these.

Needs: apt-get install --no-install-recommends gnome-user-docs hunspell-he
hunspell-ar.

usage: bench/make_messy_set.py

Each line is: class, the plain text, the ciphertext; separated by tabs.
The plain text is what caesar --guess should write for the ciphertext.
A sentence is one of the source's, split after . ! or ?, of 5 to 25
words and mostly letters. Classes:
  mixed-latin   a sentence in English, French, German, Spanish, Italian,
                Portuguese or Dutch (each alike) with 1 to 3 words of
                another script put between its words, bare, in quotes or
                in brackets: Cyrillic (the Russian and Ukrainian pages),
                Greek (the Greek pages), CJK (a run of 2 to 6 Han or kana
                of the Chinese and Japanese pages), Arabic (the Persian
                pages, hunspell-ar's words), Hebrew (hunspell-he's words) or
                an emoji of a fixed list, each script alike (the Hebrew and
                Arabic words from a random stream of their own, so that the
                rest of the draw stayed as the earlier sources gave it);
                a-z shifted 1 to 25, the other script left as written
  mixed-script  a Russian or Greek sentence that holds 1 or 2 ASCII words
                of its own (GNOME, Wi-Fi, USB), or, for one in two, one
                that holds none, with 1 or 2 of a fixed list of such
                words put between its words; the script shifted over
                [:ru:] or [:el:] (capitals with the small letters, 1 to
                the alphabet's size less one), the ASCII left as written
  flag-wrapped  a flag whose wrapper (flag{, CTF{, picoCTF{, HTB{ and the
                like) is left as written, and its inside letter-shifted:
                2 to 5 consecutive English words joined by _, for one in
                three in leetspeak as guess-set.txt's leet class, for one
                in three with _ and 4 to 8 random small letters and digits
                after them
  spoiler       an English sentence, then ": " or " - " and another,
                ROT13'd (for one in four another shift, 1 to 25); the
                first sentence's last stop is dropped
  flag-tail     a whole flag letter-shifted: 2 to 4 English words, each
                ending in _, then 8 random letters and digits
  flag-hex      whole flags letter-shifted, half flag{<32 hex digits>},
                half CTF{<2 to 4 English words>_<16 hex digits>}
  rot47-hex     the same two forms under ROT47, shift 47 of ! to ~
  runon         10 to 16 letters of consecutive English words, each among
                the 300 commonest and of at most 6 letters, run together,
                all in capitals or all in small letters: MEETUSATDAWN;
                letter-shifted 1 to 25
"""

import os
import random
import re
import string
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_guess_set import licence_text  # noqa: E402
from make_language_set import FOLDERS, paragraphs, without_english  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PER_CLASS = 300
LATIN = ("en", "fr", "de", "es", "it", "pt", "nl")
EMOJI = ["😀", "😂", "🙂", "😉", "😍", "🤔", "👍", "👋", "🙏", "🎉", "🔥", "🚀", "💡", "✅", "❌", "⚠️", "❤️",
         "⭐", "📁", "🔒", "🌍", "🐧", "☕", "👨‍💻", "🏳️‍🌈"]
# ASCII words as the Russian and Greek pages have them.
TERMS = ["GNOME", "Wi-Fi", "USB", "Bluetooth", "Linux", "VPN", "DVD", "PDF", "URL", "Firefox", "Google", "Windows",
         "HDMI", "Ethernet", "SSH", "DNS", "Nautilus", "Wayland", "LibreOffice", "Enter", "Ctrl", "Esc"]
WRAPPERS = ["flag{", "CTF{", "picoCTF{", "HTB{", "DUCTF{", "FLAG{", "THM{", "csawctf{", "uiuctf{", "lactf{"]
LEET = {"o": "0", "i": "1", "l": "1", "e": "3", "a": "4", "s": "5", "t": "7", "b": "8"}
ALNUM = string.ascii_letters + string.digits
SCRIPTS = {"ru": "абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "el": "αβγδεζηθικλμνξοπρστυφχψω"}


def rot(text, n):
    """The letter shift: a-z and A-Z, n places each."""
    lower = string.ascii_lowercase
    upper = lower.upper()
    return text.translate(str.maketrans(lower + upper, lower[n:] + lower[:n] + upper[n:] + upper[:n]))


def rot47(text):
    return "".join(chr(0x21 + (ord(c) - 0x21 + 47) % 94) if "!" <= c <= "~" else c for c in text)


def turn_script(text, shift, letters):
    """A script's shift, capitals alike; accented letters and final ς stay."""
    capitals = letters.upper()
    return text.translate(str.maketrans(letters + capitals, letters[shift:] + letters[:shift] + capitals[shift:] +
                                        capitals[:shift]))


def sentences(texts, most=25):
    """The sentences of 5 to most words, of 200 characters at most, each
    within one paragraph, and mostly letters: not rules of asterisks nor
    blanks to fill in (____)."""
    return [s for text in texts for s in re.split(r"(?<=[.!?])\s+", text)
            if 5 <= len(s.split()) <= most and len(s) <= 200 and "__" not in s and
            sum(c.isalpha() for c in s) >= 0.75 * len(s.replace(" ", ""))]


def hunspell_words(name, block):
    """A hunspell word list's words of 2 to 10 letters, all of one script:
    the stem before a / (its affix flags) or a tab (morphology); the first
    line, the count, and lines of other scripts or with marks (niqqud,
    harakat) or punctuation (geresh, gershayim) fall out."""
    with open(f"/usr/share/hunspell/{name}.dic", encoding="utf-8") as f:
        stems = (re.split(r"[/\t ]", line.strip(), maxsplit=1)[0] for line in f)
        return sorted({w for w in stems if 2 <= len(w) <= 10 and all(c.isalpha() and block(c) for c in w)})


def script_words(english):
    """For each script, the words of it that the sources hold."""
    def words(text, block):
        return [w for w in re.findall(r"[^\W\d_]+", text) if 3 <= len(w) <= 10 and all(block(c) for c in w)]

    def page_text(folder):
        return " ".join(without_english(paragraphs(folder), english))

    cyrillic = lambda c: "\u0400" <= c <= "\u04ff"  # noqa: E731
    arabic = lambda c: "\u0600" <= c <= "\u06ff"  # noqa: E731
    han = "\u3040-\u30ff\u4e00-\u9fff"  # kana and the common Han
    cjk = re.compile(f"(?<![{han}])[{han}]{{2,6}}(?![{han}])")
    return {
        "cyrillic": words(page_text("ru") + " " + page_text("uk"), cyrillic),
        "greek": words(page_text("el"), lambda c: "\u0370" <= c <= "\u03ff" or "\u1f00" <= c <= "\u1fff"),
        "cjk": cjk.findall(page_text("zh_CN") + " " + page_text("ja")),
        "arabic": words(page_text("fa"), arabic) + hunspell_words("ar", arabic),
        "hebrew": hunspell_words("he_IL", lambda c: "\u0590" <= c <= "\u05ff"),
    }


def insert_words(rng, sentence, inserts):
    """The sentence with each insert put between two of its words."""
    words = sentence.split(" ")
    for w in inserts:
        words.insert(rng.randint(1, len(words)), w)
    return " ".join(words)


def ascii_words(sentence):
    """The runs of ASCII letters, digits and - + . that hold a letter."""
    return [w for w in re.findall(r"[A-Za-z0-9+.-]*[A-Za-z][A-Za-z0-9+.-]*", sentence)]


def term_sentence(sentence):
    """Whether a sentence's ASCII is 1 or 2 terms, words standing alone, not
    keys run together (CtrlP) or names of files and commands."""
    found = ascii_words(sentence)
    bare = re.sub(r"[A-Za-z0-9+.-]*[A-Za-z][A-Za-z0-9+.-]*", "", sentence)
    return 1 <= len(found) <= 2 and all(
        re.fullmatch(r"[A-Z][A-Za-z]+|[A-Z0-9]{2,}|[A-Z][a-z]*-[A-Z][a-z]*", w.rstrip(".")) and
        not re.match(r"(Ctrl|Alt|Shift|Super).", w) for w in found) and not re.search(r"[/\\_=<>@~]", bare)


def main():
    rng = random.Random(2028)
    english = set(paragraphs("C"))
    licences = licence_text()
    en_sentences = sentences([licences])
    short_sentences = sentences([licences], 15)
    latin_sentences = {"en": en_sentences}
    for code in LATIN[1:]:
        latin_sentences[code] = sentences(without_english(paragraphs(FOLDERS[code]), english))
    foreign = script_words(english)
    words = re.findall(r"[A-Za-z]+", licences)
    lines = []

    def add(cls, plain, cipher):
        assert "\t" not in plain + cipher
        lines.append((cls, plain, cipher))

    # mixed-latin
    for _ in range(PER_CLASS):
        sentence = rng.choice(latin_sentences[rng.choice(LATIN)])
        inserts = []
        for _ in range(rng.randint(1, 3)):
            script = rng.choice(list(foreign) + ["emoji"])
            w = rng.choice(EMOJI) if script == "emoji" else rng.choice(foreign[script])
            inserts.append(rng.choice(["{}", "{}", "\"{}\"", "“{}”", "«{}»", "({})"]).format(w))
        plain = insert_words(rng, sentence, inserts)
        add("mixed-latin", plain, rot(plain, rng.randrange(1, 26)))
    # mixed-script
    for code in ("ru", "el"):
        found = [s for s in sentences(without_english(paragraphs(code), english))
                 if sum(c.lower() in SCRIPTS[code] for c in s) >= 20]
        with_terms, without = [s for s in found if term_sentence(s)], [s for s in found if not ascii_words(s)]
        for _ in range(PER_CLASS // 2):
            if rng.random() < 0.5:
                plain = rng.choice(with_terms)
            else:
                plain = insert_words(rng, rng.choice(without), rng.sample(TERMS, rng.randint(1, 2)))
            add("mixed-script", plain, turn_script(plain, rng.randrange(1, len(SCRIPTS[code])), SCRIPTS[code]))

    def run_of_words(low, high):
        i = rng.randrange(len(words) - high)
        return [w.lower() for w in words[i:i + rng.randint(low, high)]]

    def tail(size, alphabet=ALNUM):
        return "".join(rng.choice(alphabet) for _ in range(size))

    # flag-wrapped
    for _ in range(PER_CLASS):
        wrapper = rng.choice(WRAPPERS)
        inside = "_".join(run_of_words(2, 5))
        kind = rng.randrange(3)
        if kind == 1:
            inside = "".join(LEET[c] if c in LEET and rng.random() < 0.5 else c for c in inside)
        elif kind == 2:
            inside += "_" + tail(rng.randint(4, 8), string.ascii_lowercase + string.digits)
        shift = rng.randrange(1, 26)
        add("flag-wrapped", wrapper + inside + "}", wrapper + rot(inside, shift) + "}")
    # spoiler
    for _ in range(PER_CLASS):
        first = rng.choice(short_sentences).rstrip(".!?")
        second = rng.choice(short_sentences)
        sep = rng.choice([": ", " - "])
        shift = 13 if rng.random() < 0.75 else rng.randrange(1, 26)
        add("spoiler", first + sep + second, first + sep + rot(second, shift))
    # flag-tail
    for _ in range(PER_CLASS):
        plain = rng.choice(WRAPPERS) + "".join(w + "_" for w in run_of_words(2, 4)) + tail(8) + "}"
        add("flag-tail", plain, rot(plain, rng.randrange(1, 26)))
    # flag-hex and rot47-hex

    def hex_flag():
        if rng.random() < 0.5:
            return "flag{" + rng.randbytes(16).hex() + "}"
        return "CTF{" + "_".join(run_of_words(2, 4)) + "_" + rng.randbytes(8).hex() + "}"

    for _ in range(PER_CLASS):
        plain = hex_flag()
        add("flag-hex", plain, rot(plain, rng.randrange(1, 26)))
    for _ in range(PER_CLASS):
        plain = hex_flag()
        add("rot47-hex", plain, rot47(plain))
    # runon
    common = {w for w, _ in Counter(w.lower() for w in words).most_common(300) if len(w) <= 6}
    for _ in range(PER_CLASS):
        while True:
            i = rng.randrange(len(words) - 16)
            run = []
            while sum(map(len, run)) < 10 and words[i].lower() in common:
                run.append(words[i].lower())
                i += 1
            if 10 <= sum(map(len, run)) <= 16:
                break
        plain = "".join(run)
        plain = plain.upper() if rng.random() < 0.5 else plain
        add("runon", plain, rot(plain, rng.randrange(1, 26)))
    with open(os.path.join(ROOT, "bench", "messy-set.txt"), "w", encoding="utf-8") as f:
        for cls, plain, cipher in lines:
            f.write(f"{cls}\t{plain}\t{cipher}\n")


if __name__ == "__main__":
    main()
