#!/usr/bin/env python3
"""Runs the table in cases.py against a built caesar.

usage: run.py [--portable] [--memory-limit] [--only WORDS] -- COMMAND [ARG...]

Each case's arguments follow COMMAND; it runs in a folder of its own that
holds the case's files.

COMMAND is how to start the program, for example build/release/caesar or
wine64 build/windows/caesar.exe. --portable skips the ways that only Unix
can express. --memory-limit runs the ways under an address-space limit
(64 MiB, or a case's own), for a build without sanitizers. Prints a line per run and ends with "N passed, N failed".
"""

import argparse
import json
import os
import pty
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
from dataclasses import replace

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import CASES, FSIZE, OPEN_FILES, UNIX_WAYS  # noqa: E402

# Names in any script, under Wine too.
ENV = dict(os.environ, LANG="C.UTF-8")

LOW_MEMORY = {"lowmem-file": "file", "lowmem-pipe": "pipe"}
MEMORY_LIMIT = 64 << 20  # address space, as with ulimit -v 65536
# What the offset way puts before the input: read from the start, it would
# give an answer of its own.
PREFIX = b"zzz 5\nzzz 5\n"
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


def limit_memory(size):
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (size, size))


def limit_file_size():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (FSIZE, FSIZE))


def limit_open_files():
    resource.setrlimit(resource.RLIMIT_NOFILE, (OPEN_FILES, OPEN_FILES))


def quiet_terminal(fd):
    """No echo of what is typed, and line ends as they are written, so
    that the terminal gives back only what the program wrote to it."""
    attrs = termios.tcgetattr(fd)
    attrs[1] &= ~termios.OPOST
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, attrs)


def read_terminal(master, wait):
    """What was written to a terminal, read until its other side closes or
    nothing more comes within wait seconds."""
    shown = b""
    while select.select([master], [], [], wait)[0]:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other side has closed
            break
        if not chunk:
            break
        shown += chunk
    return shown


# What a terminal shows besides what a program wrote to it: under Wine,
# whose console it is, codes that hide and show the cursor, and line ends
# as CR CR LF.
TERMINAL_CODES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")


def on_console(command, case, kw):
    """Runs the program with standard output and standard error on one
    terminal, as in a console window (under Wine, a terminal is a
    console), and the input through a pipe. Returns what the terminal
    shows, the output and then the errors, as (shown, b"", status)."""
    master, slave = pty.openpty()
    quiet_terminal(slave)
    p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=slave, stderr=slave, **kw)
    os.close(slave)
    writer = threading.Thread(target=feed, args=(p.stdin, case.stdin, "close"), daemon=True)
    writer.start()
    try:
        shown = read_terminal(master, HANG)
        status = p.wait(timeout=HANG)
    finally:
        p.kill()
        os.close(master)
    writer.join(timeout=HANG)
    return TERMINAL_CODES.sub(b"", shown).replace(b"\r\r\n", b"\n").replace(b"\r\n", b"\n"), b"", status


def interrupted(command, case, way, scratch, kw):
    """Runs the program from a file with its first read of standard input,
    or its first write of standard output, failing once with EINTR. The
    calls before it (a dynamic loader's reads) are counted in a first run."""
    call, fd = ("read", 0) if way == "eintr-read" else ("write", 1)
    path = os.path.join(scratch, "input")
    trace = os.path.join(scratch, "trace")
    # LeakSanitizer cannot work under a tracer.
    kw = dict(kw, env=dict(kw["env"], ASAN_OPTIONS="detect_leaks=0"))
    with open(path, "rb") as stdin:
        subprocess.run(["strace", "-o", trace, "-e", f"trace={call}", "-e", "signal=none"] + command, stdin=stdin,
                       capture_output=True, timeout=HANG, **kw)
    with open(trace) as f:
        calls = [line for line in f if line.startswith(call + "(")]
    when = next((i for i, line in enumerate(calls, 1) if line.startswith(f"{call}({fd},")), None)
    inject = [] if when is None else ["-e", f"inject={call}:error=EINTR:when={when}"]  # no such call: none
    with open(path, "rb") as stdin:
        p = subprocess.run(["strace", "-o", os.devnull, "-e", f"trace={call}", "-e", "signal=none"] + inject
                           + command, stdin=stdin, capture_output=True, timeout=HANG, **kw)
    return p.stdout, p.stderr, p.returncode


def blocked_writing(pid):
    """Waits until the process sleeps in a write to a full pipe."""
    deadline = time.monotonic() + HANG
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/wchan") as f:
            if f.read().endswith("pipe_write"):
                return
        time.sleep(0.01)
    raise subprocess.TimeoutExpired("pipe_write", HANG)


def stopped(command, path, kw):
    """Runs the program from a file into a pipe that nobody reads until its
    write blocks; then reads a little, so that the blocked write has
    written part of its bytes, and stops and continues the program: that
    write returns short, and the rest must follow, once."""
    with open(path, "rb") as stdin:
        p = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0, **kw)
    try:
        blocked_writing(p.pid)
        early = os.read(p.stdout.fileno(), 4096)
        time.sleep(0.1)  # the write wakes, takes the room made, and blocks again
        blocked_writing(p.pid)
        os.kill(p.pid, signal.SIGSTOP)
        time.sleep(0.05)
        os.kill(p.pid, signal.SIGCONT)
        out, err = collect(p)
    finally:
        p.kill()
    return early + out, err, p.returncode


def make_files(case, folder):
    os.makedirs(folder)
    for name, data in case.files.items():
        path = os.path.join(folder, name)
        if data is None:
            os.mkdir(path)
        else:
            with open(path, "wb") as f:
                f.write(data)


def read_at_least(stream, size):
    """Reads from a pipe until size bytes have come or it ends."""
    got = b""
    while len(got) < size:
        ready, _, _ = select.select([stream], [], [], HANG)
        if not ready:
            raise subprocess.TimeoutExpired("read", HANG)
        chunk = os.read(stream.fileno(), size - len(got))
        if not chunk:
            break
        got += chunk
    return got


def run(command, case, way, scratch, folder, preexec=None):
    """Runs one case one way in folder; returns (stdout, stderr, status)."""
    if way in LOW_MEMORY:
        return run(command, case, LOW_MEMORY[way], scratch, folder, limit_memory(case.memory or MEMORY_LIMIT))
    command = command + list(case.args)
    kw = {"cwd": folder, "env": ENV}
    path = os.path.join(scratch, "input")
    if way in ("then-cat", "file", "offset", "full", "no-out", "fsize", "nofile", "eintr-read", "eintr-write",
               "stopped"):
        with open(path, "wb") as f:
            f.write((PREFIX if way == "offset" else b"") + case.stdin)

    if way == "then-cat":
        # Who reads the file next starts just past the shift.
        with open(path, "rb") as stdin:
            p = subprocess.run(["sh", "-c", '"$@"; cat', "sh"] + command, stdin=stdin,
                               capture_output=True, timeout=HANG, **kw)
        return p.stdout, p.stderr, p.returncode

    if way in ("eintr-read", "eintr-write"):
        return interrupted(command, case, way, scratch, kw)

    if way == "stopped":
        return stopped(command, path, kw)

    if way == "console":
        return on_console(command, case, kw)

    if way in ("file", "offset", "full", "no-out", "fsize", "nofile"):
        out_path = os.path.join(scratch, "output")
        stdout = subprocess.PIPE
        if way == "full":
            stdout = open("/dev/full", "wb")
        elif way == "fsize":
            stdout = open(out_path, "wb")
            preexec = limit_file_size
        elif way == "no-out":
            preexec = lambda: os.close(1)  # noqa: E731
        elif way == "nofile":
            preexec = limit_open_files
        with open(path, "rb") as stdin:
            if way == "offset":
                stdin.seek(len(PREFIX))
            p = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=HANG,
                               preexec_fn=preexec, **kw)
        if stdout != subprocess.PIPE:
            stdout.close()
        if way == "fsize":
            with open(out_path, "rb") as f:
                return f.read(), p.stderr, p.returncode
        return p.stdout or b"", p.stderr, p.returncode

    if way in ("no-in", "dir", "eio"):
        fd = subprocess.DEVNULL
        if way == "dir":
            fd = os.open(scratch, os.O_RDONLY)
        elif way == "eio":
            # This runner's own memory, at offset 0, where nothing is mapped.
            fd = os.open("/proc/self/mem", os.O_RDONLY)
        p = subprocess.run(command, stdin=fd, capture_output=True, timeout=HANG,
                           preexec_fn=(lambda: os.close(0)) if way == "no-in" else None, **kw)
        if way != "no-in":
            os.close(fd)
        return p.stdout, p.stderr, p.returncode

    if way == "tty-both":
        # Standard input and standard error on one terminal, as when a
        # person runs the program.
        master, slave = pty.openpty()
        quiet_terminal(slave)
        p = subprocess.Popen(command, stdin=slave, stdout=subprocess.PIPE, stderr=slave, **kw)
        os.close(slave)
        os.write(master, case.stdin)
        try:
            out, _ = p.communicate(timeout=HANG)
        finally:
            p.kill()
        err = read_terminal(master, 0)
        os.close(master)
        return out, err, p.returncode

    if way in ("tty", "tty-eof"):
        # The terminal stays open after the input, as for a person who
        # typed it: the program must answer before anything more is typed.
        master, slave = pty.openpty()
        p = subprocess.Popen(command, stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
        os.close(slave)
        os.write(master, case.stdin)
        try:
            if way == "tty-eof":
                early = read_at_least(p.stdout, len(case.stdout))
                os.write(master, b"\x04")  # Ctrl+D at the start of a line
                out, err = p.communicate(timeout=HANG)
                out = early + out
            else:
                out, err = p.communicate(timeout=HANG)
        finally:
            p.kill()
            os.close(master)
        return out, err, p.returncode

    # Pipes: closed after the input, kept open, or never ending.
    then = {"pipe": "close", "open": "open", "lines": "open", "endless": "endless", "head": "endless",
            "head-nosig": "endless"}[way]
    if way == "head-nosig":
        preexec = lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)  # noqa: E731
    p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0,
                         preexec_fn=preexec, **kw)
    writer = threading.Thread(target=feed, args=(p.stdin, case.stdin, then), daemon=True)
    writer.start()
    try:
        if way in ("head", "head-nosig"):
            out = read_at_least(p.stdout, len(case.stdout))
            p.stdout.close()  # the reader goes away
            err = p.stderr.read()
            p.wait(timeout=HANG)
        elif way == "lines":
            early = read_at_least(p.stdout, len(case.stdout))
            p.stdin.close()
            out, err = collect(p)
            out = early + out
        else:
            out, err = collect(p)
    finally:
        p.kill()  # a no-op unless it hung
    try:
        p.stdin.close()
    except OSError:
        pass
    writer.join(timeout=HANG)
    if way == "head" and under_wine(command) and p.returncode == 1 and b"cannot write" not in err:
        return out, err, -signal.SIGPIPE  # Windows: no SIGPIPE, the same quiet end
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


# What each line of --json holds, and of what type.
JSON_FIELDS = {"file": str, "text": str, "replaced_bytes": int, "verdict": str, "shift": int, "alphabet": list,
               "language": (str, type(None)), "chance": (float, type(None)), "no_language": (float, type(None))}
CANDIDATE_FIELDS = {"shift": int, "alphabet": list, "language": str, "chance": float, "preview": str}
VERDICTS = {"sure", "uncertain", "no reading", "no letters"}


def json_problems(out):
    """What is wrong with the lines of --json: each must parse, as UTF-8,
    into an object with every field of its type."""
    found = []
    for number, line in enumerate(out.splitlines(), 1):
        try:
            result = json.loads(line.decode("utf-8"))
        except ValueError as e:
            found.append(f"line {number} is no JSON in UTF-8: {e}")
            continue
        fields = dict(JSON_FIELDS)
        if "error" in result:  # a text that failed to read: its name, what was read, and why
            fields = {"file": str, "text": str, "error": str}
        for name, kind in fields.items():
            if not isinstance(result.get(name, ...), kind):
                found.append(f"line {number}: {name} is {result.get(name, 'missing')!r}")
        if "error" in result:
            continue
        if result.get("verdict") not in VERDICTS:
            found.append(f"line {number}: no verdict {result.get('verdict')!r}")
        for chance in (result.get("chance"), result.get("no_language")):
            if chance is not None and not 0 <= chance <= 1:
                found.append(f"line {number}: a chance of {chance}")
        for c in result.get("candidates", []):
            if any(not isinstance(c.get(name, ...), kind) for name, kind in CANDIDATE_FIELDS.items()):
                found.append(f"line {number}: a candidate {c!r}")
    return found


def differences(case, out, err, status):
    found = json_problems(out) if case.json and not case.prefix else []
    if status != case.status:
        found.append(f"exit status {status}, expected {case.status}")
    if case.lines is not None and out.count(b"\n") != case.lines:
        found.append(f"stdout has {out.count(10)} lines, expected {case.lines}")
    if out != case.stdout and not (case.prefix and out.startswith(case.stdout)):
        at = next((i for i, (a, b) in enumerate(zip(out, case.stdout)) if a != b), min(len(out), len(case.stdout)))
        found.append(f"stdout {show(out)}, expected {show(case.stdout)}, first difference at byte {at}")
    if err != case.stderr:
        found.append(f"stderr {show(err)}, expected {show(case.stderr)}")
    return found


def attempt(command, case, way, scratch, folder):
    """Runs a case one way in a folder of its own: what differs from what
    it should give."""
    try:
        make_files(case, folder)
        # On a console, the output and the errors show on one screen.
        expected = replace(case, stdout=case.stdout + case.stderr, stderr=b"") if way == "console" else case
        return differences(expected, *run(command, case, way, scratch, folder))
    except subprocess.TimeoutExpired:
        return [f"no exit within {HANG} s"]


def under_wine(command):
    return os.path.basename(command[0]).startswith("wine")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--portable", action="store_true", help="skip the ways that only Unix has")
    parser.add_argument("--only", default="", help="run only cases whose name holds this text")
    parser.add_argument("--memory-limit", action="store_true",
                        help="run the low-memory ways (not under sanitizers, which reserve vast address space)")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    # The cases run in folders of their own.
    command = [os.path.abspath(a) if os.path.exists(a) else a for a in args.command]
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory() as scratch:
        for number, case in enumerate(CASES):
            if args.only not in case.name:
                continue
            for way in case.ways:
                label = f"{case.name} [{way}]"
                if args.portable and (way in UNIX_WAYS or case.unix):
                    print(f"skip {label}: Unix only")
                    skipped += 1
                    continue
                if way.startswith("eintr") and not shutil.which("strace"):
                    print(f"skip {label}: needs strace")
                    skipped += 1
                    continue
                if way in LOW_MEMORY and not args.memory_limit:
                    print(f"skip {label}: needs --memory-limit")
                    skipped += 1
                    continue
                problems = attempt(command, case, way, scratch, os.path.join(scratch, f"case-{number}-{way}"))
                # Wine now and then loses a short-lived program's output to a
                # pipe (once in some hundreds of runs): such a case runs once
                # more, and passes only if it then does, and says so.
                again = problems and under_wine(command)
                if again:
                    problems = attempt(command, case, way, scratch, os.path.join(scratch, f"case-{number}-{way}-again"))
                if problems:
                    failed += 1
                    print(f"FAIL {label}")
                    for problem in problems:
                        print(f"     {problem}")
                else:
                    passed += 1
                    print(f"ok   {label}" + (" (on a second run under Wine)" if again else ""))
                sys.stdout.flush()
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
