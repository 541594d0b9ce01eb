#!/usr/bin/env python3
"""Makes bench/guess-set.txt: the held-out English on which the accuracy
of caesar --guess is measured, with the shift that each case is encrypted
with. Its source is the licence texts in /usr/share/common-licenses
(package base-files, on every Debian system), which the English tables
were not made from; each text is under its own terms, and only short
excerpts are kept.

usage: bench/make_guess_set.py

Each line is: class, shift (1 to 25), the plain text; separated by tabs.
Classes: word (one word of 4 to 12 letters), 10, 20 and 50 (a snippet
from the start of a word to its 10th, 20th or 50th letter, even mid-word,
with spaces and punctuation kept and runs of white space made one space).
"""

import glob
import os
import random
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PER_CLASS = 1000


def main():
    texts = []
    for path in sorted(glob.glob("/usr/share/common-licenses/*")):
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                texts.append(re.sub(r"\s+", " ", f.read()))
    text = " ".join(texts)
    rng = random.Random(2026)
    words = [w for w in re.findall(r"[A-Za-z]+", text) if 4 <= len(w) <= 12]
    starts = [m.start() for m in re.finditer(r"(?<![A-Za-z])[A-Za-z]", text)]
    lines = []
    for _ in range(PER_CLASS):
        lines.append(("word", rng.choice(words)))
    for size in (10, 20, 50):
        for _ in range(PER_CLASS):
            i = j = rng.choice(starts)
            letters = 0
            while letters < size and j < len(text):
                letters += text[j].isascii() and text[j].isalpha()
                j += 1
            if letters == size:
                lines.append((str(size), text[i:j]))
    with open(os.path.join(ROOT, "bench", "guess-set.txt"), "w", encoding="utf-8") as f:
        for cls, plain in lines:
            f.write(f"{cls}\t{rng.randrange(1, 26)}\t{plain}\n")


if __name__ == "__main__":
    main()
