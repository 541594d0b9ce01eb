"""What caesar does with real bytes on standard input: one table, run
against every build (native, sanitizers, Windows) by run.py.

Each case is fed from a regular file and through a pipe unless its `ways`
say otherwise. Other ways put the program in a harder spot:
  then-cat from a file that cat reads on from where the program stopped
  tty      typed at a terminal that stays open
  open     a pipe that stays open after the input
  endless  a pipe that never ends after the input
  full     standard output is /dev/full
  no-out   standard output is closed
  no-in    standard input is closed
  dir      standard input is a directory
  eio      reading standard input fails with an I/O error
  lowmem-file, lowmem-pipe
           from a file or a pipe, in 64 MiB of address space (ulimit -v)
Only a native build without sanitizers runs the lowmem ways (run.py
--memory-limit). A Windows run skips tty, no-in, dir and eio, which a Windows program cannot be
handed as they are, and says so.
"""

from dataclasses import dataclass

MiB = 1 << 20
DEFAULT = ("file", "pipe")


@dataclass(frozen=True)
class Case:
    name: str
    stdin: bytes
    stdout: bytes = b""
    status: int = 0
    stderr: bytes = b""
    ways: tuple = DEFAULT


def error(name, stdin, message, ways=DEFAULT):
    return Case(name, stdin, b"", 1, b"caesar: " + message + b"\n", ways)


NO_WORD = b"no word: expected a word and a whole number, as in 'Hello 3'"
NO_SHIFT = b"no shift: expected a whole number after the word, as in 'Hello 3'"
BAD_SHIFT = b"bad shift: expected a whole number after the word, as in 'Hello 3'"

# Every byte but white space, so every byte can stand in a word.
ALL_BYTES = bytes(b for b in range(256) if b not in b" \t\n\v\f\r")
ALL_BYTES_ROT13 = ALL_BYTES.translate(bytes.maketrans(
    b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
    b"NOPQRSTUVWXYZABCDEFGHIJKLMnopqrstuvwxyzabcdefghijklm"))

CASES = [
    # The shift itself.
    Case("one step", b"abc 1", b"bcd"),
    Case("greeting typed with a line end", b"Hello 3\n", b"Khoor", ways=DEFAULT + ("tty",)),
    Case("punctuation is part of the word", b"Hello,World! 3", b"Khoor,Zruog!"),
    Case("wraps at the end of each case", b"Zebra 1", b"Afcsb"),
    Case("digits pass", b"a1b2 2", b"c1d2"),
    Case("neighbours of the letters pass", b"@[`{AZaz 1", b"@[`{BAba"),
    Case("shift 0 keeps the word", b"Hello 0", b"Hello"),
    Case("shift 26 keeps the word", b"Hello 26", b"Hello"),
    Case("shift 27 is shift 1", b"abc 27", b"bcd"),
    Case("largest shift of the plain range", b"zZ 2147483622", b"xX"),
    Case("rot13 over every byte", ALL_BYTES + b" 13", ALL_BYTES_ROT13),
    Case("NUL, 0x1A and high bytes pass", b"\x00a\x1a\x80Z\xff\x00 1", b"\x00b\x1a\x80A\xff\x00"),
    # Negative and huge shifts.
    Case("negative shift moves back", b"abc -1", b"zab"),
    Case("negative shift decrypts", b"Khoor,Zruog! -3", b"Hello,World!"),
    Case("minus 26 keeps the word", b"aZ -26", b"aZ"),
    Case("minus 27 is minus 1", b"aZ -27", b"zY"),
    Case("minus 7 stays in the alphabet", b"a -7", b"t"),
    Case("minus zero", b"abc -0", b"abc"),
    Case("largest int", b"abc 2147483647", b"xyz"),
    Case("smallest int", b"abc -2147483648", b"cde"),
    Case("past int", b"abc 2147483648", b"yza"),
    Case("thirty-one digits", b"abc 1000000000000000000000000000001", b"pqr"),
    Case("thirty-one digits negative", b"abc -1000000000000000000000000000001", b"lmn"),
    Case("leading zeros", b"abc +0000000000000000000000000000000000001", b"bcd"),
    Case("ten thousand digits", b"abc " + b"9" * 10000, b"pqr"),  # 10**10000 - 1 = 15 mod 26
    # How the input is laid out.
    Case("white space before the word", b" \t\n\n  Hello 3", b"Khoor"),
    Case("shift on the next line", b"Hello\n3\n", b"Khoor", ways=DEFAULT + ("tty",)),
    Case("every kind of white space", b"\r\n\v\f\tHello\r\n\v\f\t3\r\n", b"Khoor"),
    Case("plus sign", b"abc +1", b"bcd"),
    Case("text after the shift is ignored", b"abc 1 xyz", b"bcd"),
    Case("digits end at a non-digit", b"abc 1x", b"bcd"),
    Case("hex is not read", b"abc 0x1A", b"abc"),
    Case("word of 99 bytes", b"y" * 99 + b" 1", b"z" * 99),
    Case("word of 100 bytes", b"y" * 100 + b" 1", b"z" * 100),
    Case("word of 1 MiB", b"Zz9." * (MiB // 4) + b" 1\n", b"Aa9." * (MiB // 4)),
    Case("word of 256 MiB", b"Zz9." * (64 * MiB) + b" -23\n", b"Cc9." * (64 * MiB)),
    Case("shift after a long gap", b"abc" + b" " * MiB + b"1", b"bcd"),
    Case("a file is left just past the shift", b"abc 1 rest\n", b"bcd rest\n", ways=("then-cat",)),
    # Input that stays open: the answer comes as soon as the digits end.
    Case("input stays open", b"Hello 3\n", b"Khoor", ways=("open",)),
    Case("endless text after the shift", b"abc 1 ", b"bcd", ways=("endless",)),
    # Input that is not a word and a number.
    error("empty input", b"", NO_WORD),
    error("only white space", b" \n\t\r\n", NO_WORD),
    error("no number after the word", b"abc", NO_SHIFT),
    error("only white space after the word", b"abc \n\n", NO_SHIFT),
    error("a word where the number should be", b"abc xyz", BAD_SHIFT),
    error("a sign alone", b"abc -", BAD_SHIFT),
    error("a blank after the sign", b"abc + 1", BAD_SHIFT),
    error("two signs", b"abc +-1", BAD_SHIFT),
    error("a line end after the sign", b"abc -\n1", BAD_SHIFT),
    # A word larger than memory: a pipe must keep it whole, and cannot; a
    # file is read twice and needs no room for it.
    error("word larger than memory, piped", b"Zz" * (48 * MiB) + b" 1",
          b"out of memory: the word is too long to hold", ways=("lowmem-pipe",)),
    Case("word larger than memory, from a file", b"Zz" * (48 * MiB) + b" 1", b"Aa" * (48 * MiB),
         ways=("lowmem-file",)),
    # Streams that fail.
    error("output to a full disk", b"Hello 3\n",
          b"cannot write standard output: No space left on device", ways=("full",)),
    error("output closed", b"Hello 3\n",
          b"cannot write standard output: Bad file descriptor", ways=("no-out",)),
    error("input closed", b"",
          b"cannot read standard input: Bad file descriptor", ways=("no-in",)),
    error("input is a directory", b"",
          b"cannot read standard input: Is a directory", ways=("dir",)),
    error("input fails to read", b"",
          b"cannot read standard input: Input/output error", ways=("eio",)),
]
