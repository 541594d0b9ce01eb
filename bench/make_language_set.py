#!/usr/bin/env python3
"""Makes bench/language-set.txt: held-out text in each language that
caesar --guess knows, on which it is measured, with the shift that each
case is encrypted with. Its source is the GNOME help pages of Debian's
gnome-user-docs (apt-get install --no-install-recommends gnome-user-docs;
CC BY-SA 3.0), which no table was made from: /usr/share/help/<lang>/
gnome-help, with C for English and pt_BR for Portuguese. A paragraph that
a translation left in English (one that holds the English paragraph's
exact words, or two of the common English words below) is not taken as
that language.

usage: bench/make_language_set.py

Each line is: language, class, shift (1 to 25), the plain text; separated
by tabs. Classes: word (one word of 4 to 12 letters), 20 and 50 (a snippet
from the start of a word to its 20th or 50th letter, even mid-word,
punctuation kept, white space one space). Letters outside ASCII count as
letters, and stay as they are under every shift. Then, drawn after the
rest so that those cases stay as they are, rot47 in each language but
English: a snippet of 50 letters under ROT47, shift 47 of the 94 printable
characters ! to ~.

Then Russian, Ukrainian and Greek, drawn after all of that, so that the
cases before stay as they are; their shifts are over the script's
alphabet, small letters and capitals alike (the alphabets of caesar -a
'[:ru:]', '[:uk:]' and '[:el:]'), from 1 to its size less one. Classes:
word (5 to 12 letters of the script), 20 and 50 as above; for Russian
also 50-ru32, 50 letters under the alphabet without ё ('[:ru32:]'), and
for Greek 30-caps, 30 letters in capitals without accents (Greek is often
so written, and only then does every letter move).
"""

import glob
import os
import random
import re
import unicodedata
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PER_CLASS = 1000
# Words common in English and in none of the other languages.
ENGLISH = {"the", "and", "to", "you", "your", "with", "for", "this", "that", "are", "can", "will", "when", "from",
           "which", "by", "if", "not"}
FOLDERS = {"en": "C", "fr": "fr", "de": "de", "es": "es", "it": "it", "pt": "pt_BR", "nl": "nl"}
# The scripts' languages: each one's folder and its alphabet's small letters.
SCRIPTS = {"ru": ("ru", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
           "uk": ("uk", "абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"),
           "el": ("el", "αβγδεζηθικλμνξοπρστυφχψω")}
RU32 = SCRIPTS["ru"][1].replace("ё", "")


def paragraphs(folder):
    found = []
    for path in sorted(glob.glob(f"/usr/share/help/{folder}/gnome-help/*.page")):
        try:
            tree = ElementTree.parse(path)
        except ElementTree.ParseError:
            continue
        for element in tree.iter():
            if element.tag.rsplit("}", 1)[-1] in ("p", "title", "item"):
                text = re.sub(r"\s+", " ", "".join(element.itertext())).strip()
                if text:
                    found.append(text)
    return found


def snippet(rng, text, starts, size):
    """From the start of a word to its size-th letter."""
    while True:
        i = j = rng.choice(starts)
        letters = 0
        while letters < size and j < len(text):
            letters += text[j].isalpha()
            j += 1
        if letters == size:
            return text[i:j]


def without_english(found, english):
    """The paragraphs that a translation did not leave in English."""
    return [p for p in found if p not in english and sum(w in ENGLISH for w in re.findall(r"\w+", p.lower())) < 2]


def in_script(word, letters):
    """Whether every letter of word is of the script: of its alphabet, in
    either case, or one of its letters with an accent."""
    return all(unicodedata.normalize("NFD", c)[0].lower() in letters or c.lower() in letters for c in word)


def capitals(text):
    """Text in capitals, its accents dropped, as Greek capitals are written."""
    return "".join(c for c in unicodedata.normalize("NFD", text.upper()) if not unicodedata.combining(c))


def script_cases(rng, english):
    """The lines of the scripts' languages."""
    lines = []
    for code, (folder, letters) in SCRIPTS.items():
        text = " ".join(without_english(paragraphs(folder), english))
        words = [w for w in re.findall(r"[^\W\d_]+", text) if 5 <= len(w) <= 12 and in_script(w, letters)]
        starts = [m.start() for m in re.finditer(r"(?<!\w)[^\W\d_]", text)]
        size = len(letters)
        for _ in range(PER_CLASS):
            lines.append((code, "word", rng.randrange(1, size), rng.choice(words)))
        for n in (20, 50):
            for _ in range(PER_CLASS):
                lines.append((code, str(n), rng.randrange(1, size), snippet(rng, text, starts, n)))
        if code == "ru":
            for _ in range(PER_CLASS):
                lines.append((code, "50-ru32", rng.randrange(1, len(RU32)), snippet(rng, text, starts, 50)))
        if code == "el":
            for _ in range(PER_CLASS):
                lines.append((code, "30-caps", rng.randrange(1, size), capitals(snippet(rng, text, starts, 30))))
    return lines


def main():
    english = set(paragraphs("C"))
    rng = random.Random(2026)
    lines = []
    texts = {}
    for code, folder in FOLDERS.items():
        found = paragraphs(folder)
        if code != "en":
            found = [p for p in found if p not in english and
                     sum(w in ENGLISH for w in re.findall(r"\w+", p.lower())) < 2]
        text = " ".join(found)
        texts[code] = text
        words = [w for w in re.findall(r"[^\W\d_]+", text) if 4 <= len(w) <= 12]
        starts = [m.start() for m in re.finditer(r"(?<!\w)[^\W\d_]", text)]
        for _ in range(PER_CLASS):
            lines.append((code, "word", rng.choice(words)))
        for size in (20, 50):
            for _ in range(PER_CLASS):
                lines.append((code, str(size), snippet(rng, text, starts, size)))
    with open(os.path.join(ROOT, "bench", "language-set.txt"), "w", encoding="utf-8") as f:
        for code, cls, plain in lines:
            f.write(f"{code}\t{cls}\t{rng.randrange(1, 26)}\t{plain}\n")
        for code, text in texts.items():
            if code == "en":
                continue
            starts = [m.start() for m in re.finditer(r"(?<!\w)[^\W\d_]", text)]
            for _ in range(PER_CLASS):
                f.write(f"{code}\trot47\t47\t{snippet(rng, text, starts, 50)}\n")
        for code, cls, shift, plain in script_cases(rng, english):
            f.write(f"{code}\t{cls}\t{shift}\t{plain}\n")


if __name__ == "__main__":
    main()
