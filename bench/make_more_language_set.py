#!/usr/bin/env python3
"""Makes bench/more-language-set.txt: held-out text in the sixteen languages
that came after the first ten, on which caesar --guess is measured, with
the shift that each case is encrypted with. No table was made from these
sources (the tables' are in model/sources.txt):

  pl cs sv da fi hu id sr
      gnome-user-docs 43.0-2: GNOME's help, /usr/share/help/<lang>/
      gnome-help (CC BY-SA 3.0); for sr its pages in Cyrillic
  ro ca
      installation-guide-amd64 20230508+deb12u1: Debian's installation
      guide, /usr/share/doc/installation-guide-amd64/<lang> (GPL 2);
      GNOME's help is nearly all left in English in Romanian
  tr
      mate-user-guide 1.26.0-1: MATE's user guide (GFDL 1.1+); GNOME's
      help is nearly all left in English in Turkish
  nb
      debian-handbook 11.20220922: The Debian Administrator's Handbook,
      html/nb-NO (CC BY-SA 3.0 or GPL 2+)
  sl bg
      orca 43.1-1: the help of GNOME's screen reader (CC BY-SA 3.0)
  hr
      debian-handbook 11.20220922, html/hr-HR, and the help pages in
      Croatian of baobab 43.0-1, gnome-music 42.1-1, devhelp-common
      43.0-3, simple-scan 42.5-2, mate-user-guide 1.26.0-1,
      mate-calc-common 1.26.0-1 and mate-control-center-common 1.26.0-2
  sk
      the help pages in Slovak of simple-scan 42.5-2, mate-user-guide
      1.26.0-1, mate-calc-common 1.26.0-1, mate-control-center-common
      1.26.0-2 and engrampa-common 1.26.0-1
      (GNOME's and MATE's, CC BY-SA or GFDL): Debian ships little running
      text in Slovak, and these hold about 6,000 characters of it, so that
      Slovak's snippets overlap far more than the other languages' do.

usage: bench/make_more_language_set.py [--root DIR]
DIR is where the packages are unpacked (default /): for those not
installed, `apt-get download PACKAGE=VERSION` and `dpkg-deb -x FILE DIR`,
gnome-user-docs too.

Each line is: language, class, shift, the plain text; separated by tabs,
as in bench/language-set.txt. Classes: word (one word of 5 to 12 letters
of the language's script, not an English word: GNOME, Debian and the like
are no language's), 20 and 50 (a snippet from the start of a word to its
20th or 50th letter, even mid-word, punctuation kept, white space one
space). The Latin languages' shifts are of a-z, 1 to 25, and their
letters outside ASCII stay as they are; Bulgarian's and Serbian's are of
their alphabets, '[:bg:]' and '[:sr:]' (30 letters each), 1 to 29, small
letters and capitals alike. A paragraph that a translation left in English
(the English page's paragraph, one marked as English, one with two of the
common English words below, or one of whose words of four letters or more
half are English, by wamerican 2020.12.07-2's list) is not taken, and
each paragraph is taken once.
"""

import argparse
import glob
import html.parser
import os
import random
import re
import unicodedata
import xml.etree.ElementTree as ElementTree

from make_language_set import snippet  # the same cut as the first set

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PER_CLASS = 300
# Words common in English and in none of the other languages.
ENGLISH = {"the", "and", "to", "you", "your", "with", "for", "this", "that", "are", "can", "will", "when", "from",
           "which", "by", "if", "not"}
ENGLISH_WORDS = "/usr/share/dict/american-english"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
BG = "абвгдежзийклмнопрстуфхцчшщъьюя"
SR = "абвгдђежзијклљмнњопрстћуфхцчџш"
LATIN = "abcdefghijklmnopqrstuvwxyz"
HELP_HR = ("baobab", "gnome-music", "devhelp", "simple-scan", "mate-user-guide", "mate-calc", "mate-control-center")
HELP_SK = ("simple-scan", "mate-user-guide", "mate-calc", "mate-control-center", "engrampa")
# Each language: its sources, as (kind, where), and its alphabet.
LANGUAGES = {code: ([("help", f"{code}/gnome-help")], LATIN) for code in
             ("pl", "cs", "sv", "da", "fi", "hu", "id")}
LANGUAGES.update({
    "sr": ([("help", "sr/gnome-help")], SR),
    "ro": ([("guide", "ro")], LATIN),
    "ca": ([("guide", "ca")], LATIN),
    "tr": ([("help", "tr/mate-user-guide")], LATIN),
    "nb": ([("handbook", "nb-NO")], LATIN),
    "sl": ([("help", "sl/orca")], LATIN),
    "bg": ([("help", "bg/orca")], BG),
    "hr": ([("handbook", "hr-HR")] + [("help", f"hr/{name}") for name in HELP_HR], LATIN),
    "sk": ([("help", f"sk/{name}") for name in HELP_SK], LATIN),
})
ORDER = ("pl", "cs", "sk", "sv", "da", "nb", "fi", "hu", "ro", "tr", "hr", "sl", "ca", "id", "bg", "sr")


def help_paragraphs(folder):
    """The paragraphs of a help folder's Mallard or DocBook pages, but those
    marked as English."""
    found = []
    for path in sorted(glob.glob(f"{folder}/*.page") + glob.glob(f"{folder}/*.xml")):
        try:
            tree = ElementTree.parse(path)
        except ElementTree.ParseError:
            continue
        for element in tree.iter():
            if element.tag.rsplit("}", 1)[-1] in ("p", "para", "title", "item") and element.get(XML_LANG) != "en":
                text = re.sub(r"\s+", " ", "".join(element.itertext())).strip()
                if text:
                    found.append(text)
    return found


class Blocks(html.parser.HTMLParser):
    """The text of an HTML page's innermost blocks, without its code."""
    BLOCKS = {"p", "li", "h1", "h2", "h3", "h4", "dt", "dd", "td", "th", "title"}
    CODE = {"pre", "code", "kbd", "samp", "tt", "script", "style"}

    def __init__(self):
        super().__init__()
        self.found, self.stack, self.code = [], [], 0

    def handle_starttag(self, tag, attrs):
        if tag in self.CODE:
            self.code += 1
        elif tag in self.BLOCKS:
            self.stack.append([])

    def handle_endtag(self, tag):
        if tag in self.CODE:
            self.code = max(0, self.code - 1)
        elif tag in self.BLOCKS and self.stack:
            text = re.sub(r"\s+", " ", "".join(self.stack.pop())).strip()
            if text:
                self.found.append(text)

    def handle_data(self, data):
        if self.stack and not self.code:
            self.stack[-1].append(data)


def html_paragraphs(folder):
    found = []
    for path in sorted(glob.glob(f"{folder}/*.html")):
        parser = Blocks()
        with open(path, encoding="utf-8") as f:
            parser.feed(f.read())
        found += parser.found
    return found


def sources(root, code):
    """A language's paragraphs, and its sources' English paragraphs."""
    found, english = [], set()
    for kind, where in LANGUAGES[code][0]:
        if kind == "help":
            folder = os.path.join(root, "usr/share/help", where)
            if not os.path.isdir(folder):
                raise SystemExit(f"make_more_language_set: no {folder}")
            found += help_paragraphs(folder)
            english.update(help_paragraphs(os.path.join(root, "usr/share/help/C", where.split("/", 1)[1])))
        else:
            base, original = {"handbook": ("debian-handbook/html", "en-US"),
                              "guide": ("installation-guide-amd64", "en")}[kind]
            base = os.path.join(root, "usr/share/doc", base)
            if not os.path.isdir(os.path.join(base, where)):
                raise SystemExit(f"make_more_language_set: no {os.path.join(base, where)}")
            found += html_paragraphs(os.path.join(base, where))
            english.update(html_paragraphs(os.path.join(base, original)))
    return found, english


def in_script(word, letters):
    """Whether every letter of word is of the script: of the alphabet, in
    either case, or one of its letters with an accent; for the Latin
    alphabet, any Latin letter (ł, ø, ı, đ)."""
    if letters == LATIN:
        return all(unicodedata.name(c, "").startswith("LATIN") for c in word)
    return all(unicodedata.normalize("NFD", c)[0].lower() in letters or c.lower() in letters for c in word)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="/", help="where the packages are unpacked")
    args = parser.parse_args()
    with open(ENGLISH_WORDS, encoding="utf-8") as f:
        dictionary = {line.strip().lower() for line in f if line.strip()}

    def english_share(paragraph):
        words = [w.lower() for w in re.findall(r"[^\W\d_]{4,}", paragraph)]
        return sum(w in dictionary for w in words) / len(words) if words else 0.0

    rng = random.Random(2028)
    lines = []
    for code in ORDER:
        letters = LANGUAGES[code][1]
        found, english = sources(args.root, code)
        kept, seen = [], set()
        for p in found:
            if p in seen or p in english or sum(w in ENGLISH for w in re.findall(r"\w+", p.lower())) >= 2 or \
                    english_share(p) >= 0.5:
                continue
            # Serbian's pages in Cyrillic, where a paragraph may be Latin.
            if letters != LATIN and sum(c.lower() in letters for c in p) <= sum(c in LATIN for c in p.lower()):
                continue
            seen.add(p)
            kept.append(p)
        text = " ".join(kept)
        words = [w for w in re.findall(r"[^\W\d_]+", text)
                 if 5 <= len(w) <= 12 and in_script(w, letters) and w.lower() not in dictionary]
        starts = [m.start() for m in re.finditer(r"(?<!\w)[^\W\d_]", text)]
        size = len(letters)
        print(f"{code}: {len(kept)} paragraphs, {len(text)} characters, {len(words)} words")
        for _ in range(PER_CLASS):
            lines.append((code, "word", rng.randrange(1, size), rng.choice(words)))
        for n in (20, 50):
            for _ in range(PER_CLASS):
                lines.append((code, str(n), rng.randrange(1, size), snippet(rng, text, starts, n)))
    with open(os.path.join(ROOT, "bench", "more-language-set.txt"), "w", encoding="utf-8") as f:
        for code, cls, shift, plain in lines:
            f.write(f"{code}\t{cls}\t{shift}\t{plain}\n")


if __name__ == "__main__":
    main()
