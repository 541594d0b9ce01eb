#!/usr/bin/env python3
"""Text in any script shows as it is in a console.

usage: console.py -- COMMAND [ARG...]

COMMAND starts the program with a console for its standard output and
standard error: under Wine, a terminal is one. The program writes a
Russian and Greek decryption to it, and an error naming a Russian file;
what the terminal shows must hold them as they are, whatever the
console's code page. Through a pipe the same bytes pass unchanged.
"""

import os
import pty
import select
import subprocess
import sys
import tempfile

TEXT = "Съешь же ещё этих булок, αβγ!\n"
SHIFTED = "Фэзыя йз зьи ахлш дцосн, αβγ!\n"  # the Russian letters by 3
LOWER = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
# Not a speed limit: only how long a hung program is waited for.
HANG = 120


def on_terminal(command):
    """What the program writes to a terminal, as the terminal shows it."""
    master, slave = pty.openpty()
    p = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
    os.close(slave)
    shown = b""
    while True:
        ready, _, _ = select.select([master], [], [], HANG)
        if not ready:
            p.kill()
            sys.exit("console: the program hung")
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other side has closed
            break
        if not chunk:
            break
        shown += chunk
    os.close(master)
    return p.wait(HANG), shown.decode("utf-8", "replace")


def main():
    command = sys.argv[sys.argv.index("--") + 1:]
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "текст.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(TEXT)
        shift = command + ["-a", LOWER, "-a", LOWER.upper(), "3", path]
        missing = command + ["3", os.path.join(scratch, "нет.txt")]
        checks = [
            ("a decryption in Cyrillic and Greek, on the console", shift, 0, SHIFTED.strip()),
            ("an error naming a Russian file, on the console", missing, 1, "нет.txt': "),
        ]
        for name, cmd, status, wanted in checks:
            got_status, shown = on_terminal(cmd)
            ok = got_status == status and wanted in shown
            failed += not ok
            print(f"{'ok' if ok else 'FAILED'}: {name}" + ("" if ok else f": status {got_status}, shown {shown!r}"))
        piped = subprocess.run(shift, capture_output=True, check=False)
        ok = piped.stdout == SHIFTED.encode()
        failed += not ok
        print(f"{'ok' if ok else 'FAILED'}: the same through a pipe, as bytes" + ("" if ok else f": {piped.stdout!r}"))
    print(f"{3 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
