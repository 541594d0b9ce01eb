#!/usr/bin/env python3
"""Makes the statistics of each language that caesar --guess knows, from
text that Debian ships as data, every language the same way, into
model/tables/: its letters outside ASCII in <code>.cpp; every language's
n-gram costs side by side in ngrams.cpp, so that one read finds a cost in
all of them; every language's listed words in one table in words.cpp.
Each file's header names the command that remakes it and the packages it
comes from, with their versions and licences.

usage: python3 model/languages.py [--check]

Sources, by language (apt-get install --no-install-recommends the packages
named; LICENCES below has each one's licence, from its copyright file;
only counts are kept, never the texts):
  en  fortunes, fortunes-min; manpages, manpages-dev; wamerican, wbritish
  fr  manpages-fr; wfrench
  de  manpages-de; fortunes-de; wngerman
  es  manpages-es; fortunes-es; wspanish
  it  manpages-it; fortunes-it; witalian
  pt  manpages-pt-br; fortunes-br; wbrazilian: the texts are Brazilian
      Portuguese, and so is the list
  nl  manpages-nl; wdutch
  ru  manpages-ru; fortunes-ru; hunspell-ru
  uk  manpages-uk; hunspell-uk
  el  manpages-el; hunspell-el
  pl  manpages-pl; fortunes-pl; hunspell-pl
  cs  manpages-cs; fortunes-cs (but its Slovak file); hunspell-cs
  sk  fortunes-cs's Slovak quotations (klasik-sk), its only text;
      hunspell-sk, which makes most of its statistics
  sv  manpages-sv; wswedish
  da  manpages-da; wdanish
  nb  manpages-nb; wnorwegian (bokmaal, in Latin-1)
  fi  manpages-fi; no list (Debian 12 has none): it lists the words its
      texts use OWN_WORD_USES times or more, but for English's
  hu  manpages-hu; hunspell-hu
  ro  manpages-ro; hunspell-ro
  tr  manpages-tr; hunspell-tr
  hr  gnome-user-docs (GNOME's help: no translated manual pages); hunspell-hr
  sl  gnome-user-docs; hunspell-sl
  ca  gnome-user-docs; wcatalan
  id  manpages-id; hunspell-id
  bg  fortunes-bg; hunspell-bg
  sr  manpages-sr (all in Cyrillic); hunspell-sr (sr_RS, Cyrillic)
The help pages are GNOME's Mallard, their prose only (no commands, file
names or credits). hunspell's lists are read without their affixes.
The languages other than English also read English's lists (wamerican,
wbritish), for the share of English words their texts borrow.
The quotations and manual pages are those files that the packages list,
the manual pages with their roff markup stripped; in the languages other
than English, a paragraph or a quotation that a translation left in
English is dropped.
Each word of the lists also counts LIST_WEIGHT times, as a word of its
own, in the symbol and letter statistics below.

What is made for each language (every probability as a cost,
round(-16 * ln P), at most 255):
  boundary_trigram  P(c | a b) over 28 symbols, 0 for any run of
                    non-letters (a word boundary), 1 to 26 for a to z of
                    either case, and 27 for any letter outside ASCII (of
                    ACCENTS), which no shift moves; for text
                    written in words. After two boundaries, where a
                    text starts, as after any word.
  letter_ngram      P(c | a b) over the ASCII letters alone, everything
                    else dropped, as text is when written without spaces
                    (its first two letters are a word's first two, from
                    boundary_trigram); and P(a), which the page shows.
                    Kept side by side: cost i of the language with tag t
                    (1 for the first in LANGUAGES) at i * SLOTS + t - 1.
                    The languages of QUADGRAMS, the first by tag, have
                    P(d | a b c) too, from the fourth letter on, in
                    sixteen steps of 0.75 nats, two to a byte, side by
                    side as the others at i * QUADGRAM_SLOTS + t - 1 in
                    the low halves for the first half of the contexts, and
                    for the rest in the high halves from the start again;
                    the others read every letter after the second by
                    P(c | a b).
  words             the words of the lists, or forms of them (see
                    is_listed), that the texts use, each with the cost of
                    its frequency in the texts, in classes of 0.5 nats; a
                    letter outside ASCII is spelt {. And the listed words
                    that the texts of another language use, though these
                    texts do not, at the class of a word the texts use
                    once. Kept, every language's in words.cpp, as
                    one hash table (word_table below), which is smaller
                    than the words and finds a word in every language in
                    a few steps.
  accents           the cost of each letter outside ASCII (U+00C0 to
                    U+023F) among such letters, and the costs of a letter
                    being one of them, or not.
  english           in a language other than English, how often a word
                    of its texts is one of English's listed words that
                    its own list lacks, not even as a form ('kernel',
                    'www'): translations keep such words.
Smoothing: add-k over the symbols that may follow (k below); in a script's
language, the k counts of each context spread as the symbols come at all.

The languages written in a script of their own (SCRIPT_LANGUAGES) are
made the same way from their own symbols, each table in <code>.cpp:
  letters           for each code point of the script's block, from its
                    first: 0 if it is no letter, else its symbol, with
                    0x80 added for a capital. 1 to N are the alphabet's N
                    letters (a capital, a final sigma or a letter with an
                    accent is the letter it is written on, where that is
                    in the alphabet), N + 1 any other letter of the block;
                    N + 2, never in the table, stands for an ASCII letter.
  trigram           as boundary_trigram, over those N + 3 symbols.
  words             as above, spelt with the symbols (0x60 + symbol), in
                    a table of the language's own.

The versions of the packages read are kept in model/sources.txt. --check
compares what it would write with the files and exits 1 if they differ;
where a package is missing, or at another version than the one recorded,
it cannot tell, and exits 77, which the tests take as skipped.
"""

import argparse
import collections
import concurrent.futures
import gzip
import html
import math
import os
import re
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODEL = os.path.join(ROOT, "model")
TABLES = os.path.join(MODEL, "tables")
COMMAND = "python3 model/languages.py"  # from the top of the source tree
TRIGRAM_K = 0.1
LETTER_K = 0.05
ACCENT_K = 0.5
COST_UNIT = 16  # costs in sixteenths of a nat
QUADGRAM_STEP = 12  # the four-letter costs in steps of 12 sixteenths
WORD_CLASS = 0.5  # nats per word-frequency class: 'A' is the most frequent
WORD_CLASSES = 26
LONGEST_WORD = 24  # longer words are not looked up
# SLOTS (below LANGUAGES): the languages' n-gram costs side by side, a slot for each
# Each listed word counts this much, as a word of its own, in the letter
# statistics: for a language with few texts, most of what they show.
LIST_WEIGHT = 0.3
OWN_WORD_USES = 3  # a word of a language without a list is listed if its texts use it so often
FORM_LETTERS = 3  # a form of a listed word differs in its last three letters at most
STEM_LETTERS = 4  # and keeps four at least
FORTUNES = r"/usr/share/games/fortunes/[^/]+$"
FORTUNES_IN = r"/usr/share/games/fortunes/{}/[^/]+$"
PICTURES = ("art", "ascii-art", "asciiart", "banner")  # not text

MANUALS = r"/usr/share/man/{}/man\d/"
HELP = r"/usr/share/help/{}/[^/]+/[^/]+\.page$"  # GNOME's help, in Mallard
ADMIN_HELP = r"/usr/share/help/{}/system-admin-guide/[^/]+\.page$"

# The languages of the letters a-z, a row each, by tag (1 for the first):
# name; its small letters outside ASCII, which are evidence of it and
# must lie in ACCENTS; quotations; manual pages; help pages; and word
# lists (/usr/share/dict's, or hunspell's by their names in HUNSPELL).
LANGUAGES = {
    "en": ("English", "", [("fortunes", FORTUNES), ("fortunes-min", FORTUNES)],
           [("manpages", r"/usr/share/man/man\d/"), ("manpages-dev", r"/usr/share/man/man\d/")], [],
           ["american-english", "british-english"]),
    "fr": ("French", "àâæçéèêëîïôœùûüÿ", [], [("manpages-fr", MANUALS.format("fr"))], [], ["french"]),
    "de": ("German", "äöüß", [("fortunes-de", FORTUNES_IN.format("de"))], [("manpages-de", MANUALS.format("de"))],
           [], ["ngerman"]),
    "es": ("Spanish", "áéíñóúü", [("fortunes-es", FORTUNES_IN.format("es"))],
           [("manpages-es", MANUALS.format("es"))], [], ["spanish"]),
    "it": ("Italian", "àèéìíîòóùú", [("fortunes-it", FORTUNES_IN.format("it"))],
           [("manpages-it", MANUALS.format("it"))], [], ["italian"]),
    "pt": ("Portuguese", "áâãàçéêíóôõú", [("fortunes-br", FORTUNES)], [("manpages-pt-br", MANUALS.format("pt_BR"))],
           [], ["brazilian"]),
    "nl": ("Dutch", "áéèëíïóöúü", [], [("manpages-nl", MANUALS.format("nl"))], [], ["dutch"]),
    "pl": ("Polish", "ąćęłńóśźż", [("fortunes-pl", FORTUNES_IN.format("pl"))],
           [("manpages-pl", MANUALS.format("pl"))], [], ["pl_PL"]),
    "cs": ("Czech", "áčďéěíňóřšťúůýž", [("fortunes-cs", r"/usr/share/games/fortunes/cs/(?!klasik-sk)[^/]+$")],
           [("manpages-cs", MANUALS.format("cs"))], [], ["cs_CZ"]),
    # Slovak's only text: fortunes-cs's Slovak quotations, kept beside the Czech.
    "sk": ("Slovak", "áäčďéíĺľňóôŕšťúýž", [("fortunes-cs", r"/usr/share/games/fortunes/cs/klasik-sk$")], [], [],
           ["sk_SK"]),
    "sv": ("Swedish", "åäöé", [], [("manpages-sv", MANUALS.format("sv"))], [], ["swedish"]),
    "da": ("Danish", "æøåé", [], [("manpages-da", MANUALS.format("da"))], [], ["danish"]),
    "nb": ("Norwegian Bokmål", "æøåéèêóòô", [], [("manpages-nb", MANUALS.format("nb"))], [], ["bokmaal"]),
    "fi": ("Finnish", "äöåšž", [], [("manpages-fi", MANUALS.format("fi"))], [], []),
    "hu": ("Hungarian", "áéíóöőúüű", [], [("manpages-hu", MANUALS.format("hu"))], [], ["hu_HU"]),
    "ro": ("Romanian", "ăâîșşțţ", [], [("manpages-ro", MANUALS.format("ro"))], [], ["ro_RO"]),
    "tr": ("Turkish", "âçğıîöşû", [], [("manpages-tr", MANUALS.format("tr"))], [], ["tr_TR"]),
    "hr": ("Croatian", "čćđšž", [], [], [("gnome-user-docs", HELP.format("hr"))], ["hr_HR"]),
    "sl": ("Slovenian", "čšžćđ", [], [], [("gnome-user-docs", HELP.format("sl"))], ["sl_SI"]),
    # Catalan's help is the system administrators' guide alone: the user
    # guide's pages are those whose Spanish and Portuguese the guess is
    # measured on, and Catalan learnt from them would read those best.
    "ca": ("Catalan", "àçéèíïóòúü", [], [], [("gnome-user-docs", ADMIN_HELP.format("ca"))], ["catalan"]),
    "id": ("Indonesian", "é", [], [("manpages-id", MANUALS.format("id"))], [], ["id_ID"]),
}
# Languages with a script of their own: name; the alphabet's small letters,
# in order; the first and last code points of the script's block, in
# which its letters are looked up; quotations; manual pages; and the
# packages and names of its word lists (hunspell's, or /usr/share/dict's).
SCRIPT_LANGUAGES = {
    "ru": ("Russian", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя", (0x400, 0x4FF), [("fortunes-ru", FORTUNES_IN.format("ru"))],
           [("manpages-ru", MANUALS.format("ru"))], [("hunspell-ru", "ru_RU")]),
    "uk": ("Ukrainian", "абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", (0x400, 0x4FF), [],
           [("manpages-uk", MANUALS.format("uk"))], [("hunspell-uk", "uk_UA")]),
    "el": ("Greek", "αβγδεζηθικλμνξοπρστυφχψω", (0x370, 0x3FF), [], [("manpages-el", MANUALS.format("el"))],
           [("hunspell-el", "el_GR")]),
    "bg": ("Bulgarian", "абвгдежзийклмнопрстуфхцчшщъьюя", (0x400, 0x4FF), [("fortunes-bg", FORTUNES_IN.format("bg"))],
           [], [("hunspell-bg", "bg_BG"), ("wbulgarian", "bulgarian")]),
    "sr": ("Serbian", "абвгдђежзијклљмнњопрстћуфхцчџш", (0x400, 0x4FF), [], [("manpages-sr", MANUALS.format("sr"))],
           [("hunspell-sr", "sr_RS")]),
}
# The packages of the word lists, by the name of the list.
WORD_LISTS = {"american-english": "wamerican", "british-english": "wbritish", "french": "wfrench",
              "ngerman": "wngerman", "spanish": "wspanish", "italian": "witalian", "brazilian": "wbrazilian",
              "dutch": "wdutch", "swedish": "wswedish", "danish": "wdanish", "bokmaal": "wnorwegian",
              "catalan": "wcatalan"}
# hunspell's lists, read without their affixes, by name.
HUNSPELL = {"pl_PL": "hunspell-pl", "cs_CZ": "hunspell-cs", "sk_SK": "hunspell-sk", "hu_HU": "hunspell-hu",
            "ro_RO": "hunspell-ro", "tr_TR": "hunspell-tr", "hr_HR": "hunspell-hr", "sl_SI": "hunspell-sl",
            "id_ID": "hunspell-id"}
WORD_LISTS.update(HUNSPELL)
# Each package's licence, as its copyright file gives it.
LICENCES = {
    "fortunes": "BSD-style", "fortunes-min": "BSD-style", "fortunes-br": "GPL-2+", "fortunes-de": "GPL-2+",
    "fortunes-es": "GPL-2+", "fortunes-it": "public domain", "fortunes-ru": "public domain, by its README",
    "hunspell-el": "MPL-1.1, GPL-2+ or LGPL-2.1+", "hunspell-ru": "BSD-style",
    "hunspell-uk": "MPL-1.1, GPL-2+ or LGPL-2.1+", "manpages": "the Linux man-pages licences",
    "manpages-dev": "the Linux man-pages licences", "manpages-de": "GPL-3+", "manpages-el": "GPL-3+",
    "manpages-es": "GPL-3+", "manpages-fr": "GPL-3+", "manpages-it": "GPL-3+", "manpages-nl": "GPL-3+",
    "manpages-pt-br": "GPL-3+", "manpages-ru": "GPL-3+", "manpages-uk": "GPL-3+",
    "wamerican": "SCOWL, permissive", "wbrazilian": "GPL-3+", "wbritish": "SCOWL, permissive",
    "wdutch": "OpenTaal: BSD or CC BY 3.0", "wfrench": "GPL-2+", "witalian": "GPL-3+", "wngerman": "GPL-2+",
    "wspanish": "public domain",
    "manpages-pl": "GPL-3+", "manpages-cs": "GPL-3+", "manpages-sv": "GPL-3+", "manpages-da": "GPL-3+",
    "manpages-nb": "GPL-3+", "manpages-fi": "GPL-3+", "manpages-hu": "GPL-3+", "manpages-ro": "GPL-3+",
    "manpages-id": "GPL-3+", "manpages-sr": "GPL-3+", "manpages-tr": "GPL", "fortunes-cs": "GPL",
    "fortunes-pl": "GPL-2+", "fortunes-bg": "GPL-2+", "wswedish": "GPL-2+", "wdanish": "GPL-2+",
    "wnorwegian": "GPL", "wcatalan": "GPL-2+", "wbulgarian": "GPL-2", "wbulgarian": "GPL-2", "hunspell-pl": "GPL, LGPL, MPL, Apache-2.0 or CC-SA-1.0",
    "hunspell-cs": "GPL-2", "hunspell-sk": "GPL-2, LGPL-2.1 or MPL-1.1", "hunspell-hu": "GPL-3+, LGPL-3+ or MPL-2.0+",
    "hunspell-ro": "GPL-2, LGPL-2.1 or MPL-1.1", "hunspell-tr": "MPL-2.0", "hunspell-hr": "LGPL or SISSL",
    "hunspell-sl": "GPL or LGPL", "hunspell-id": "LGPL-3", "hunspell-bg": "GPL-2",
    "hunspell-sr": "GPL-2+, LGPL-2.1 or MPL-1.1", "gnome-user-docs": "CC-BY-SA-3.0",
}
SLOTS = len(LANGUAGES)
# The languages that have four-letter costs for letters alone, the first
# by tag: those whose texts are most met, and whose tables are largest.
# Each other's would grow the program by as much as all its other tables.
QUADGRAMS = ("en", "fr", "de", "es", "it", "pt", "nl")
QUADGRAM_SLOTS = len(QUADGRAMS)
assert list(LANGUAGES)[:QUADGRAM_SLOTS] == list(QUADGRAMS)
TAG_BITS = max(3, SLOTS.bit_length())  # of a word's entry, taken from its hash's check
CHECK_MASK = 0xFFFFFFFF >> (5 + TAG_BITS) << (5 + TAG_BITS)
SOURCES = os.path.join(MODEL, "sources.txt")
SKIPPED = 77  # CTest's SKIP_RETURN_CODE

# Letters outside ASCII that count as evidence of a language: those of
# two bytes in UTF-8 from U+00C0 (of lead bytes 0xC3 to 0xC8), which hold
# Latin-1's, Latin Extended-A's and Romanian's comma letters (U+0218 to U+021B).
ACCENTS = range(0xC0, 0x240)
ACCENT_LEADS = range(0xC0 | ACCENTS.start >> 6, (0xC0 | (ACCENTS.stop - 1) >> 6) + 1)


def package_files(package, pattern):
    """The regular files that a Debian package installed, whose paths
    match pattern, in order: what other packages put beside them is not
    read."""
    with open(f"/var/lib/dpkg/info/{package}.list") as f:
        paths = sorted(line.strip() for line in f)
    return [p for p in paths if re.match(pattern, p) and os.path.isfile(p) and not os.path.islink(p)]


def fortunes(sources):
    for package, pattern in sources:
        # The quotations only: no indexes (.dat), links (.u8) or pictures.
        for path in package_files(package, pattern):
            name = os.path.basename(path)
            if not name.endswith((".dat", ".u8")) and name not in PICTURES:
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


# Words common in English and in none of the other languages.
ENGLISH = {b"the", b"and", b"to", b"you", b"your", b"with", b"for", b"this", b"that", b"are", b"can", b"will",
           b"when", b"from", b"which", b"by", b"if", b"not", b"is", b"of"}


def is_english(paragraph):
    """Whether a paragraph is English: two of its words or more, and one in
    ten at least, are of the common English words above. Only a share
    tells: a long paragraph in Portuguese holds 'for' ('se for') often."""
    words = re.findall(rb"[a-z]+", paragraph.lower())
    common = sum(w in ENGLISH for w in words)
    return common >= 2 and common * 10 >= len(words)


def not_english(text):
    """A translation's text without the paragraphs, or quotations, that it
    left in English, as translated manual pages often do."""
    return b"\n\n".join(p for p in re.split(rb"\n[ \t]*\n|\n%\n", text) if not is_english(p))


# What a help page holds that is no prose of its language: its credits and
# notes (info), and commands, file names and what a program prints.
NOT_PROSE = re.compile(rb"<(info|code|screen|cmd|sys|file|input|output|app)\b.*?</\1\s*>", re.S)
BLOCK_END = re.compile(rb"</(p|title|item|td|desc|note)\s*>")
TAG = re.compile(rb"<[^>]*>")


def help_text(xml):
    """The prose of a help page in Mallard: each paragraph, title or item
    a paragraph of its own, every markup dropped."""
    xml = BLOCK_END.sub(b"\n\n", NOT_PROSE.sub(b" ", xml))
    return html.unescape(TAG.sub(b" ", xml).decode("utf-8", "replace")).encode()


def helps(sources):
    for package, pattern in sources:
        for path in package_files(package, pattern):
            with open(path, "rb") as f:
                yield help_text(f.read())


def manuals(sources):
    for package, pattern in sources:
        for path in package_files(package, pattern):
            with gzip.open(path) as f:
                yield manual_text(f.read())


ACCENT = 27  # the symbol of a letter outside ASCII, which no shift moves
SYMBOLS = 28


def symbols(text):
    """0 for each run of non-letters, 1 to 26 for an ASCII letter of either
    case, ACCENT for a letter of ACCENTS (two bytes in UTF-8)."""
    out = [0]
    i = 0
    while i < len(text):
        b = text[i]
        c = b | 0x20
        if 0x61 <= c <= 0x7A:
            out.append(c - 0x60)
        elif b in ACCENT_LEADS and i + 1 < len(text) and text[i + 1] & 0xC0 == 0x80 and \
                ((b & 0x1F) << 6 | text[i + 1] & 0x3F) >= ACCENTS.start:
            out.append(ACCENT)
            i += 1
        elif out[-1] != 0:
            out.append(0)
        i += 1
    if out[-1] != 0:
        out.append(0)
    return out


def spelt(s):
    """A run of letter symbols as a word is listed: a to z, and { for a
    letter outside ASCII."""
    return bytes(0x60 + c if c != ACCENT else 0x7B for c in s)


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


def backed_off_costs(counts, context_count, alphabet, k):
    """Costs of P(next | context) for each context, smoothed as add-k is,
    but with the k * alphabet counts spread as the symbols come at all: a
    context seldom seen takes their own frequencies, not one in alphabet
    each, so that a letter which the texts all but never hold (one of
    another alphabet of the script) stays as rare after it."""
    totals = [sum(counts[c::alphabet]) for c in range(alphabet)]
    whole = sum(totals) + k * alphabet
    base = [k * alphabet * (t + k) / whole for t in totals]
    costs = []
    for context in range(context_count):
        row = counts[context * alphabet:(context + 1) * alphabet]
        total = sum(row) + k * alphabet
        costs += [cost((n + b) / total) for n, b in zip(row, base)]
    return costs


def word_starts(counts, size):
    """Makes the context of two boundaries, which a text's first letter
    follows, that of any word's start: runs of non-letters are one
    symbol, so the texts never show it, and smoothing alone would make
    every first letter alike (a z as likely as a t)."""
    for c in range(size):
        counts[c] = sum(counts[(a * size) * size + c] for a in range(1, size))


def count_ngrams(s, trigram, letter, weight):
    """Adds weight to the counts of the boundary trigrams of symbols s, and
    of the runs of one to four of its ASCII letters; returns those
    letters, 0 to 25."""
    for i in range(len(s) - 2):
        trigram[(s[i] * SYMBOLS + s[i + 1]) * SYMBOLS + s[i + 2]] += weight
    letters = [c - 1 for c in s if c and c != ACCENT]
    for order in range(1, len(letter) + 1):
        counts = letter[order - 1]
        for i in range(len(letters) - order + 1):
            index = 0
            for c in letters[i:i + order]:
                index = index * 26 + c
            counts[index] += weight
    return letters


def tables(texts, list_words, longest):
    """Counts of the symbols, letters (runs of up to longest), words and
    letters outside ASCII of the texts, with list_words counted into the
    symbols and letters."""
    trigram = [0] * SYMBOLS ** 3
    letter = [[0] * 26 ** n for n in range(1, longest + 1)]
    words = collections.Counter()
    accents = collections.Counter()
    letters_seen = [0]
    for text in texts:
        s = symbols(text)
        letters = count_ngrams(s, trigram, letter, 1)
        run = []
        for c in s:
            if c:
                run.append(c)
            elif run:
                words[spelt(run)] += 1
                run = []
        decoded = text.decode("utf-8", "replace")
        accents.update(c for c in decoded if ord(c) in ACCENTS)
        letters_seen[0] += len(letters)
    # The listed words, each once, as words of their own: what the texts
    # are too few to show of how the language spells.
    for w in list_words:
        count_ngrams([0] + [c - 0x60 if c != 0x7B else ACCENT for c in w] + [0], trigram, letter, LIST_WEIGHT)
    return trigram, letter, words, accents, letters_seen[0]


def list_lines(name):
    """The words of a list, in UTF-8: hunspell's in their .aff's encoding,
    /usr/share/dict's in UTF-8 or, failing that, Latin-1 (bokmaal's)."""
    if name in HUNSPELL:
        return [w.encode() for w in hunspell_words(name)]
    with open(os.path.join("/usr/share/dict", name), "rb") as f:
        data = f.read()
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        data = data.decode("latin-1").encode()
    return data.split(b"\n")


def listed_words(lists):
    """The words of the lists, spelt as the texts' words are."""
    found = set()
    for name in lists:
        for line in list_lines(name):
            run = []
            for c in symbols(line.strip()):
                if c:
                    run.append(c)
                elif len(run) >= 2:
                    found.add(spelt(run))
                    run = []
                else:
                    run = []
    return found


def forms_of_listed(listed):
    """What a word of the texts must start with to be a form of a listed
    word: each listed word less none to FORM_LETTERS of its last letters,
    keeping STEM_LETTERS at least. Some lists, such as Spanish's, give
    few forms of a word (no plurals, no gerunds)."""
    starts = set()
    for v in listed:
        for n in range(max(STEM_LETTERS, len(v) - FORM_LETTERS), len(v) + 1):
            starts.add(v[:n])
    return starts


def is_listed(w, listed, starts):
    """Whether w is listed, or a form of a listed word: a listed word with
    s or es after it, or a word of STEM_LETTERS + 1 letters or more that
    differs from a listed word in its last FORM_LETTERS letters at most."""
    if w in listed or (w.endswith(b"s") and (w[:-1] in listed or (w.endswith(b"es") and w[:-2] in listed))):
        return True
    return len(w) > STEM_LETTERS and w[:max(STEM_LETTERS, len(w) - FORM_LETTERS)] in starts


def word_classes(counts, listed, starts):
    """Each word of the texts that is listed, or a form of a listed word
    (starts: forms_of_listed(listed)), with its class: the cost of its
    frequency among all words of the texts, in steps of WORD_CLASS nats, 0
    for the most frequent; the cost of class 0; and the class of a listed
    word that the texts do not use. That is the share of the words that
    the texts use once (Good and Turing's estimate of the share of those
    they lack), spread over the listed words they lack, and never
    likelier than a word they use once: a few texts would make each such
    word as likely as one of their own, and a language with few of them
    read nearly any listed word, abbreviations and all, as likely."""
    total = sum(counts.values())
    kept = {w: n for w, n in counts.items() if is_listed(w, listed, starts)}
    best = min(-math.log(n / total) for n in kept.values())

    def class_of(n):
        return min(WORD_CLASSES - 1, round((-math.log(n / total) - best) / WORD_CLASS))

    once = sum(1 for n in counts.values() if n == 1)
    lacked = max(1, len(listed) - len(kept))
    unused = -math.log(max(once, 1) / total / lacked)
    return {w: class_of(n) for w, n in kept.items()}, best, \
        max(class_of(1), min(WORD_CLASSES - 1, round((unused - best) / WORD_CLASS)))


def english_share(counts, listed, starts, english):
    """The share of the words of the texts, counted in counts, that
    English's lists hold and the language's list does not, not even as a
    form (starts: forms_of_listed(listed))."""
    taken = sum(n for w, n in counts.items() if w in english and not is_listed(w, listed, starts))
    return taken / sum(counts.values())


def add_listed_elsewhere(classes, listed, once):
    """Adds to each language's words, by tag, those of its list that the
    texts of another language use, though its own texts do not, at the
    class of a listed word its texts lack (see word_classes): 'energia'
    is in the Portuguese list, and in the Italian texts, but the fewer
    Portuguese texts lack it."""
    used = set().union(*classes.values())
    for tag, words in classes.items():
        words.update((w, once[tag]) for w in used if w not in words and w in listed[tag])


def word_hash(w):
    """FNV-1a, 64 bits, of a word as it is spelt, its bits then mixed (as
    the last steps of MurmurHash3 do): FNV-1a alone spreads words that
    differ little over few places of the table, and they crowd it."""
    h = 0xCBF29CE484222325
    for c in w:
        h = ((h ^ c) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    h ^= h >> 33
    h = (h * 0xFF51AFD7ED558CCD) & 0xFFFFFFFFFFFFFFFF
    return h ^ h >> 33


def word_table(classes):
    """The words of two to LONGEST_WORD letters of every language in one
    hash table, a third empty: classes holds each language's words with
    their classes, by tag. A word whose hash is h is at entry
    (h >> 32) * size >> 32, or in the first entries after it (wrapping
    round) before an empty one, once for each language that lists it, in
    entries one after another; the first of them is h's bits 5 + TAG_BITS
    to 31, the language's tag in the TAG_BITS bits from bit 5, and its
    class in that language in the low five bits, and the others the same
    with those bits of h 0. Those entries, the same but for a byte, are
    most of what makes the table large once compressed. 0 is an empty
    entry."""
    entries = sorted((w, tag) for tag, words in classes.items() for w in words if 2 <= len(w) <= LONGEST_WORD)
    size = 3 * len(entries) // 2
    table = [None] * size
    for w, tag in entries:
        h = word_hash(w)
        assert h & CHECK_MASK, f"{w}'s hash has none of the bits kept"
        i = (h >> 32) * size >> 32
        while table[i]:
            i = (i + 1) % size
        table[i] = (i - ((h >> 32) * size >> 32)) % size, w, tag, h
    # Each run of taken entries in the order of where its words start: each
    # stays at or after its start, and a word's entries come together.
    start = table.index(None) + 1
    out = [0] * size
    i = 0
    while i < size:
        run = []
        while table[(start + i) % size] is not None:
            back, w, tag, h = table[(start + i) % size]
            run.append((len(run) - back, w, tag, h))
            i += 1
        run.sort()
        for k, (_, w, tag, h) in enumerate(run):
            first = k == 0 or run[k - 1][1] != w
            out[(start + i - len(run) + k) % size] = (h & CHECK_MASK if first else 0) | tag << 5 | classes[tag][w]
        i += 1
    return out


def accent_costs(counts):
    """The cost of each letter of ACCENTS among the letters outside ASCII."""
    total = sum(counts.values()) + ACCENT_K * len(ACCENTS)
    return [cost((counts[chr(c)] + ACCENT_K) / total) for c in ACCENTS]


def script_symbols(alphabet, block):
    """The letters table of a script's language: for each code point of
    its block, 0 or its symbol, 0x80 added for a capital. A letter with a
    mark is the letter it is written on (Greek's accents, Bulgarian's
    stressed ѝ), unless an alphabet of the script has it as a letter of
    its own: Russian's ё and Ukrainian's ї are no е or і, and neither is
    й an и in Serbian, which lacks it."""
    first, last = block
    out = [0] * (last + 1 - first)
    n = len(alphabet)
    letters = {c for _, other, other_block, *_ in SCRIPT_LANGUAGES.values() if other_block == block for c in other}
    for i in range(len(out)):
        ch = chr(first + i)
        if not ch.isalpha():
            continue
        low = ch.lower()
        low = "σ" if low == "ς" else low
        base = low if low in letters else unicodedata.normalize("NFD", low)[0]
        symbol = alphabet.index(low) + 1 if low in alphabet else alphabet.index(base) + 1 if base in alphabet else n + 1
        out[i] = symbol | (0x80 if ch != low and ch.lower() == low and ch.isupper() else 0)
    return out


def script_stream(text, table, first, n):
    """The symbols of a text in a script's language: 0 for each run of
    non-letters, a letter's symbol, n + 2 for an ASCII letter."""
    out = [0]
    for ch in text:
        c = ord(ch)
        symbol = table[c - first] & 0x7F if 0 <= c - first < len(table) else 0
        if symbol == 0 and ch.isascii() and ch.isalpha():
            symbol = n + 2
        if symbol:
            out.append(symbol)
        elif out[-1] != 0:
            out.append(0)
    if out[-1] != 0:
        out.append(0)
    return out


def hunspell_words(name):
    """The words of a hunspell list, without their flags, in the list's
    encoding (its .aff's SET line)."""
    encoding = "utf-8"
    with open(f"/usr/share/hunspell/{name}.aff", "rb") as f:
        for line in f:
            if line.startswith(b"SET "):
                encoding = line.split()[1].decode()
    with open(f"/usr/share/hunspell/{name}.dic", encoding=encoding.replace("ISO8859", "iso8859"),
              errors="replace") as f:
        next(f)  # the count
        return [line.split("/", 1)[0].strip() for line in f]


def script_texts(code):
    """The texts of a language of SCRIPT_LANGUAGES, less their English."""
    _, _, _, fortune_sources, manual_sources, _ = SCRIPT_LANGUAGES[code]
    return [not_english(t).decode("utf-8", "replace")
            for t in list(fortunes(fortune_sources)) + list(manuals(manual_sources))]


def script_words(code):
    """The words, in small letters, of the texts of a language of
    SCRIPT_LANGUAGES."""
    return {w.lower() for text in script_texts(code) for w in re.findall(r"[^\W\d_]+", text)}


def same_script(code):
    """The other languages of SCRIPT_LANGUAGES whose script is code's."""
    return [other for other, row in SCRIPT_LANGUAGES.items() if other != code and row[2] == SCRIPT_LANGUAGES[code][2]]


def render_script(code, words_elsewhere):
    """The text of <code>.cpp, less its provenance, for a language of
    SCRIPT_LANGUAGES; words_elsewhere: the words of the texts of its
    script's other languages (script_words)."""
    name, alphabet, block, _, _, lists = SCRIPT_LANGUAGES[code]
    n = len(alphabet)
    size = n + 3
    first = block[0]
    table = script_symbols(alphabet, block)
    texts = script_texts(code)
    trigram_counts = [0] * size ** 3
    counts = collections.Counter()

    def spell(run):
        return bytes(0x60 + c for c in run)

    for text in texts:
        s = script_stream(text, table, first, n)
        for i in range(len(s) - 2):
            trigram_counts[(s[i] * size + s[i + 1]) * size + s[i + 2]] += 1
        run = []
        for c in s:
            if c:
                run.append(c)
            elif run:
                if n + 2 not in run:
                    counts[spell(run)] += 1
                run = []
    listed = set()
    words = []
    for package, list_name in lists:
        if package.startswith("hunspell-"):
            words += hunspell_words(list_name)
        else:
            with open(os.path.join("/usr/share/dict", list_name), encoding="utf-8") as f:
                words += [line.strip() for line in f]
    for word in words:
        s = script_stream(word, table, first, n)
        if len(s) >= 4 and 0 not in s[1:-1] and all(c <= n for c in s[1:-1]):
            listed.add(spell(s[1:-1]))
    for w in sorted(listed):
        s = [0] + [c - 0x60 for c in w] + [0]
        for i in range(len(s) - 2):
            trigram_counts[(s[i] * size + s[i + 1]) * size + s[i + 2]] += LIST_WEIGHT
    word_starts(trigram_counts, size)
    trigram = backed_off_costs(trigram_counts, size ** 2, size, TRIGRAM_K)
    starts = forms_of_listed(listed)
    classes, best, lacked = word_classes(counts, listed, starts)
    # As for the letters' languages (add_listed_elsewhere): a listed word
    # that another language of the script uses, though this one's texts
    # do not. Bulgarian's few quotations lack most of the words of a
    # manual ('модификатор', 'текста'), which Russian's hold.
    for word in words_elsewhere:
        s = script_stream(word, table, first, n)
        w = spell(s[1:-1])
        if len(s) >= 4 and 0 not in s[1:-1] and w in listed and w not in classes:
            classes[w] = lacked
    out = PREAMBLE + ["namespace {", ""]
    array(out, "std::uint8_t", "letters", table, 32)
    array(out, "std::uint8_t", "trigram", trigram, 3 * size)
    array(out, "std::uint32_t", "listed", word_table({1: classes}), 8)
    out += ["} // namespace", "",
            f"extern const Script {code}_script{{0x{first:X}, letters, {n}, trigram, listed, {best:.6f}}};",
            f'extern const Language {code}{{"{code}", "{name}", {{}}, 0, 0, 0, 0, 0, &{code}_script}};', "",
            "} // namespace caesar::model", ""]
    return "\n".join(out)


def provenance(names, found):
    """The first lines of a table made from the packages names, at the
    versions found: how to remake it, and what from."""
    out = ["// Generated; do not edit. Remade, with every other table, by running from",
           "// the top of the source tree:",
           f"//   {COMMAND}",
           "// From these Debian packages, at the versions model/sources.txt pins (only",
           "// counts of their texts are kept):"]
    out += [f"//   {name} {found[name]} ({LICENCES[name]})" for name in names]
    return "\n".join(out) + "\n"


PREAMBLE = ['#include "languages.hpp"', "", "// Laid out by the script, not by clang-format.", "// clang-format off",
            "namespace caesar::model {", ""]


def array(out, kind, name, values, per_line):
    """Adds to out the definition of a constant array."""
    out.append(f"const std::array<{kind}, {len(values)}> {name} = {{")
    for i in range(0, len(values), per_line):
        out.append("    " + ",".join(str(v) for v in values[i:i + per_line]) + ",")
    out += ["};", ""]


def render(code, tag, english):
    """The text of <code>.cpp, less its provenance; the language's n-gram
    costs, its words with their classes, its listed words, and the class
    of a word its texts use once. english: the words of English's lists."""
    name, letters, fortune_sources, manual_sources, help_sources, lists = LANGUAGES[code]
    outside = [c for c in letters + letters.upper() if not c.isascii() and ord(c) not in ACCENTS]
    if outside:
        sys.exit(f"languages.py: {code}'s letters {''.join(outside)} are outside ACCENTS")
    texts = list(fortunes(fortune_sources)) + list(manuals(manual_sources)) + list(helps(help_sources))
    if code != "en":
        texts = [not_english(t) for t in texts]
    listed = listed_words(lists)
    four = code in QUADGRAMS
    trigram_counts, letter_counts, counts, accents, ascii_letters = tables(texts, sorted(listed), 4 if four else 3)
    if not lists:
        # A language without a list (Finnish: Debian has none) lists the
        # words that its texts use OWN_WORD_USES times or more, but for
        # English's, which translations keep.
        listed = {w for w, n in counts.items() if n >= OWN_WORD_USES and w not in english}
    word_starts(trigram_counts, SYMBOLS)
    trigram = conditional_costs(trigram_counts, SYMBOLS ** 2, SYMBOLS, TRIGRAM_K)
    letters = {n: conditional_costs(letter_counts[n], 26 ** n, 26, LETTER_K)
               for n in ((0, 2, 3) if four else (0, 2))}  # 1 + n letters
    # How often a letter is one outside ASCII.
    rate = (sum(accents.values()) + 1) / (sum(accents.values()) + ascii_letters + 2)
    starts = forms_of_listed(listed)
    classes, best, once = word_classes(counts, listed, starts)
    borrowed = english_share(counts, listed, starts, english) if code != "en" else 0
    ngrams = {"boundary_trigram": trigram, "letter_unigram": letters[0], "letter_trigram": letters[2]}
    if four:
        # Two four-letter costs to a byte, those of the first half of the
        # contexts in the low halves: a byte's two are of contexts far
        # apart, which compresses better than neighbours would.
        steps = [min(15, round(c / QUADGRAM_STEP)) for c in letters[3]]
        half = len(steps) // 2
        ngrams["letter_quadgram"] = [steps[i] | steps[i + half] << 4 for i in range(half)]
    out = PREAMBLE + ["namespace {", ""]
    array(out, "std::uint8_t", "accents", accent_costs(accents), 24)
    out += ["} // namespace", "",
            f"extern const Language {code}{{",
            f'    "{code}", "{name}", accents, {-math.log(rate):.6f}, {-math.log(1 - rate):.6f}, {tag}, {best:.6f},',
            f"    {borrowed:.6f},",
            "};", "", "} // namespace caesar::model", ""]
    return "\n".join(out), ngrams, classes, listed, once


def render_ngrams(ngrams):
    """The text of ngrams.cpp, less its provenance: every language's
    n-gram costs side by side, by tag, SLOTS to an entry (QUADGRAM_SLOTS
    in the four-letter table); and bytes more at the end, to a whole
    number of eights of the last entry, as the costs are read eight bytes
    at a time."""
    out = list(PREAMBLE)
    for table in ngrams[1]:
        of = {tag: tables_of[table] for tag, tables_of in ngrams.items() if table in tables_of}
        slots = len(of)  # SLOTS, or QUADGRAM_SLOTS
        size = slots * len(ngrams[1][table])
        values = [0] * (size + (slots + 7) // 8 * 8 - slots)
        for tag, costs in of.items():
            values[tag - 1:size:slots] = costs
        array(out, "std::uint8_t", table, values, 3 * slots)
    out += ["} // namespace caesar::model", ""]
    return "\n".join(out)


def render_words(classes):
    """The text of words.cpp, less its provenance: every language's words
    in one table."""
    out = PREAMBLE + ["namespace {", ""]
    array(out, "std::uint32_t", "table", word_table(classes), 8)
    out += ["} // namespace", "", "extern const std::span<const std::uint32_t> words{table};", "",
            "} // namespace caesar::model", ""]
    return "\n".join(out)


def render_list():
    """The text of list.hpp, less its provenance: how many languages there
    are, and every one, in the order that their codes are listed: those
    of the letters a-z by tag, then those of scripts of their own."""
    codes = list(LANGUAGES) + list(SCRIPT_LANGUAGES)
    out = ["#pragma once", "", "#include <array>", "#include <cstddef>", "",
           "// Laid out by the script, not by clang-format.", "// clang-format off", "namespace caesar::model {", "",
           "struct Language;", "",
           "// The languages of the letters a-z: their n-gram costs side by side, a slot",
           "// for each (tag - 1); and the bits of a word's entry that hold a tag.",
           f"constexpr std::size_t slots = {SLOTS};",
           f"constexpr unsigned tag_bits = {TAG_BITS};",
           "// The first slots, whose languages have four-letter costs too.",
           f"constexpr std::size_t quadgram_slots = {QUADGRAM_SLOTS};",
           "// The languages of scripts of their own.",
           f"constexpr std::size_t script_languages = {len(SCRIPT_LANGUAGES)};", ""]
    out += [f"extern const Language {code};" for code in codes]
    out += ["", "inline const std::array<const Language*, slots + script_languages> all = {"]
    for i in range(0, len(codes), 10):
        out.append("    " + " ".join(f"&{code}," for code in codes[i:i + 10]))
    out += ["};", "", "} // namespace caesar::model", ""]
    return "\n".join(out)


def render_cmake():
    """The text of tables.cmake, less its provenance: the tables' files."""
    names = [f"{code}.cpp" for code in list(LANGUAGES) + list(SCRIPT_LANGUAGES)] + ["ngrams.cpp", "words.cpp"]
    return "set(CAESAR_TABLES\n" + "".join(f"    model/tables/{name}\n" for name in names) + ")\n"


def language_packages(code):
    """The packages that the tables of the language code are made from."""
    if code in SCRIPT_LANGUAGES:
        _, _, _, quotations, manuals, lists = SCRIPT_LANGUAGES[code]
        return sorted([p for p, _ in quotations + manuals + lists])
    _, _, quotations, manuals, help_pages, lists = LANGUAGES[code]
    if code != "en":  # for the share of English words (english_share)
        lists = lists + LANGUAGES["en"][5]
    return sorted(set([p for p, _ in quotations + manuals + help_pages] + [WORD_LISTS[name] for name in lists]))


def packages(codes):
    """The packages that the tables of the languages codes are made from."""
    return sorted(set().union(*(language_packages(code) for code in codes)))


def versions():
    """The line of model/sources.txt for each package: its name and the
    version installed, or None for a package that is not."""
    out = {}
    for package in packages(list(LANGUAGES) + list(SCRIPT_LANGUAGES)):
        try:
            p = subprocess.run(["dpkg-query", "-W", "-f=${Status} ${Version}", package], capture_output=True,
                               text=True)
        except OSError:  # no dpkg: not Debian
            out[package] = None
            continue
        fields = p.stdout.split()
        out[package] = fields[-1] if p.returncode == 0 and "installed" in fields[:3] else None
    return out


def render_sources(found):
    return "".join(f"{package} {version}\n" for package, version in found.items())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing them")
    args = parser.parse_args()
    found = versions()
    missing = [package for package, version in found.items() if version is None]
    if args.check:
        with open(SOURCES, encoding="utf-8") as f:
            recorded = dict(line.split() for line in f if line.strip())
        why = [f"{p} is not installed" for p in missing] + [
            f"{p} is at {found[p]}, the tables' at {v}" for p, v in recorded.items() if found.get(p) not in (None, v)]
        if why:
            print("languages.py: skipped, as the tables' sources are not here as they were made: " + "; ".join(why))
            return SKIPPED
    elif missing:
        sys.exit(f"languages.py: missing packages: {' '.join(missing)} (apt-get install them)")
    files = {SOURCES: render_sources(found)}
    ngrams = {}
    classes = {}
    listed = {}
    once = {}
    english = listed_words(LANGUAGES["en"][5])
    # Each language on a core of its own: they are read alike and apart.
    with concurrent.futures.ProcessPoolExecutor() as pool:
        made = {code: pool.submit(render, code, tag, english) for tag, code in enumerate(LANGUAGES, 1)}
        # Each script language's texts are read once for the words that
        # the others of its script may take.
        words = {code: pool.submit(script_words, code) for code in SCRIPT_LANGUAGES}
        scripts = {code: pool.submit(render_script, code, set().union(*(words[o].result() for o in same_script(code))))
                   for code in SCRIPT_LANGUAGES}
        for tag, code in enumerate(LANGUAGES, 1):
            text, ngrams[tag], classes[tag], listed[tag], once[tag] = made[code].result()
            files[os.path.join(TABLES, f"{code}.cpp")] = provenance(language_packages(code), found) + text
        for code in SCRIPT_LANGUAGES:
            files[os.path.join(TABLES, f"{code}.cpp")] = provenance(language_packages(code), found) + \
                scripts[code].result()
    add_listed_elsewhere(classes, listed, once)
    every = packages(LANGUAGES)  # the words of every language, and its n-grams, are in each
    files[os.path.join(TABLES, "ngrams.cpp")] = provenance(every, found) + render_ngrams(ngrams)
    files[os.path.join(TABLES, "words.cpp")] = provenance(every, found) + render_words(classes)
    generated = "\n".join(provenance([], found).split("\n")[:3]) + "\n"
    files[os.path.join(TABLES, "list.hpp")] = generated + render_list()
    files[os.path.join(TABLES, "tables.cmake")] = generated.replace("//", "#") + render_cmake()
    differ = []
    if not args.check:
        os.makedirs(TABLES, exist_ok=True)
    for path, text in files.items():
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except FileNotFoundError:
                same = False
            if not same:
                differ.append(os.path.relpath(path, ROOT))
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check:
        for path in differ:
            print(f"languages.py: {path} differs from what its sources make; run {COMMAND}")
        if not differ:
            print("languages.py: every language's tables are what their sources make")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
