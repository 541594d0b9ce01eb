"""What caesar does with real bytes on standard input and real files: one
table, run against every build (native, sanitizers, Windows) by run.py.

A case gives the command-line arguments, the bytes on standard input, and
the files to make in the folder the program runs in (a name mapped to None
is a folder). Each case is fed from a regular file and through a pipe
unless its `ways` say otherwise. Other ways put the program in a harder
spot:
  offset   from a file whose first bytes were read already: the program
           must start where the offset stands
  then-cat from a file that cat reads on from where the program stopped
  tty      typed at a terminal that stays open: the program ends by itself
  tty-eof  typed at a terminal: the output must come before Ctrl+D, which
           then ends the run
  open     a pipe that stays open after the input: the program ends by itself
  lines    a pipe that stays open: the output must come before it closes
  endless  a pipe that never ends after the input
  head     a pipe that never ends, whose reader takes the expected output
           and goes away: the program must end, killed by SIGPIPE like
           any filter (Windows has no such signal: there it says that the
           pipe broke and exits with 1, which counts the same)
  head-nosig  the same with SIGPIPE ignored
  full     standard output is /dev/full
  fsize    standard output is a file that may not grow past FSIZE bytes
           (ulimit -f, SIGXFSZ ignored): writes come up short, then fail
  no-out   standard output is closed
  no-in    standard input is closed
  dir      standard input is a directory
  eio      reading standard input fails with an I/O error
  tty-both standard input and standard error on one terminal, as a person
           runs the program; what it writes to the terminal is its stderr
  nofile   from a file, with at most OPEN_FILES files open at once
  eintr-read, eintr-write
           from a file, the first read of standard input or the first
           write of standard output interrupted (EINTR), with strace
  stopped  from a file into a pipe that is not read until a write blocks;
           then a little is read and the program stopped and continued,
           so that the blocked write returns short
  lowmem-file, lowmem-pipe
           from a file or a pipe, in 64 MiB of address space (ulimit -v),
           or in the case's memory
Only a native build without sanitizers runs the lowmem ways (run.py
--memory-limit). A Windows run skips the ways in UNIX_WAYS and the cases
marked unix, which a Windows program cannot be handed as they are or which
Windows words differently, and says so.
"""

from dataclasses import dataclass, field

MiB = 1 << 20
DEFAULT = ("file", "pipe")
UNIX_WAYS = {"tty", "tty-eof", "tty-both", "no-in", "dir", "eio", "fsize", "head-nosig", "nofile", "eintr-read",
             "eintr-write", "stopped"}
FSIZE = 4096
OPEN_FILES = 32


@dataclass(frozen=True)
class Case:
    name: str
    stdin: bytes
    stdout: bytes = b""
    status: int = 0
    stderr: bytes = b""
    ways: tuple = DEFAULT
    args: tuple = ()
    files: dict = field(default_factory=dict)
    unix: bool = False
    prefix: bool = False  # stdout need only start with the expected bytes
    lines: int = None  # and then hold exactly this many lines
    memory: int = None  # the lowmem ways' address space, if not 64 MiB
    json: bool = False  # each line of stdout must be a whole result of --json


def error(name, stdin, message, ways=DEFAULT, args=()):
    return Case(name, stdin, b"", 1, b"caesar: " + message + b"\n", ways, args)


def usage(name, args, message, unix=False):
    """A command line that is wrong: standard input is never read."""
    return Case(name, b"abc\n", b"", 2, b"caesar: " + message + b"\nTry 'caesar --help' for more information.\n",
                DEFAULT + ("open", "tty"), args, unix=unix)


def rot(text, n):
    """The plain rotation of every letter of text by n places."""
    n %= 26
    lower, upper = b"abcdefghijklmnopqrstuvwxyz", b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    return text.translate(bytes.maketrans(lower + upper, lower[n:] + lower[:n] + upper[n:] + upper[:n]))


def turn(text, shift, *alphabets):
    """text (UTF-8) with each character of an alphabet moved shift places within it."""
    table = {}
    for a in alphabets:
        for i, c in enumerate(a):
            table[ord(c)] = a[(i + shift) % len(a)]
    return text.translate(table).encode()


GRAPH = "".join(chr(c) for c in range(0x21, 0x7F))
RU_LOWER = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
RU_UPPER = RU_LOWER.upper()
RU_TEXT = "Съешь же ещё этих мягких французских булок, да выпей чаю! Ёлка 2024.\n"
RU_ARGS = ("-a", RU_LOWER, "-a", RU_UPPER)
UK_LOWER = "абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"
UK_TEXT = "Ґанок, їжак і Євген: щастя! Ёж.\n"  # ё is no Ukrainian letter
EL_LOWER = "αβγδεζηθικλμνξοπρστυφχψω"
EL_TEXT = "Γειά σου, κόσμε! ΑΛΦΑ ΩΜΕΓΑ.\n"  # ς and accented letters are no letters of the 24
# Texts for the guess in each script's language.
RU_GUESS = "Откройте Обзор и начните вводить: Настройки. Нажмите на кнопку, чтобы изменить параметры.\n"
UK_GUESS = "Відкрийте огляд і почніть вводити: Параметри. Натисніть кнопку, щоб змінити налаштування.\n"
EL_GUESS = "Ανοίξτε την επισκόπηση και αρχίστε να πληκτρολογείτε: Ρυθμίσεις. Πατήστε το κουμπί.\n"
RU32_GUESS = "Ещё один текст: всё, что ё оставляет, остаётся как было.\n"
FRENCH = "Le chat dort sur la table de la cuisine, près de la fenêtre.\n".encode()
GERMAN = "Der Hund schläft unter dem großen Tisch in der Küche.\n".encode()
ROT47_PLAIN = "The stores are closed today, said the man at the door.\n"
STORES = b"The stores are closed today.\n"


NO_WORD = b"no word: expected a word and a whole number, as in 'Hello 3'"
NO_SHIFT = b"no shift: expected a whole number after the word, as in 'Hello 3'"
BAD_SHIFT = b"bad shift: expected a whole number after the word, as in 'Hello 3'"
PHRASE = BAD_SHIFT + b"; for a phrase or a text, give the shift as an argument: caesar 3"
HINT = b"caesar: waiting for a word and a shift, as in 'Hello 3' ('caesar --help' shows the rest)\n"
VERSION = b"caesar 1.9.0\n"
HELP_START = b"usage: caesar [-d] [-a SET]... [--digits] SHIFT [FILE...]\n"

# Every byte but white space, so every byte can stand in a word.
ALL_BYTES = bytes(b for b in range(256) if b not in b" \t\n\v\f\r")
ALL_BYTES_ROT13 = rot(ALL_BYTES, 13)

TEXT = b"Hello, World!\r\n\tThe quick brown fox\x00jumps over the lazy dog.\n\xe2\x82\xac 42 Zz\n"
UNICODE_NAME = "\u0444\u0430\u0439\u043b-\u65e5\u672c-donn\u00e9es.txt"  # файл-日本-données.txt
CANNOT_WRITE = b"cannot write standard output: "
LONG_TEXT = b"It was the best of times, it was the worst of times; it was the age of wisdom.\n" * 3000
NUMBERED = b"".join(b"line %d\n" % n for n in range(1, 100001))  # 1.1 MB
BAD_SHIFT_ARG = b"': expected a whole number, such as 3 or -3"
# 4,096 printable characters (the letters, and what ROT47 turns): the
# bytes that decide a guess.
def printable_first(text, n):
    """The start of text up to and with its n-th printable character."""
    seen = 0
    for i, b in enumerate(text):
        seen += 0x21 <= b <= 0x7E
        if seen == n:
            return text[:i + 1]
    raise ValueError("too few characters")


SAMPLE_TEXT = printable_first(b"Nothing was the same since the storm, said the old keeper.\n" * 2000, 4096)
# 1,050 letters with no space in them.
LONG_WORD = (b"itwasthebestoftimesitwastheworstoftimesitwastheageofwisdom" * 20)[:1050]
# 240 KB of English prose, past the guess's sample.
ROT47_LONG = "The stores are closed today, said the man at the door. " * 4400
# Sentences of the letters with a word of another script.
MIXED_RU = "My friend Дмитрий is coming to visit us next week.\n".encode()
MIXED_EL = "We met Σωκράτης at the old harbour last night.\n".encode()
MIXED_EMOJI = "La fête était superbe 🎉 et nos 👨‍💻 sont restés jusqu'à minuit ❤️\n".encode()
# Random letters, which read in no language, and what --guess says of them.
NOISE = b"qfqzjrnxtpwnhfdqzbtrwuyxvmqapfnjvi\n"
LANGUAGES = b"en fr de es it pt nl pl cs sk sv da nb fi hu ro tr hr sl ca id ru uk el bg sr"
KNOWN = b"it may be in a language that the guess does not know (it knows " + LANGUAGES + b")"
NO_READING = (b"caesar: no reading: the text reads in no language under any shift (no language 100.00%); "
              b"written as it is; " + KNOWN + b"\n")
# The letters as the person's own alphabets: the guess tries them alone.
LETTERS = ("-a", "a-z", "-a", "A-Z")
PREVIEW = (b"\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\t\\n\\x0b\\x0c\\r\\x0e\\x0f"
           b"\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b\\x1c\\x1d\\x1e\\x1f\\x7f"
           b"012345678901234567890123456")

CASES = [
    # The shift itself.
    Case("one step", b"abc 1", b"bcd"),
    Case("greeting typed with a line end", b"Hello 3\n", b"Khoor",
         ways=DEFAULT + ("tty", "offset", "eintr-read", "eintr-write")),
    # At a terminal, a line says what the program waits for; elsewhere
    # (every other way) nothing does.
    Case("a person at a terminal is told what to type", b"Hello 3\n", b"Khoor", stderr=HINT, ways=("tty-both",)),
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
    Case("text after the shift is ignored", b"abc 1 xyz", b"bcd", ways=DEFAULT + ("offset",)),
    Case("digits end at a non-digit", b"abc 1x", b"bcd"),
    Case("hex is not read", b"abc 0x1A", b"abc"),
    Case("word of 99 bytes", b"y" * 99 + b" 1", b"z" * 99),
    Case("word of 100 bytes", b"y" * 100 + b" 1", b"z" * 100),
    Case("word of 1 MiB", b"Zz9." * (MiB // 4) + b" 1\n", b"Aa9." * (MiB // 4)),
    Case("word of 9 MiB, not a whole number of blocks", b"Zz9." * (9 * MiB // 4) + b" 1", b"Aa9." * (9 * MiB // 4)),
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
    error("a word where the number should be", b"abc xyz", PHRASE),
    error("a phrase", b"Hello World 3", PHRASE),
    error("a sign alone", b"abc -", BAD_SHIFT),
    error("a blank after the sign", b"abc + 1", BAD_SHIFT),
    error("two signs", b"abc +-1", BAD_SHIFT),
    error("a line end after the sign", b"abc -\n1", BAD_SHIFT),
    # A word larger than memory: a pipe must keep it whole, and cannot; a
    # file is read twice and needs no room for it.
    error("word larger than memory, piped", b"Zz" * (48 * MiB) + b" 1",
          b"out of memory: the word is too long to hold", ways=("lowmem-pipe",)),
    # The memory kept for a piped word grows with it, from a small start;
    # where a doubled block does not fit, a smaller one may.
    Case("a short word piped in 12 MiB", b"abc 1", b"bcd", ways=("lowmem-pipe",), memory=12 * MiB),
    Case("a word of 18 MiB piped in 33 MiB", b"Zz" * (9 * MiB) + b" 1", b"Aa" * (9 * MiB), ways=("lowmem-pipe",),
         memory=33 * MiB),
    Case("word larger than memory, from a file", b"Zz" * (48 * MiB) + b" 1", b"Aa" * (48 * MiB),
         ways=("lowmem-file",)),
    # Streams that fail.
    error("output to a full disk", b"Hello 3\n",
          b"cannot write standard output: No space left on device", ways=("full",)),
    error("output closed", b"Hello 3\n",
          b"cannot write standard output: Bad file descriptor", ways=("no-out",)),
    Case("output cut short by a size limit", b"a" * 10000 + b" 1", b"b" * FSIZE, 1,
         b"caesar: " + CANNOT_WRITE + b"File too large\n", ways=("fsize",)),
    error("input closed", b"",
          b"cannot read standard input: Bad file descriptor", ways=("no-in",)),
    error("input is a directory", b"",
          b"cannot read standard input: Is a directory", ways=("dir",)),
    error("input fails to read", b"",
          b"cannot read standard input: Input/output error", ways=("eio",)),

    # Whole texts, with the shift on the command line.
    Case("a text from standard input", TEXT, rot(TEXT, 3), args=("3",), ways=DEFAULT + ("offset",)),
    Case("every byte of a text", bytes(range(256)) * 3, rot(bytes(range(256)) * 3, 13), args=("13",)),
    Case("decrypt by 0: 30 letters stay", b"abcdefghijklmnopqrstuvwxyzABCD", b"abcdefghijklmnopqrstuvwxyzABCD",
         args=("-d", "0")),
    Case("an empty text", b"", b"", args=("5",)),
    Case("a text of 8 MiB", b"Hello, World!\n" * (600 * 1024), b"Khoor, Zruog!\n" * (600 * 1024), args=("3",)),
    Case("plus sign", b"abc", b"bcd", args=("+1",)),
    Case("a negative shift is no option", b"abc", b"zab", args=("-1",)),
    Case("-d decrypts", rot(TEXT, 3), TEXT, args=("-d", "3")),
    Case("--decrypt decrypts", rot(TEXT, 3), TEXT, args=("--decrypt", "3")),
    Case("-d with a negative shift", b"abc", b"bcd", args=("-d", "-1")),
    Case("-- ends the options", b"abc", b"zab", args=("--", "-1")),
    Case("a shift of 31 digits", b"abc", b"pqr", args=("1000000000000000000000000000001",)),
    Case("the smallest int", b"abc", b"cde", args=("-2147483648",)),
    Case("files in order", b"", b"bcd\nyza", args=("1", "a", "b"), files={"a": b"abc\n", "b": b"xyz"}),
    Case("a text interrupted once", TEXT, rot(TEXT, 3), args=("3",), ways=("eintr-read", "eintr-write")),
    Case("more files than may be open at once", b"",
         b"".join(b"%d\nbcd\n" % i for i in range(40)), args=("1",) + tuple(f"f{i}" for i in range(40)),
         files={f"f{i}": b"%d\nabc\n" % i for i in range(40)}, ways=("nofile",)),
    # Options anywhere, as GNU tools take them; a sign and digits are a
    # shift or a file, never an option.
    Case("an option after the files", b"", b"abc\n", args=("3", "a", "-d"), files={"a": b"def\n"}),
    Case("an option between the files", b"", b"abc\nxyz", args=("3", "a", "--decrypt", "b"),
         files={"a": b"def\n", "b": b"abc"}),
    Case("-- then a file named -d", b"", b"def\n", args=("3", "--", "-d"), files={"-d": b"abc\n"}),
    Case("a negative shift after -d", b"abc", b"fgh", args=("-d", "-5")),
    Case("minus zero is a shift", b"abc", b"abc", args=("-0",)),
    Case("a file named -5 after the shift", b"", b"bcd", args=("1", "-5"), files={"-5": b"abc"}),
    Case("a file named -5 reached as ./-5", b"", b"bcd", args=("1", "./-5"), files={"-5": b"abc"}),
    Case("--version anywhere", b"", VERSION, args=("3", "a", "--version")),
    Case("-h", b"", HELP_START, args=("-h",), prefix=True),
    Case("--help after a shift and a file", b"", HELP_START, args=("3", "missing", "--help"), prefix=True),
    Case("a missing file with a long name is named whole", b"", b"", 1,
         b"caesar: cannot read '" + b"d/" * 300 + b"f': No such file or directory\n", args=("3", "d/" * 300 + "f")),
    Case("- is standard input", b"mid\n", b"bcd\nnje\nyza", args=("1", "a", "-", "b"),
         files={"a": b"abc\n", "b": b"xyz"}),
    Case("a missing file between two good ones", b"", b"bcd\nyza", 1,
         b"caesar: cannot read 'missing': No such file or directory\n", args=("1", "a", "missing", "b"),
         files={"a": b"abc\n", "b": b"xyz"}),
    Case("a folder between two files", b"", b"bcd\nyza", 1, b"caesar: cannot read 'sub': Is a directory\n",
         args=("1", "a", "sub", "b"), files={"a": b"abc\n", "sub": None, "b": b"xyz"}, unix=True),
    Case("a file that fails to read", b"", b"", 1,
         b"caesar: cannot read '/proc/self/mem': Input/output error\n", args=("1", "/proc/self/mem"), unix=True),
    Case("a file with a name in any script", b"", b"Khoor\n", args=("3", UNICODE_NAME),
         files={UNICODE_NAME: b"Hello\n"}),
    Case("a missing file with a name in any script", b"", b"", 1,
         b"caesar: cannot read '" + UNICODE_NAME.encode() + b"': No such file or directory\n",
         args=("3", UNICODE_NAME)),
    Case("each line as it is typed", b"Hello\nabc\n", b"Khoor\ndef\n", args=("3",), ways=("tty-eof", "lines")),
    Case("endless text, reader goes away", b"abc\n", b"bcd\n", -13, args=("1",), ways=("head",)),
    # The endless input goes on as x's, which read in no language.
    Case("a guess of an endless text, reader goes away", b"Wkh vwruhv duh forvhg wrgdb.\n",
         b"Wkh vwruhv duh forvhg wrgdb.\n", -13, NO_READING, args=("-g",), ways=("head",)),
    error("endless text, reader goes away, SIGPIPE ignored", b"abc\n", CANNOT_WRITE + b"Broken pipe",
          ways=("head-nosig",), args=("1",)),
    error("a text to a full disk", b"abc\n", CANNOT_WRITE + b"No space left on device", ways=("full",),
          args=("1",)),
    Case("files to a full disk: one report", b"", b"", 1, b"caesar: " + CANNOT_WRITE + b"No space left on device\n",
         ways=("full",), args=("1", "a", "b"), files={"a": b"abc\n", "b": b"xyz\n"}),
    error("a text with output closed", b"abc\n", CANNOT_WRITE + b"Bad file descriptor", ways=("no-out",),
          args=("1",)),
    Case("a text cut short by a size limit", b"a" * 10000, b"b" * FSIZE, 1,
         b"caesar: " + CANNOT_WRITE + b"File too large\n", args=("1",), ways=("fsize",)),
    Case("version", b"", VERSION, args=("--version",)),
    # Command lines that make no sense.
    usage("a word for a shift", ("x",), b"bad shift 'x" + BAD_SHIFT_ARG),
    usage("a number and more", ("3x",), b"bad shift '3x" + BAD_SHIFT_ARG),
    usage("an empty shift", ("",), b"bad shift '" + BAD_SHIFT_ARG),
    usage("a fraction", ("3.5",), b"bad shift '3.5" + BAD_SHIFT_ARG),
    usage("a sign alone", ("+",), b"bad shift '+" + BAD_SHIFT_ARG),
    usage("a minus alone", ("-",), b"bad shift '-" + BAD_SHIFT_ARG),
    usage("-d and no shift", ("-d",), b"missing shift: give a whole number, as in 'caesar 3'"),
    usage("an unknown option", ("-q", "3"), b"unknown option '-q'"),
    usage("an unknown long option", ("--shift=3",), b"unknown option '--shift=3'"),
    usage("an unknown option in a cluster", ("-dq", "3"), b"unknown option '-q'"),
    usage("a shift run into an option", ("-d3",),
          b"'-d3': give the shift as an argument of its own, as in 'caesar -d 3'"),
    usage("a shift run into -g: the hint is the known shift's", ("-g3", "a.txt"),
          b"'-g3': --guess finds the shift itself; to decrypt with a known shift, use 'caesar -d 3'"),
    usage("a negative shift run into an option", ("-d-3",),
          b"'-d-3': give the shift as an argument of its own, as in 'caesar -d -3'"),
    usage("an unknown option beyond ASCII: the character whole", ("-d\u00e9", "3"),
          "unknown option '-\u00e9'".encode()),
    # What the person typed comes back with what a terminal would act on
    # escaped, as the ranking's previews show it (alphabets that are no
    # UTF-8 are below). Windows cannot carry such bytes in a command line.
    usage("an option that is no UTF-8", (b"-d\xff",), b"unknown option '-\\xff'", unix=True),
    usage("a shift with a control character", ("3\x1b[2J",), b"bad shift '3\\x1b[2J" + BAD_SHIFT_ARG),
    usage("a language with a reordering mark and a tab", ("-g", "-l", "fr,\u202ede\t"),
          b"unknown language '\\u202ede\\t': the languages are " + LANGUAGES),
    # Alphabets beyond a-z: digits, ROT47, other scripts.
    Case("ROT47", b"Hello, World!", b"w6==@[ (@C=5P", args=("-a", "[:graph:]", "47")),
    Case("ROT47 is its own inverse", b"w6==@[ (@C=5P", b"Hello, World!", args=("--alphabet=[:graph:]", "47")),
    Case("digits with the letters", b"a1z9 Zz\n", b"d4c2 Cc\n", args=("--digits", "3")),
    Case("digits undone", b"d4c2\n", b"a1z9\n", args=("3", "--digits", "-d")),
    Case("a Russian text", RU_TEXT.encode(), turn(RU_TEXT, 3, RU_LOWER, RU_UPPER), args=RU_ARGS + ("3",)),
    Case("a Russian text undone", turn(RU_TEXT, 3, RU_LOWER, RU_UPPER), RU_TEXT.encode(),
         args=("-d",) + RU_ARGS + ("3",)),
    Case("a Russian text with characters split across reads", b"x" + RU_TEXT.encode() * 5000,
         b"x" + turn(RU_TEXT, 40, RU_LOWER, RU_UPPER) * 5000, args=RU_ARGS + ("40",)),
    # Leads C3, C5 and C7: five lead bytes wide, too wide for the window of four.
    Case("a SET of two-byte letters whose leads are four apart, on 36 bytes", "\u00c0\u017f\u01c0".encode() * 6,
         "\u017f\u01c0\u00c0".encode() * 6, args=("-a", "\u00c0\u017f\u01c0", "1")),
    # Scripts named: each name is the small letters and the capitals.
    Case("a Russian text by the script's name", RU_TEXT.encode(), turn(RU_TEXT, 3, RU_LOWER, RU_UPPER),
         args=("-a", "[:ru:]", "3")),
    Case("a Russian text undone by the script's name", turn(RU_TEXT, 3, RU_LOWER, RU_UPPER), RU_TEXT.encode(),
         args=("-d", "--alphabet=[:ru:]", "3")),
    Case("Russian without ё: ё passes", RU_TEXT.encode(),
         turn(RU_TEXT, 5, RU_LOWER.replace("ё", ""), RU_UPPER.replace("Ё", "")), args=("-a", "[:ru32:]", "5")),
    Case("a Ukrainian text by the script's name", UK_TEXT.encode(), turn(UK_TEXT, 7, UK_LOWER, UK_LOWER.upper()),
         args=("-a", "[:uk:]", "7")),
    Case("a Greek text by the script's name", EL_TEXT.encode(), turn(EL_TEXT, 13, EL_LOWER, EL_LOWER.upper()),
         args=("-a", "[:el:]", "13")),
    # On a console (Windows writes to it in UTF-16), any script shows as it is.
    Case("a Russian and Greek text on a console", "Съешь же ещё этих булок, αβγ!\n".encode(),
         "Фэзыя йз зьи ахлш дцосн, αβγ!\n".encode(), args=("-a", "[:ru:]", "3"), ways=("console",)),
    Case("an error naming a Russian file on a console", b"abc\n", b"def\n", 1,
         "caesar: cannot read 'нет.txt': No such file or directory\n".encode(), args=("3", "-", "нет.txt"),
         ways=("console",)),
    Case("two scripts at once; final ς is none of the 24", "Мир, κόσμος".encode(), "Нйс, λότνπς".encode(),
         args=("-a", "[:ru:]", "-a", "[:el:]", "1")),
    usage("a script's name among other characters", ("-a", "0-9[:el:]", "3"),
          b"bad alphabet '0-9[:el:]': '[:el:]' names a script's small and capital letters: give it alone, "
          b"as -a '[:el:]'"),
    usage("a script and its own letters again", ("-a", "[:ru:]", "-a", "а-я", "3"),
          b"bad alphabets: '\xd0\xb0' is in two alphabets: a character may turn in one only"),
    Case("bytes that are no UTF-8 pass", b"\xd0\xff\xd1 \xd0\xb0\xd0", b"\xd0\xff\xd1 \xd0\xb1\xd0",
         args=RU_ARGS + ("1",)),
    Case("guess ROT47", turn(ROT47_PLAIN, 47, GRAPH), ROT47_PLAIN.encode(), args=("-g", "-a", "[:graph:]")),
    Case("rank ROT47: a line per shift", turn(ROT47_PLAIN, 47, GRAPH),
         b"47  100.00%  en  The stores are closed today, said the man at the door.\\n\n", args=("-g", "--rank", "-a",
                                                                                         "[:graph:]"),
         prefix=True, lines=94),
    usage("an empty alphabet", ("-a", "", "3"), b"bad alphabet '': empty: an alphabet needs two characters at least"),
    usage("a backwards range", ("-a", "z-a", "3"),
          b"bad alphabet 'z-a': backwards range 'z-a': write the first character first"),
    usage("an unknown class", ("-a", "[:alpha:]", "3"), b"bad alphabet '[:alpha:]': unknown class '[:alpha:]': "
          b"the classes are [:lower:], [:upper:], [:digit:] and [:graph:], and the scripts [:ru:], [:ru32:], [:uk:], "
          b"[:el:], [:bg:] and [:sr:]"),
    usage("an alphabet of one character", ("-a", "x", "3"),
          b"bad alphabet 'x': one character: an alphabet needs two at least"),
    usage("a character in two alphabets", ("-a", "a-m", "-a", "k-z", "3"),
          b"bad alphabets: 'k' is in two alphabets: a character may turn in one only"),
    usage("digits twice", ("-a", "0-9", "--digits", "3"),
          b"bad alphabets: '0' is in two alphabets: a character may turn in one only"),
    Case("an alphabet that is no UTF-8", b"abc\n", b"", 2, b"caesar: bad alphabet '\\xff\\xfe': not valid UTF-8\n"
         b"Try 'caesar --help' for more information.\n", args=("-a", b"\xff\xfe", "3"), unix=True),
    usage("-a without a SET", ("-a",), b"-a needs a SET, as in 'caesar -a 0-9 3'"),
    # Finding the shift without the key.
    Case("guess a line", rot(b"Attack at dawn!\n", 3), b"Attack at dawn!\n", args=("--guess",),
         ways=DEFAULT + ("offset",)),
    Case("guess one word", rot(b"Hello", 11), b"Hello", args=("-g",)),
    Case("guess with digits, punctuation and mixed case", rot(b"Meet ME at 10:30, Room 221B!\r\n", 20),
         b"Meet ME at 10:30, Room 221B!\r\n", args=("-g",)),
    Case("guess from files", b"", b"Call me Ishmael.\nSome years ago\n", args=("-g", "a", "b"),
         files={"a": rot(b"Call me Ishmael.\n", 5), "b": rot(b"Some years ago\n", 5)}),
    Case("guess a text longer than the sample", rot(LONG_TEXT, 9), LONG_TEXT, args=("-g",)),
    Case("guess keeps a text with no letters", b"1234 !?\n\x00\xff", b"1234 !?\n\x00\xff", args=("-g",)),
    Case("guess an empty text", b"", b"", args=("-g",)),
    Case("rank a text with no letters", b"1\t2\r\n\x01\\\xff",
         b"".join(b"%2d    3.81%%  en  1\\t2\\r\\n\\x01\\\\\\xff\n" % n for n in range(26)), args=("-g", "--rank") + LETTERS),
    Case("rank escapes every control byte and DEL, and shows 60 bytes", bytes(range(32)) + b"\x7f" + b"0123456789" * 9,
         b"".join(b"%2d    3.81%%  en  " % n + PREVIEW + b"\n" for n in range(26)), args=("-g", "--rank") + LETTERS),
    # When unsure, the best guess still comes out, with a line on stderr.
    Case("a short write is followed by the rest, once", NUMBERED, rot(NUMBERED, 3), args=("3",), ways=("stopped",)),
    Case("a short write while guessing", rot(LONG_TEXT + NUMBERED, 5), LONG_TEXT + NUMBERED, args=("-g",),
         ways=("stopped",)),
    Case("guess an ambiguous word: the output, and a warning", b"DAWN\n", b"HEAR\n",
         stderr=b"caesar: uncertain guess: shift 22 (75.03%, en) or 0 (10.91%, en), no language 0.22%; "
                b"'caesar --guess --rank' shows every shift\n", args=("-g",)),
    # Partly shifted: each part decrypted with its own shift, and said so.
    Case("guess a spoiler inside a plain sentence", b"The butler did it: Gur ohgyre qvq vg.\n",
         b"The butler did it: The butler did it.\n",
         stderr=b"caesar: decrypted in 2 parts (100.00%, en): bytes 0-18 as written, 19 to the end with shift 13\n",
         args=("-g",)),
    Case("guess a flag whose wrapper is as written", b"picoCTF{jxu_gkysa_rhemd_ven}",
         b"picoCTF{the_quick_brown_fox}",
         stderr=b"caesar: decrypted in 2 parts (100.00%, en): bytes 0-7 as written, 8 to the end with shift 16\n",
         args=("-g",)),
    Case("guess a flag whose inside runs its words together and ends in random letters",
         b"picoCTF{dspttjohuifsvcjdpoabrkttds}", b"picoCTF{crossingtherubiconzaqjsscr}",
         stderr=b"caesar: decrypted in 2 parts (99.77%, en): bytes 0-7 as written, 8 to the end with shift 1\n",
         args=("-g",)),
    Case("guess a hint after a label as written", b"Hint: ybbx haqre gur oevqtr\n", b"Hint: look under the bridge\n",
         stderr=b"caesar: decrypted in 2 parts (99.70%, en): bytes 0-5 as written, 6 to the end with shift 13\n",
         args=("-g",)),
    Case("guess short words run together", b"PHHWXVDWGDZQ\n", b"MEETUSATDAWN\n", args=("-g",)),
    Case("guess a text in parts after bytes that pass at once: bytes of the input",
         b"\n\n    Spoiler - Gur ohgyre qvq vg.\n", b"\n\n    Spoiler - The butler did it.\n",
         stderr=b"caesar: decrypted in 2 parts (100.00%, en): bytes 0-15 as written, 16 to the end with shift 13\n",
         args=("-g",)),
    Case("guess a text in parts: the JSON names them", b"The butler did it: Gur ohgyre qvq vg.\n",
         b'{"file":"-","text":"The butler did it: The butler did it.\\n","replaced_bytes":0,"verdict":"sure",'
         b'"shift":0,"alphabet":["a-z","A-Z"],"language":"en","chance":1.0000,"no_language":0.0000,'
         b'"parts":[{"from":0,"shift":0},{"from":19,"shift":13}]}\n', args=("-g", "--json")),
    Case("the ranking shows the reading in parts in its place", b"HTB{tk_ymj}",
         b" P   98.97%  en  HTB{of_the}  (shift 0 from byte 0, 5 from byte 4)\n 5    1.03%  en  COW{of_the}\n",
         args=("-g", "--rank"), prefix=True),
    # The command line, where a fault could slip by.
    Case("a shift of -9 is a shift, never an option", b"abc", b"rst", args=("-9",)),
    usage("--alphabet without a SET", ("--alphabet",), b"--alphabet needs a SET, as in 'caesar --alphabet=0-9 3'"),
    usage("--language without a LIST", ("-g", "--language"),
          b"--language needs a LIST, as in 'caesar -g --language=fr,de'"),
    usage("an empty language code after a comma", ("-g", "-l", "fr,"),
          b"unknown language '': the languages are " + LANGUAGES),
    usage("an empty language list", ("-g", "-l", ""), b"unknown language '': the languages are " + LANGUAGES),
    Case("language codes in any case", rot(FRENCH, 7), b" 7  100.00%  fr  ", args=("-g", "--rank", "-l", "EN,Fr"),
         prefix=True, lines=26),
    Case("a language listed again weighs once", rot(FRENCH, 7), b" 7  100.00%  fr  ",
         args=("-g", "--rank", "-l", "en,en,en,en,en,en,en,fr"), prefix=True, lines=26),
    Case("--help ends the reading of the command line", b"", b"usage: caesar ", args=("--help", "--nope"),
         prefix=True),
    # Alphabets, at their edges.
    Case("an overlong three-byte character is no UTF-8", b"abc\n", b"", 2,
         b"caesar: bad alphabet '\\xe0\\x80\\x80b': not valid UTF-8\nTry 'caesar --help' for more information.\n",
         args=("-a", b"\xe0\x80\x80b", "1"), unix=True),
    Case("U+07FF and U+0800, two bytes and three", "\u07ff\u0800".encode(), "\u0800\u07ff".encode(),
         args=("-a", "\u07ff\u0800", "1")),
    Case("an escaped - at the end of a SET", b"ab-", b"b-a", args=("-a", "ab\\-", "1")),
    Case("a class after characters", b"ab1", b"b02", args=("-a", "ab[:digit:]", "1")),
    Case("a range of one character", b"ab", b"ba", args=("-a", "a-ab", "1")),
    Case("a SET out of order is no run", b"abcd", b"cdba", args=("-a", "acbd", "1")),
    Case("a SET that is no run beside one that is", b"0aei", b"1eio", args=("-a", "aeiou", "-a", "0-9", "1")),
    # The guess, where a fault could slip by.
    Case("guess a word between 80% and 90%: a warning", rot(b"drown\n", 3), b"drown\n",
         stderr=b"caesar: uncertain guess: shift 3 (89.67%, en) or 13 (10.19%, en), no language 0.10%; "
                b"'caesar --guess --rank' shows every shift\n", args=("-g",)),
    Case("guess a German word with a letter beyond ASCII, sure of it", rot("sch\u00f6n".encode(), 5),
         "sch\u00f6n".encode(), args=("-g",)),
    Case("rank 1,050 letters with no space: English", rot(LONG_WORD, 4), b" 4  100.00%  en  " + LONG_WORD[:60] + b"\n",
         args=("-g", "--rank"), prefix=True, lines=26),
    # An empty text has no letters: no shift is in question, none is ranked.
    Case("rank the digits of nothing: no line", b"", b"", args=("-g", "--rank", "-a", "0-9")),
    Case("rank an empty text: no line", b"", b"", args=("-g", "--rank")),
    Case("of languages alike, the first named", b"123", b" 0    3.76%  fr  123\n",
         args=("-g", "--rank", "-l", "fr,de", "-a", "0-9"), prefix=True),
    Case("rank two letters over and over: no shift claimed", b"qz" * 40, b" 0    0.00%  ",
         args=("-g", "--rank", "-a", "qz"), prefix=True, lines=2),
    Case("rank one file: no header", b"", b" 3  100.00%  en  Hello World\n", args=("-g", "--rank", "one"),
         files={"one": rot(b"Hello World", 3)}, prefix=True, lines=26),
    Case("rank a French text as English alone", rot(FRENCH, 7), b" 7  100.00%  en  ", args=("-g", "--rank", "-l", "en"),
         prefix=True, lines=26),
    Case("rank the printable characters' shift 3: undone, not done again", turn(ROT47_PLAIN, 3, GRAPH),
         b" 3  100.00%  en  The stores are closed today, said the man at the door.\\n\n",
         args=("-g", "--rank", "-a", "[:graph:]"), prefix=True, lines=94),
    Case("rank a short text under the printable characters' shift 12: its prior", turn("Hi, you!", 12, GRAPH),
         b"12   76.14%  en  [:graph:]  Hi, you!\n", args=("-g", "--rank"), prefix=True, lines=94),
    Case("guess ROT47 of a text longer than the sample", turn(ROT47_LONG, 47, GRAPH), ROT47_LONG.encode(),
         args=("-g",)),
    # The guess answers as soon as it can, the input still open.
    Case("guess answers once its sample is read", rot(SAMPLE_TEXT, 7), SAMPLE_TEXT, args=("-g",), ways=("lines",)),
    Case("guess passes what no shift moves at once", b"1234\n", b"1234\n", args=("-g",) + LETTERS,
         ways=("lines",)),
    Case("guess decides within a MiB of the first letter", rot(b"Hello", 3) + b"\n" * (2 * MiB),
         b"Hello" + b"\n" * (2 * MiB), args=("-g",) + LETTERS, ways=("lines",)),
    # A run of digits is read once, however long: two MiB of them, after a
    # word, read in no language, decided before the input ends.
    Case("guess a word and two MiB of digits", rot(b"Hello ", 3) + b"1" * (2 * MiB), rot(b"Hello ", 3) + b"1" * (2 * MiB),
         3, NO_READING, args=("-g",) + LETTERS, ways=("lines",)),
    # Every alphabet that the guess knows, found by itself.
    Case("guess finds ROT47 by itself", turn(ROT47_PLAIN, 47, GRAPH), ROT47_PLAIN.encode(), args=("-g",)),
    Case("rank a ROT47 text: the alphabet on each line", turn(ROT47_PLAIN, 47, GRAPH),
         b"47  100.00%  en  [:graph:]  The stores are closed today, said the man at the door.\\n\n",
         args=("-g", "--rank"), prefix=True, lines=94),
    Case("guess another shift of the printable characters", turn(ROT47_PLAIN, 12, GRAPH), ROT47_PLAIN.encode(),
         args=("-g",)),
    Case("guess a flag in leetspeak", rot(b"flag{w3lc0m3_t0_th3_g4m3}\n", 10), b"flag{w3lc0m3_t0_th3_g4m3}\n",
         args=("-g",)),
    Case("guess leetspeak as it is: 1 stands for i", b"th1s 1s 4 t3st\n", b"th1s 1s 4 t3st\n", args=("-g",)),
    Case("guess leetspeak with a digit for a word's last letter", rot(b"th3 g4m3\n", 5), b"th3 g4m3\n", args=("-g",)),
    Case("a language given twice counts once", b"DAWN\n", b"HEAR\n",
         stderr=b"caesar: uncertain guess: shift 22 (78.90%, en) or 0 (11.53%, en), no language 0.13%; "
                b"'caesar --guess --rank' shows every shift\n", args=("-g", "-l", "en,en,fr")),
    # A flag's random or hex last part is part of its form, and a run of
    # words may end in random letters: the words are read, not called noise.
    Case("guess a flag with a random tail", rot(b"picoCTF{next_time_I'll_try_2_rounds_of_rot13_ZNMldSDw}\n", 13),
         b"picoCTF{next_time_I'll_try_2_rounds_of_rot13_ZNMldSDw}\n", args=("-g",)),
    Case("guess a flag of hex digits", rot(b"flag{3f9a0c1d7be24e58a6c1f0d2b9e7a4c5}\n", 7),
         b"flag{3f9a0c1d7be24e58a6c1f0d2b9e7a4c5}\n", args=("-g",)),
    Case("guess a ROT47 flag ending in hex", turn("CTF{read_the_source_0c6f1a9e3b7d2854}\n", 47, GRAPH),
         b"CTF{read_the_source_0c6f1a9e3b7d2854}\n", args=("-g",)),
    Case("guess a run of words with random letters after", b"payzgmuujurjigkygxiovnkxlcgihubb\n",
         b"justagoodoldcaesarcipherfwacbovv\n", args=("-g",)),
    # What reads in no language is written as it is, with status 3.
    Case("guess random letters: no reading", NOISE, NOISE, 3, NO_READING, args=("-g",)),
    Case("guess several files: 3 if a text had no reading", b"", NOISE + b"Hello\n", 3,
         b"caesar: 'a': " + NO_READING[len(b"caesar: "):], args=("-g", "a", "b"),
         files={"a": NOISE, "b": rot(b"Hello\n", 4)}),
    Case("guess several files: an unsure one named", b"", b"HEAR\nHello, World!\n",
         stderr=b"caesar: 'a': uncertain guess: shift 22 (75.03%, en) or 0 (10.91%, en), no language 0.22%; "
                b"'caesar --guess --rank' shows every shift\n",
         args=("-g", "a", "b"), files={"a": b"DAWN\n", "b": rot(b"Hello, World!\n", 3)}),
    Case("guess several files: 1 if an input failed, whatever else", b"", NOISE, 1,
         b"caesar: 'a': " + NO_READING[len(b"caesar: "):] + b"caesar: cannot read 'missing': No such file or directory\n",
         args=("-g", "a", "missing"), files={"a": NOISE}),
    Case("guess random letters among the languages given: those named", NOISE, NOISE, 3,
         NO_READING.replace(KNOWN, b"it may be in a language other than those weighed (en fr)"),
         args=("-g", "-l", "en,fr")),
    Case("rank random letters: status 0", NOISE, b"", args=("-g", "--rank"), prefix=True, lines=26),
    # A line of the ranking is safe to print: cut between characters, and
    # what a terminal would act on escaped.
    Case("rank escapes C1 controls, reordering marks and bytes that are no UTF-8, and cuts between characters",
         "\u009b\u202e".encode() + b"\xff" + b"1" * 50 + "\u20ac\u20ac".encode(),
         b"".join(b"%2d    3.81%%  en  \\u009b\\u202e\\xff" % n + b"1" * 50 + "\u20ac".encode() + b"\n"
                  for n in range(26)), args=("-g", "--rank") + LETTERS),
    # At a terminal the first Ctrl+D ends the text, as for any filter.
    Case("guess at a terminal ends at one Ctrl+D", rot(b"Hello\n", 3) + b"\x04", b"Hello\n", args=("-g",),
         ways=("tty",)),
    Case("guess in an alphabet at a terminal ends at one Ctrl+D", turn(ROT47_PLAIN, 47, GRAPH) + b"\x04",
         ROT47_PLAIN.encode(), args=("-g", "-a", "[:graph:]"), ways=("tty",)),
    # Seven languages, each named on its line of the ranking.
    Case("rank a French text: its language on each line", rot(FRENCH, 7),
         b" 7  100.00%  fr  " + FRENCH[:60].replace(b"\n", b"\\n") + b"\n", args=("-g", "--rank"), prefix=True,
         lines=26),
    Case("guess a German text with its letters outside ASCII", rot(GERMAN, 20), GERMAN, args=("-g",)),
    Case("guess French only", rot(FRENCH, 11), FRENCH, args=("-g", "-l", "fr")),
    Case("guess among French and German", rot(GERMAN, 3), GERMAN, args=("--guess", "--language=fr,de")),
    # The scripts' languages: their alphabets found by plain --guess, and named.
    Case("guess a Russian text by itself", turn(RU_GUESS, 5, RU_LOWER, RU_UPPER), RU_GUESS.encode(), args=("-g",)),
    Case("guess a Ukrainian text by itself", turn(UK_GUESS, 20, UK_LOWER, UK_LOWER.upper()), UK_GUESS.encode(),
         args=("-g",)),
    Case("guess a Greek text by itself", turn(EL_GUESS, 11, EL_LOWER, EL_LOWER.upper()), EL_GUESS.encode(),
         args=("-g",)),
    Case("guess Russian without ё: ё passes", turn(RU32_GUESS, 30, RU_LOWER.replace("ё", ""),
                                                   RU_UPPER.replace("Ё", "")), RU32_GUESS.encode(), args=("-g",)),
    Case("rank a Russian text: the language and the alphabet named, a line per shift",
         turn(RU_GUESS, 5, RU_LOWER, RU_UPPER),
         " 5  100.00%  ru  [:ru:]  Откройте Обзор и начните вводить\n".encode(), args=("-g", "--rank"),
         prefix=True, lines=33),
    Case("rank a Greek text", turn(EL_GUESS, 11, EL_LOWER, EL_LOWER.upper()),
         "11  100.00%  el  [:el:]  Ανοίξτε την επισκόπηση και αρχίσ\n".encode(), args=("-g", "--rank"),
         prefix=True, lines=24),
    Case("rank a Ukrainian text as Ukrainian alone", turn(UK_GUESS, 20, UK_LOWER, UK_LOWER.upper()),
         "20  100.00%  uk  [:uk:]  Відкрийте огляд і почніть вводит\n".encode(), args=("-g", "--rank", "-l", "uk"),
         prefix=True, lines=33),
    Case("guess with a script's small and capital letters as two SETs", turn(RU_GUESS, 9, RU_LOWER, RU_UPPER),
         RU_GUESS.encode(), args=("-g",) + RU_ARGS),
    Case("rank a script by its name: no alphabet shown", turn(RU_GUESS, 9, RU_LOWER, RU_UPPER),
         " 9  100.00%  ru  Откройте Обзор и начните вводить\n".encode(), args=("-g", "--rank", "-a", "[:ru:]"),
         prefix=True, lines=33),
    # A word of another script in a sentence of the letters is a name or a
    # quotation, which no shift of the letters moves, and stays as written.
    Case("guess an English sentence with a Russian name", rot(MIXED_RU, 5), MIXED_RU, args=("-g",)),
    Case("rank an English sentence with a Russian name: the letters' shift",
         rot(MIXED_RU, 5), b" 5  100.00%  en  " + MIXED_RU.replace(b"\n", b"\\n") + b"\n",
         args=("-g", "--rank"), prefix=True, lines=26),
    Case("guess an English sentence with a Greek name", rot(MIXED_EL, 11), MIXED_EL, args=("-g",)),
    Case("guess a French sentence with an emoji", rot(MIXED_EMOJI, 20), MIXED_EMOJI, args=("-g",)),
    Case("a Russian text as it is stays so", RU_GUESS.encode(), RU_GUESS.encode(), args=("-g",)),
    usage("an unknown language", ("-g", "-l", "fr,xx"),
          b"unknown language 'xx': the languages are " + LANGUAGES),
    usage("--language without --guess", ("-l", "fr", "3"), b"--language goes with --guess"),
    # Each FILE is a text of its own, with a shift of its own.
    Case("guess files with different shifts", b"", b"Call me Ishmael.\nSome years ago\n", args=("-g", "a", "b"),
         files={"a": rot(b"Call me Ishmael.\n", 5), "b": rot(b"Some years ago\n", 18)}),
    Case("rank several files, each under its name", b"\t\n", b"==> a <==\n"
         + b"".join(b"%2d    3.81%%  en  1\n" % n for n in range(26)) + b"\n==> standard input <==\n"
         + b"".join(b"%2d    3.81%%  en  \\t\\n\n" % n for n in range(26)), 1,
         b"caesar: cannot read 'missing': No such file or directory\n",
         args=("-g", "--rank", "a", "missing", "-") + LETTERS, files={"a": b"1"}),
    Case("rank a text longer than one read: 26 lines", rot(LONG_TEXT, 9),
         b" 9  100.00%  en  It was the best of times, it was the worst of times; it was ", args=("-g", "--rank"),
         prefix=True, lines=26),
    Case("guess a text of exactly the sample's characters", rot(SAMPLE_TEXT, 7), SAMPLE_TEXT, args=("-g",)),
    Case("guess a text of the sample's characters and one more", rot(SAMPLE_TEXT + b"a", 7), SAMPLE_TEXT + b"a",
         args=("-g",)),
    Case("guess a text whose first MiB holds no letter", b"{" * (MiB + 3) + rot(b"Attack at dawn!\n", 4),
         b"{" * (MiB + 3) + b"Attack at dawn!\n", args=("-g",) + LETTERS),
    Case("guess a text that starts with 3 MiB of braces", b"{" * (3 * MiB) + rot(b"flag{keep_it_secret}", 13),
         b"{" * (3 * MiB) + b"flag{keep_it_secret}", args=("-g",) + LETTERS),
    # What no shift moves before a text passes at once and takes none of
    # the bytes scored, however much of it: the text is judged as if it
    # came first. 131,071 spaces cut the next character at a read's end.
    *(Case(f"guess after {n:,} {name}", gap * n + rot(STORES, 3), gap * n + STORES, args=("-g",))
      for n in (65535, 70000, 131071) for gap, name in ((b" ", "spaces"), (b"\n", "line ends"))),
    Case("rank after 131,071 spaces: the chances of the text alone, its first letter cut by a read",
         b" " * 131071 + rot("\u00c9lev\u00e9".encode(), 7), b" 7   99.19%  fr  " + b" " * 60 + b"\n" + b"24    0.69%  fr",
         args=("-g", "--rank") + LETTERS, prefix=True),
    Case("guess a Russian text after 131,071 spaces: its first letter cut by a read",
         b" " * 131071 + turn(RU_GUESS, 5, RU_LOWER, RU_UPPER), b" " * 131071 + RU_GUESS.encode(), args=("-g",)),
    Case("guess a missing file between two good ones", b"", b"Hello\nWorld\n", 1,
         b"caesar: cannot read 'missing': No such file or directory\n", args=("-g", "a", "missing", "b"),
         files={"a": rot(b"Hello\n", 4), "b": rot(b"World\n", 4)}),
    error("guess to a full disk", rot(b"Hello\n", 3), CANNOT_WRITE + b"No space left on device", ways=("full",),
          args=("-g",)),
    usage("--rank without --guess", ("--rank",), b"--rank goes with --guess"),
    usage("--json without --guess", ("--json", "3"), b"--json goes with --guess"),
    usage("--guess with -d", ("-g", "-d"), b"--guess finds the shift itself: it takes no --decrypt"),
    usage("--guess with a shift", ("--guess", "3"),
          b"--guess finds the shift itself: '3' is no file; to decrypt with a known shift, use 'caesar -d 3'"),

    # --json: a line per text, whole; the same statuses; errors on stderr.
    Case("guess as JSON", rot(b"The stores are closed today.\n", 3),
         b'{"file":"-","text":"The stores are closed today.\\n","replaced_bytes":0,"verdict":"sure","shift":3,'
         b'"alphabet":["a-z","A-Z"],"language":"en","chance":1.0000,"no_language":0.0000}\n', args=("-g", "--json"),
         json=True, ways=DEFAULT + ("offset",)),
    Case("guess files as JSON: each named, its verdict, 1 for the missing one", b"",
         b'{"file":"a","text":"Hello, World!\\n","replaced_bytes":0,"verdict":"sure","shift":3,'
         b'"alphabet":["a-z","A-Z"],"language":"en","chance":1.0000,"no_language":0.0000}\n'
         b'{"file":"b","text":"' + NOISE[:-1] + b'\\n","replaced_bytes":0,"verdict":"no reading","shift":5,'
         b'"alphabet":["a-z","A-Z"],"language":"es","chance":0.0000,"no_language":1.0000}\n'
         b'{"file":"c","text":"HEAR\\n","replaced_bytes":0,"verdict":"uncertain","shift":22,'
         b'"alphabet":["a-z","A-Z"],"language":"en","chance":0.7503,"no_language":0.0022}\n'
         b'{"file":"\xd1\x84\xef\xbf\xbd","text":"","replaced_bytes":0,"verdict":"no letters","shift":0,'
         b'"alphabet":["a-z","A-Z"],"language":null,"chance":null,"no_language":null}\n', 1,
         b"caesar: cannot read 'missing': No such file or directory\n",
         args=("-g", "--json", "a", "b", "missing", "c", "\u0444\udcff"), json=True, unix=True,
         files={"a": rot(b"Hello, World!\n", 3), "b": NOISE, "c": b"DAWN\n", "\u0444\udcff": b""}),
    Case("guess as JSON: 3 when a text reads in no language, and no line on stderr", NOISE,
         b'{"file":"-","text":"' + NOISE[:-1] + b'\\n","replaced_bytes":0,"verdict":"no reading","shift":5,'
         b'"alphabet":["a-z","A-Z"],"language":"es","chance":0.0000,"no_language":1.0000}\n', 3,
         args=("-g", "--json"), json=True),
    Case("JSON escapes controls, quotes and backslashes; bytes that are no UTF-8 become U+FFFD",
         b'Wkh \xff fdw\x00 "vdw" \\ rq \xe2\x82',
         b'{"file":"-","text":"The \xef\xbf\xbd cat\\u0000 \\"sat\\" \\\\ on \xef\xbf\xbd\xef\xbf\xbd",'
         b'"replaced_bytes":3,"verdict":"sure","shift":3,"alphabet":["a-z","A-Z"],"language":"en",'
         b'"chance":0.9995,"no_language":0.0000}\n', args=("-g", "--json"), json=True),
    # A character cut between two reads is whole in the JSON.
    Case("JSON of a long text: characters cut between reads stay whole", "\u00e9t\u00e9 ".encode() * 50000,
         b'{"file":"-","text":"' + "\u00e9t\u00e9 ".encode() * 50000 + b'","replaced_bytes":0,'
         b'"verdict":"sure","shift":0,"alphabet":["a-z","A-Z"],"language":"fr","chance":0.9988,'
         b'"no_language":0.0000}\n', args=("-g", "--json"), json=True),
    Case("rank as JSON: every candidate, best first", b"123\n",
         b'{"file":"-","text":"123\\n","replaced_bytes":0,"verdict":"no reading","shift":0,"alphabet":["0-9"],'
         b'"language":"en","chance":0.0507,"no_language":0.4929,"candidates":['
         + b",".join(b'{"shift":%d,"alphabet":["0-9"],"language":"en","chance":0.0507,"preview":"%s\\n"}'
                     % (n, b"".join(b"%d" % ((d - n) % 10) for d in (1, 2, 3))) for n in range(10))
         + b']}\n', args=("-g", "--rank", "--json", "-a", "0-9"), json=True),
    Case("rank as JSON: the candidates' previews, at most 60 bytes", rot(b"The stores are closed today.\n", 3),
         b'{"file":"-","text":"The stores are closed today.\\n","replaced_bytes":0,"verdict":"sure","shift":3,'
         b'"alphabet":["a-z","A-Z"],"language":"en","chance":1.0000,"no_language":0.0000,"candidates":['
         b'{"shift":3,"alphabet":["a-z","A-Z"],"language":"en","chance":1.0000,'
         b'"preview":"The stores are closed today.\\n"},', args=("-g", "--rank", "--json"), json=True, prefix=True,
         lines=1),
    Case("rank an empty text as JSON: no letters, no candidate", b"",
         b'{"file":"-","text":"","replaced_bytes":0,"verdict":"no letters","shift":0,"alphabet":["a-z","A-Z"],'
         b'"language":null,"chance":null,"no_language":null,"candidates":[]}\n', args=("-g", "--rank", "--json"),
         json=True),
    Case("JSON names the alphabet found", turn(RU_GUESS, 5, RU_LOWER, RU_UPPER),
         b'{"file":"-","text":"' + RU_GUESS.encode()[:-1] + b'\\n","replaced_bytes":0,"verdict":"sure",'
         b'"shift":5,"alphabet":["[:ru:]"],"language":"ru","chance":1.0000,"no_language":0.0000}\n',
         args=("-g", "--json"), json=True),
    Case("a file that fails to read ends its JSON line with the error", b"",
         b'{"file":"/proc/self/mem","text":"","error":"cannot read \'/proc/self/mem\': Input/output error"}\n', 1,
         b"caesar: cannot read '/proc/self/mem': Input/output error\n", args=("-g", "--json", "/proc/self/mem"),
         json=True, unix=True),
    # --digits and SETs of several sizes: each by the one shift, modulo its size.
    Case("guess --digits: the letters and the digits by one shift", b"Ummb 989 ib 7:23\n", b"Meet 101 at 9:45\n",
         stderr=b"caesar: uncertain guess: shift 8 (19.99%, en) or 34 (19.99%, en), no language 0.02%; "
                b"'caesar --guess --rank' shows every shift\n", args=("-g", "--digits")),
    # 130 shifts: each padded to three places, so that the columns stay in line.
    Case("rank --digits: 130 shifts, the digits' own untold", b"Ummb 989 ib 7:23\n",
         b"  8   19.99%  en  Meet 101 at 9:45\\n\n 34   19.99%  en  Meet 545 at 3:89\\n\n",
         args=("-g", "--rank", "--digits"), prefix=True, lines=130),
    Case("guess SETs of two sizes", b"Mvvk rk 6, xrkv 1\n", b"Meet at 9, gate 4\n",
         stderr=b"caesar: uncertain guess: shift 17 (20.00%, en) or 43 (20.00%, en), no language 0.00%; "
                b"'caesar --guess --rank' shows every shift\n", args=("-g", "-a", "a-z", "-a", "0-9")),
    Case("guess the printable characters and more digits: 470 shifts", turn(ROT47_PLAIN, 47, GRAPH),
         ROT47_PLAIN.encode(), args=("-g", "-a", "[:graph:]", "-a", "\u00b2\u00b3"), prefix=True),
    # The hint when the alphabet moved nothing of a script's letters.
    Case("a Russian text under a-z: the hint", RU_TEXT.encode(), RU_TEXT.encode(),
         stderr=b"caesar: no letter a-z moved; for Russian give -a '[:ru:]'\n", args=("3",)),
    Case("a Ukrainian text guessed under the letters: the hint", UK_TEXT.encode(), UK_TEXT.encode(),
         stderr=b"caesar: no letter a-z moved; for Ukrainian give -a '[:uk:]'\n", args=("-g",) + LETTERS),
    Case("a Greek text with --digits: the hint", EL_TEXT.encode(), EL_TEXT.encode(),
         stderr=b"caesar: no letter a-z or digit moved; for Greek give -a '[:el:]'\n", args=("-g", "--digits")),
    Case("an English text under a script's alphabet: the hint", b"Hello\n", b"Hello\n",
         stderr=b"caesar: no character of -a '[:ru:]' moved; for the letters a-z, give no -a\n",
         args=("-g", "-a", "[:ru:]")),
    Case("files under a-z: the hint names the file", b"", b"x\n\xd0\xb6\n", stderr=b"caesar: 'b': no letter a-z moved; "
         b"for Russian give -a '[:ru:]'\n", args=("1", "a", "b"), files={"a": b"w\n", "b": "\u0436\n".encode()}),
    Case("a Russian text of 300 KB whose letters are cut between reads: the hint", b"!" + "\u0436".encode() * 150000,
         b"!" + "\u0436".encode() * 150000,
         stderr=b"caesar: no character of -a '[:el:]' moved; for Russian give -a '[:ru:]'\n", args=("-a", "[:el:]", "3")),
    Case("no letter at all: no hint", b"12 !?\n\xff", b"12 !?\n\xff", args=("3",)),
    Case("a letter moved, among Russian: no hint", b"x " + RU_TEXT.encode(), b"a " + RU_TEXT.encode(), args=("3",)),
    # At a terminal, the guess says how the text ends; through a pipe, nothing.
    Case("guess at a terminal says how the text ends", rot(b"Hello\n", 3) + b"\x04", b"Hello\n",
         stderr=b"caesar: reading the text to guess until Ctrl+D ('caesar --help' shows the rest)\n",
         args=("-g",), ways=("tty-both",)),
    Case("guess a file at a terminal: nothing said", b"", b"Hello\n", args=("-g", "a"), files={"a": rot(b"Hello\n", 3)},
         ways=("tty-both",)),
]
