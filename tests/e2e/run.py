#!/usr/bin/env python3
"""Runs the table in cases.py against a built caesar.

usage: run.py [--portable] [--memory-limit] [--only WORDS] -- COMMAND [ARG...]

COMMAND is how to start the program, for example build/release/caesar or
wine64 build/windows/caesar.exe. --portable skips the ways that only Unix
can express. --memory-limit runs the ways under a 64 MiB address-space
limit, for a build without sanitizers. Prints a line per run and ends with "N passed, N failed".
"""

import argparse
import os
import pty
import resource
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import CASES  # noqa: E402

UNIX_ONLY = {"tty", "no-in", "dir", "eio"}
LOW_MEMORY = {"lowmem-file": "file", "lowmem-pipe": "pipe"}
MEMORY_LIMIT = 64 << 20  # address space, as with ulimit -v 65536
# Not a speed limit: only how long a hung program is waited for.
HANG = 60


def feed(stream, data, then):
    """Writes data to a pipe, then closes it, keeps it open, or goes on forever."""
    try:
        stream.write(data)
        stream.flush()
        if then == "endless":
            filler = b"x" * 65536
            while True:
                stream.write(filler)
    except (BrokenPipeError, ValueError, OSError):
        pass
    if then == "close":
        try:
            stream.close()
        except OSError:
            pass


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(command, case, way, scratch, preexec=None):
    """Runs one case one way; returns (stdout, stderr, status)."""
    if way in LOW_MEMORY:
        return run(command, case, LOW_MEMORY[way], scratch, limit_memory)
    path = os.path.join(scratch, "input")
    if way in ("then-cat", "file", "full", "no-out"):
        with open(path, "wb") as f:
            f.write(case.stdin)

    if way == "then-cat":
        # Who reads the file next starts just past the shift.
        with open(path, "rb") as stdin:
            p = subprocess.run(["sh", "-c", '"$@"; cat', "sh"] + command, stdin=stdin,
                               capture_output=True, timeout=HANG)
        return p.stdout, p.stderr, p.returncode

    if way in ("file", "full", "no-out"):
        stdout = open("/dev/full", "wb") if way == "full" else subprocess.PIPE
        if way == "no-out":
            preexec = lambda: os.close(1)  # noqa: E731
        with open(path, "rb") as stdin:
            p = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=HANG,
                               preexec_fn=preexec)
        if way == "full":
            stdout.close()
        return p.stdout or b"", p.stderr, p.returncode

    if way in ("no-in", "dir", "eio"):
        fd = subprocess.DEVNULL
        if way == "dir":
            fd = os.open(scratch, os.O_RDONLY)
        elif way == "eio":
            # This runner's own memory, at offset 0, where nothing is mapped.
            fd = os.open("/proc/self/mem", os.O_RDONLY)
        p = subprocess.run(command, stdin=fd, capture_output=True, timeout=HANG,
                           preexec_fn=(lambda: os.close(0)) if way == "no-in" else None)
        if way != "no-in":
            os.close(fd)
        return p.stdout, p.stderr, p.returncode

    if way == "tty":
        # The terminal stays open after the line: the program must answer
        # and exit on its own, as for a person who typed it.
        master, slave = pty.openpty()
        p = subprocess.Popen(command, stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(slave)
        os.write(master, case.stdin)
        try:
            out, err = p.communicate(timeout=HANG)
        finally:
            os.close(master)
        return out, err, p.returncode

    # Pipes: closed after the input, kept open, or never ending.
    then = {"pipe": "close", "open": "open", "endless": "endless"}[way]
    p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0,
                         preexec_fn=preexec)
    writer = threading.Thread(target=feed, args=(p.stdin, case.stdin, then), daemon=True)
    writer.start()
    try:
        out, err = collect(p)
    finally:
        p.kill()  # a no-op unless it hung
    try:
        p.stdin.close()
    except OSError:
        pass
    writer.join(timeout=HANG)
    return out, err, p.returncode


def collect(p):
    """Reads stdout and stderr to their ends and waits, with no stdin handling."""
    parts = {}

    def drain(name, stream):
        parts[name] = stream.read()

    readers = [threading.Thread(target=drain, args=(n, s)) for n, s in (("out", p.stdout), ("err", p.stderr))]
    for r in readers:
        r.start()
    p.wait(timeout=HANG)
    for r in readers:
        r.join(timeout=HANG)
    return parts.get("out", b""), parts.get("err", b"")


def show(data):
    if len(data) > 80:
        return f"{data[:60]!r}... ({len(data)} bytes)"
    return repr(data)


def differences(case, out, err, status):
    found = []
    if status != case.status:
        found.append(f"exit status {status}, expected {case.status}")
    if out != case.stdout:
        at = next((i for i, (a, b) in enumerate(zip(out, case.stdout)) if a != b), min(len(out), len(case.stdout)))
        found.append(f"stdout {show(out)}, expected {show(case.stdout)}, first difference at byte {at}")
    if err != case.stderr:
        found.append(f"stderr {show(err)}, expected {show(case.stderr)}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--portable", action="store_true", help="skip the ways that only Unix has")
    parser.add_argument("--only", default="", help="run only cases whose name holds this text")
    parser.add_argument("--memory-limit", action="store_true",
                        help="run the low-memory ways (not under sanitizers, which reserve vast address space)")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory() as scratch:
        for case in CASES:
            if args.only not in case.name:
                continue
            for way in case.ways:
                label = f"{case.name} [{way}]"
                if args.portable and way in UNIX_ONLY:
                    print(f"skip {label}: Unix only")
                    skipped += 1
                    continue
                if way in LOW_MEMORY and not args.memory_limit:
                    print(f"skip {label}: needs --memory-limit")
                    skipped += 1
                    continue
                try:
                    problems = differences(case, *run(args.command, case, way, scratch))
                except subprocess.TimeoutExpired:
                    problems = [f"no exit within {HANG} s"]
                if problems:
                    failed += 1
                    print(f"FAIL {label}")
                    for problem in problems:
                        print(f"     {problem}")
                else:
                    passed += 1
                    print(f"ok   {label}")
                sys.stdout.flush()
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
