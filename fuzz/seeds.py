#!/usr/bin/env python3
"""Writes the end-to-end table's inputs, up to 64 KiB each, as fuzz seeds.

usage: seeds.py DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from cases import CASES  # noqa: E402

out = sys.argv[1]
# For the alphabet check: a SET, a line end, a shift byte, then the text.
ALPHABETS = [b"[:graph:]\n/Hello, World!", "а-яё\n\x03Съешь же ещё этих булок \xff".encode("utf-8", "surrogateescape"),
             "a-zé€\n\x07café € ok\xe2\x82".encode("utf-8", "surrogateescape"),
             ("[:ru:]\n\x05" + "Широкая электрификация южных губерний, Ёлка! " * 4).encode(),
             ("[:el:]\n\x0b" + "Καλημέρα κόσμε, ΑΛΦΑ ωμέγα ς. " * 4).encode(),
             ("а-я€\n\x01" + "моя земля, твоя семья " * 4).encode()]  # я turns into three bytes
os.makedirs(out, exist_ok=True)
for i, case in enumerate(CASES):
    if len(case.stdin) <= 64 << 10:
        with open(os.path.join(out, f"case-{i:03}"), "wb") as f:
            f.write(case.stdin)
for i, seed in enumerate(ALPHABETS):
    with open(os.path.join(out, f"alphabet-{i}"), "wb") as f:
        f.write(seed)
