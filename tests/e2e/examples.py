#!/usr/bin/env python3
"""Runs the examples of the Markdown documents and the man page against a
caesar on the PATH, so that the documents and the program cannot drift apart.

usage: examples.py [--bin-dir DIR] FILE...

An example is a line "$ command" in a ```console block of a Markdown file
or between .EX and .EE in a man page (or its .in template), followed by the exact output that it
prints, standard output and standard error together.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile


def blocks(path):
    text = open(path, encoding="utf-8").read()
    if path.endswith(".md"):
        return re.findall(r"```console\n(.*?)```", text, re.S)
    found = re.findall(r"^\.EX\n(.*?)^\.EE", text, re.S | re.M)
    return [re.sub(r"\\\[u([0-9A-F]{4})\]", lambda m: chr(int(m.group(1), 16)), b)
            .replace("\\e", "\\").replace("\\-", "-") for b in found]


def examples(path):
    for block in blocks(path):
        command, output = None, []
        for line in block.splitlines():
            if line.startswith("$ "):
                if command is not None:
                    yield command, output
                command, output = line[2:], []
            else:
                output.append(line)
        if command is not None:
            yield command, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", help="put this folder first on the PATH")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    env = dict(os.environ)
    if args.bin_dir:
        env["PATH"] = os.path.abspath(args.bin_dir) + os.pathsep + env["PATH"]

    passed = failed = 0
    args.files = [os.path.abspath(f) for f in args.files]
    for path in args.files:
        # Each document's examples share a scratch folder, in order, so that
        # one may make a file that the next reads.
        with tempfile.TemporaryDirectory() as scratch:
            for command, expected in examples(path):
                p = subprocess.run(["bash", "-c", command], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, env=env, timeout=60, cwd=scratch)
                got = p.stdout.decode("utf-8", "replace").splitlines()
                if got == expected:
                    passed += 1
                    print(f"ok   {os.path.basename(path)}: {command}")
                else:
                    failed += 1
                    print(f"FAIL {os.path.basename(path)}: {command}\n     printed {got}\n     the text says {expected}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
