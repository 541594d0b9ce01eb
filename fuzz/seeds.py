#!/usr/bin/env python3
"""Writes seeds for a fuzz target: for fuzz_caesar the end-to-end table's
inputs, up to 64 KiB each; for fuzz_alphabet each way that it takes an
alphabet, with texts in their scripts.

usage: seeds.py DIR [TARGET]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from cases import CASES  # noqa: E402

out = sys.argv[1]
target = sys.argv[2] if len(sys.argv) > 2 else "fuzz_caesar"
# For fuzz_caesar's alphabet check: a SET, a line end, a shift byte, then the text.
ALPHABETS = [b"[:graph:]\n/Hello, World!", "а-яё\n\x03Съешь же ещё этих булок \xff".encode("utf-8", "surrogateescape"),
             "a-zé€\n\x07café € ok\xe2\x82".encode("utf-8", "surrogateescape"),
             ("[:ru:]\n\x05" + "Широкая электрификация южных губерний, Ёлка! " * 4).encode(),
             ("[:el:]\n\x0b" + "Καλημέρα κόσμε, ΑΛΦΑ ωμέγα ς. " * 4).encode(),
             ("а-я€\n\x01" + "моя земля, твоя семья " * 4).encode()]  # я turns into three bytes
# For fuzz_alphabet: texts in every script it turns, some bytes no UTF-8.
TEXTS = [b"Hello, World! The quick brown fox jumps over the lazy dog. " * 2,
         ("Широкая электрификация южных губерний, Ёлка! Їжак і ґанок. " * 2).encode(),
         ("Καλημέρα κόσμε, ΑΛΦΑ ωμέγα ς. " * 3).encode(),
         "Àſǀ é € 😀 \xff\xc3 cut".encode("utf-8", "surrogateescape")]
SETS = [b"a-z", b"[:graph:]", "а-яё".encode(), "a-zé€".encode(), "Àſǀ".encode(), b"[:ru:]", b"[:digit:]\\-\\\\",
        "\U0010ffff-\U0010fffe".encode()]


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


os.makedirs(out, exist_ok=True)
if target == "fuzz_alphabet":
    # A control byte (its two low bits: the letters, a SET, a script, an
    # alphabet of the guess), two bytes of shift, a SET and a line end
    # for a SET, then the text.
    n = 0
    for mode in range(4):
        for i, text in enumerate(TEXTS):
            for control in (mode, mode + 4, mode + 8, mode + 12):
                for shift in (b"\x00\x03", b"\xff\xfd"):
                    sets = [s + b"\n" for s in SETS] if mode == 1 else [b""]
                    for s in sets:
                        write(f"alphabet-{n:04}", bytes([control]) + shift + s + text)
                        n += 1
else:
    for i, case in enumerate(CASES):
        if len(case.stdin) <= 64 << 10:
            write(f"case-{i:03}", case.stdin)
    for i, seed in enumerate(ALPHABETS):
        write(f"alphabet-{i}", seed)
