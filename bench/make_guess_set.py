#!/usr/bin/env python3
"""Makes bench/guess-set.txt: the held-out text on which caesar --guess is
measured, with the shift that each case is encrypted with. Its English is
the licence texts in /usr/share/common-licenses (package base-files, on
every Debian system), which the English tables were not made from; each
text is under its own terms, and only short excerpts are kept.

usage: bench/make_guess_set.py

Each line is: class, shift (1 to 25), the plain text; separated by tabs
(a tab or line end inside a text is written as a space). Classes, in the
forms that ciphertext takes:
  word      one word of 4 to 12 letters
  word3     one word of 3 letters
  10 20 50  a snippet from the start of a word to its 10th, 20th or 50th
            letter, even mid-word, punctuation kept, white space one space
  caps20    the same, 20 letters, in capitals
  solid15 solid30
            the letters of a snippet alone, in capitals: ATTACKATDAWN
  groups30  the same, 30 letters, in groups of five: ATTAC KATDA WN
  flag      3 to 5 words joined by _, - or nothing inside flag{...}
  mixed     a snippet of 30 letters that holds digits, as in section
            numbers, versions and addresses
  random30 random100
            random letters in words of English lengths: no English
  base64    30 random bytes in base64: no English
Then the forms that are not letter shifts, and more that is no language,
drawn after the rest so that the cases above stay as they are:
  rot47     a snippet of 50 letters under ROT47, shift 47 of the 94
            printable characters ! to ~
  graph50   the same under another shift of them, 1 to 93
  leet      a flag in leetspeak: flag{...}, CTF{...}, picoCTF{...} or
            HTB{...} around 2 to 4 words, about half the letters that
            have a digit written as it (o 0, i 1, l 1, e 3, a 4, s 5, t 7,
            b 8), under a letter shift
  word3set  one word of 3 letters, each distinct word (in lower case) as
            often as any other
  printable, base85, hex, uuid, rot47random
            30 random printable characters; 24 random bytes in base85;
            16 in hex; a random UUID; ROT47 of 30 random letters in words:
            no language
"""

import base64
import uuid
import glob
import os
import random
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PER_CLASS = 1000


def licence_text():
    texts = []
    for path in sorted(glob.glob("/usr/share/common-licenses/*")):
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                texts.append(re.sub(r"\s+", " ", f.read()))
    return " ".join(texts)


def snippet(rng, text, starts, size):
    """From the start of a word to its size-th letter."""
    while True:
        i = j = rng.choice(starts)
        letters = 0
        while letters < size and j < len(text):
            letters += text[j].isascii() and text[j].isalpha()
            j += 1
        if letters == size:
            return text[i:j]


def only_letters(text):
    return "".join(c for c in text if c.isascii() and c.isalpha()).upper()


def main():
    text = licence_text()
    rng = random.Random(2027)
    words = [w for w in re.findall(r"[A-Za-z]+", text)]
    long_words = [w for w in words if 4 <= len(w) <= 12]
    short_words = [w for w in words if len(w) == 3]
    starts = [m.start() for m in re.finditer(r"(?<![A-Za-z])[A-Za-z]", text)]
    near_digits = [s for s in starts if re.search(r"\d", text[s:s + 60])]
    lengths = [len(w) for w in words]
    lower = "abcdefghijklmnopqrstuvwxyz"

    def random_words(size):
        out = []
        while size > 0:
            n = min(size, rng.choice(lengths))
            out.append("".join(rng.choice(lower) for _ in range(n)))
            size -= n
        return " ".join(out)

    def flag():
        n = rng.randint(3, 5)
        i = rng.randrange(len(words) - n)
        return "flag{" + rng.choice(["_", "_", "-", ""]).join(words[i:i + n]).lower() + "}"

    def mixed():
        while True:
            s = snippet(rng, text, near_digits, 30)
            if re.search(r"\d", s):
                return s

    makers = {
        "word": lambda: rng.choice(long_words),
        "word3": lambda: rng.choice(short_words),
        "10": lambda: snippet(rng, text, starts, 10),
        "20": lambda: snippet(rng, text, starts, 20),
        "50": lambda: snippet(rng, text, starts, 50),
        "caps20": lambda: snippet(rng, text, starts, 20).upper(),
        "solid15": lambda: only_letters(snippet(rng, text, starts, 15)),
        "solid30": lambda: only_letters(snippet(rng, text, starts, 30)),
        "groups30": lambda: " ".join(re.findall(".{1,5}", only_letters(snippet(rng, text, starts, 30)))),
        "flag": flag,
        "mixed": mixed,
        "random30": lambda: random_words(30),
        "random100": lambda: random_words(100),
        "base64": lambda: base64.b64encode(rng.randbytes(30)).decode(),
    }
    leet = {"o": "0", "i": "1", "l": "1", "e": "3", "a": "4", "s": "5", "t": "7", "b": "8"}

    def leet_flag():
        n = rng.randint(2, 4)
        i = rng.randrange(len(words) - n)
        body = rng.choice(["_", "_", "-"]).join(words[i:i + n]).lower()
        body = "".join(leet[c] if c in leet and rng.random() < 0.5 else c for c in body)
        return rng.choice(["flag{", "CTF{", "picoCTF{", "HTB{"]) + body + "}"

    vocabulary = sorted({w.lower() for w in short_words})
    graph = [chr(c) for c in range(0x20, 0x7F)]
    # Each class: how its text is made, and the shift it is encrypted with.
    letter_shift = lambda: rng.randrange(1, 26)  # noqa: E731
    later = {
        "rot47": (lambda: snippet(rng, text, starts, 50), lambda: 47),
        "graph50": (lambda: snippet(rng, text, starts, 50), lambda: rng.choice([s for s in range(1, 94) if s != 47])),
        "leet": (leet_flag, letter_shift),
        "word3set": (lambda: rng.choice(vocabulary), letter_shift),
        "printable": (lambda: "".join(rng.choice(graph) for _ in range(30)), letter_shift),
        "base85": (lambda: base64.b85encode(rng.randbytes(24)).decode(), letter_shift),
        "hex": (lambda: rng.randbytes(16).hex(), letter_shift),
        "uuid": (lambda: str(uuid.UUID(bytes=rng.randbytes(16), version=4)), letter_shift),
        "rot47random": (lambda: random_words(30), lambda: 47),
    }
    with open(os.path.join(ROOT, "bench", "guess-set.txt"), "w", encoding="utf-8") as f:
        for cls, make in makers.items():
            for _ in range(PER_CLASS):
                f.write(f"{cls}\t{rng.randrange(1, 26)}\t{make()}\n")
        for cls, (make, shift) in later.items():
            for _ in range(PER_CLASS):
                plain = make()
                f.write(f"{cls}\t{shift()}\t{plain}\n")


if __name__ == "__main__":
    main()
