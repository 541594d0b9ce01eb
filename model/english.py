#!/usr/bin/env python3
"""Makes model/english.cpp: the English statistics that caesar --guess
scores with, from text that Debian ships as data.

usage: model/english.py [--check] [--out FILE]

Sources, and their licences (each package's copyright file has the text):
  fortunes, fortunes-min   the quotations in /usr/share/games/fortunes that
                           these two packages list (BSD-style)
  manpages, manpages-dev   the English manual pages that these two packages
                           list, with the roff markup stripped (the Linux
                           man-pages licences: verbatim copying and
                           distribution permitted)
  wamerican, wbritish      /usr/share/dict/{american,british}-english: word
                           lists (SCOWL: permissive)
Install them with apt-get install --no-install-recommends fortunes
fortunes-min manpages manpages-dev wamerican wbritish. Only counts are kept,
never the texts.

What is made (every probability as a cost: round(-16 * ln P), at most 255):
  boundary_trigram  P(c | a b) over 27 symbols, 0 for any run of
                    non-letters (a word boundary) and 1 to 26 for a to z of
                    either case; for text written in words.
  letter_ngram      P(d | a b c) over the letters alone, every non-letter
                    dropped, as text is when written without spaces; and
                    the orders below it for a text's first letters.
  words             the words of the lists that the texts use, each with
                    the cost of its frequency in the texts, in classes.
Smoothing: add-k over the symbols that may follow (k below). --check
compares what it would write with the file and exits 1 if they differ.
"""

import argparse
import collections
import gzip
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FORTUNES = ("fortunes", "fortunes-min")
MANUALS = ("manpages", "manpages-dev")
WORD_LISTS = ("/usr/share/dict/american-english", "/usr/share/dict/british-english")
TRIGRAM_K = 0.1
LETTER_K = 0.05
COST_UNIT = 16  # costs in sixteenths of a nat
WORD_CLASS = 0.5  # nats per word-frequency class: 'A' is the most frequent
WORD_CLASSES = 26
MIN_WORD_COUNT = 2  # a listed word seen fewer times in the texts is left out


def package_files(package, pattern):
    """The regular files that a Debian package installed, whose paths
    match pattern, in order: what other packages put beside them is not
    read."""
    with open(f"/var/lib/dpkg/info/{package}.list") as f:
        paths = sorted(line.strip() for line in f)
    return [p for p in paths if re.match(pattern, p) and os.path.isfile(p) and not os.path.islink(p)]


def fortunes():
    for package in FORTUNES:
        # The quotations only: no indexes (.dat), links (.u8) or pictures.
        for path in package_files(package, r"/usr/share/games/fortunes/[^/.]+$"):
            if os.path.basename(path) not in ("art", "ascii-art"):
                with open(path, "rb") as f:
                    yield f.read()


ESCAPE = re.compile(rb"\\(?:f(?:\[[^]]*\]|\(..|.)|\((..)|\*(?:\(..|\[[^]]*\]|.)|s[-+]?\d|[-e&|^%:])")
REQUEST = re.compile(rb"^[.'][ \t]*[A-Za-z]{1,3}\b[ \t]*")


def manual_text(roff):
    """The words of a manual page: requests and escapes dropped, their
    arguments kept."""
    out = []
    for line in roff.split(b"\n"):
        if line.startswith((b'.\\"', b"'\\\"", b'.\\}')) or line in (b".", b"'"):
            continue
        line = REQUEST.sub(b"", line)
        out.append(ESCAPE.sub(b" ", line).replace(b'"', b" "))
    return b"\n".join(out)


def manuals():
    for package in MANUALS:
        for path in package_files(package, r"/usr/share/man/man\d/"):
            with gzip.open(path) as f:
                yield manual_text(f.read())


def training_texts():
    return list(fortunes()) + list(manuals())


def symbols(text):
    """0 for each run of non-letters, 1 to 26 for a letter of either case."""
    out = [0]
    for b in text:
        c = b | 0x20
        if 0x61 <= c <= 0x7A:
            out.append(c - 0x60)
        elif out[-1] != 0:
            out.append(0)
    if out[-1] != 0:
        out.append(0)
    return out


def cost(p):
    return min(255, round(-COST_UNIT * math.log(p)))


def conditional_costs(counts, context_count, alphabet, k):
    """Costs of P(next | context) for each context, add-k smoothed."""
    costs = []
    for context in range(context_count):
        row = counts[context * alphabet:(context + 1) * alphabet]
        total = sum(row) + k * alphabet
        costs += [cost((n + k) / total) for n in row]
    return costs


def tables(texts):
    trigram = [0] * 27 ** 3
    letter = [[0] * 26 ** n for n in range(1, 5)]
    words = collections.Counter()
    for text in texts:
        s = symbols(text)
        for i in range(len(s) - 2):
            trigram[(s[i] * 27 + s[i + 1]) * 27 + s[i + 2]] += 1
        letters = [c - 1 for c in s if c]
        for order in range(1, 5):
            counts = letter[order - 1]
            for i in range(len(letters) - order + 1):
                index = 0
                for c in letters[i:i + order]:
                    index = index * 26 + c
                counts[index] += 1
        words.update(w.lower() for w in re.findall(rb"[A-Za-z]+", text))
    letter_costs = [conditional_costs(letter[n], 26 ** n, 26, LETTER_K) for n in range(4)]
    return conditional_costs(trigram, 27 * 27, 27, TRIGRAM_K), letter_costs, words


def listed_words():
    found = set()
    for path in WORD_LISTS:
        with open(path, encoding="utf-8") as f:
            for line in f:
                w = line.strip()
                if re.fullmatch(r"[A-Za-z]{2,}", w):
                    found.add(w.lower().encode())
    return found


def word_classes(counts, listed):
    """Each listed word that the texts use often enough, with its class:
    the cost of its frequency among all words of the texts, in steps of
    WORD_CLASS nats, 0 for the most frequent."""
    total = sum(counts.values())
    kept = {w: n for w, n in counts.items() if w in listed and n >= MIN_WORD_COUNT}
    best = min(-math.log(n / total) for n in kept.values())
    return {w: min(WORD_CLASSES - 1, round((-math.log(n / total) - best) / WORD_CLASS)) for w, n in kept.items()}, \
        best


def render():
    texts = training_texts()
    trigram, letters, counts = tables(texts)
    classes, best = word_classes(counts, listed_words())
    out = ["// Generated by model/english.py from Debian's fortunes, fortunes-min,",
           "// manpages, manpages-dev, wamerican and wbritish; do not edit. See that",
           "// script for the sources and their licences.",
           '#include "english.hpp"', "", "// Laid out by the script, not by clang-format.", "// clang-format off",
           "namespace caesar::english {", ""]

    def array(name, values):
        out.append(f"const std::array<std::uint8_t, {len(values)}> {name} = {{")
        for i in range(0, len(values), 24):
            out.append("    " + ",".join(str(v) for v in values[i:i + 24]) + ",")
        out.append("};")
        out.append("")

    array("boundary_trigram", trigram)
    for n, name in enumerate(("letter_unigram", "letter_bigram", "letter_trigram", "letter_quadgram")):
        array(name, letters[n])
    out.append(f"const double best_word_cost = {best:.6f};")
    assert WORD_CLASS == 0.5 and COST_UNIT == 16  # as english.hpp has them
    out.append("")
    # The words in 676 lists, one for each two-letter start, so that a
    # look-up searches only its own and no literal is too long for a
    # compiler; each word is followed by its class as a capital letter.
    buckets = [[] for _ in range(26 * 26)]
    for w in sorted(classes):
        buckets[(w[0] - 97) * 26 + w[1] - 97].append(w.decode() + chr(65 + classes[w]))
    out.append(f"const std::array<std::string_view, {len(buckets)}> words_by_start = {{")
    for bucket in buckets:
        line = ""
        pieces = []
        for w in bucket:
            if len(line) + len(w) > 96:
                pieces.append(line)
                line = ""
            line += w
        pieces.append(line)
        out += [f'    "{p}"' for p in pieces[:-1]] + [f'    "{pieces[-1]}",']
    out.append("};")
    out += ["", "} // namespace caesar::english", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true", help="compare with the file instead of writing it")
    parser.add_argument("--out", default=os.path.join(ROOT, "model", "english.cpp"))
    args = parser.parse_args()
    text = render()
    if args.check:
        with open(args.out, encoding="utf-8") as f:
            if f.read() != text:
                print(f"english.py: {args.out} differs from what its sources make; run model/english.py")
                return 1
        print(f"english.py: {args.out} is what its sources make")
        return 0
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
