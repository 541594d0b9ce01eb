#!/usr/bin/python3
"""The page in a real browser: headless Chromium driven by Selenium, both
Debian's (chromium, chromium-driver, python3-selenium), run with Debian's
own python3.

usage: test_page.py --page caesar.html --cli caesar [--out DIR]

Opens the page from file://, types and pastes, and checks on a table of
texts, at a desktop's width and a phone's, that the Result box shows the
guess's answer as the text is typed, whatever alphabet the text before
it was in, and that every ranking is the command line's; moves the shift,
chooses alphabets, ROT13 and ROT47 by hand and goes back to the guess;
chooses a row of the ranking with the mouse and the keys; guesses letters
and digits; checks the letter chart in every script, the ranking's rows
on a phone, and the empty box; opens, edits and saves large files; checks
that the page asked the network for nothing and logged no error, and
saves screenshots in DIR: caesar-page.png (the build tree's: the
update-screenshot target copies it to the docs) and caesar-page-phone.png.
Prints a line per check and ends with "N passed, N failed".
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

DESKTOP = (1280, 900)
PHONE = (390, 844)

# Texts the page and the command line must treat alike, byte for byte.
TEXTS = [
    "Hello, World!",
    "Wkh vwruhv duh forvhg wrgdb.",
    "Ça été très simple: l'élève a dit «ﬁn» — 42 € 😀 Zz",
    "",
    "1234 !?",
    "Der Hund schläft unter dem großen Tisch in der Küche.\nZeile zwei.\n",
    "It was the best of times, it was the worst of times. " * 400,
    "%96 DE@C6D 2C6 4=@D65 E@52J]",  # ROT47, which the guess finds by itself
    "qfqzjrnxtpwnhfdqzbtrwuyxvmqapfnjvi",  # no reading
    "Учпхуочй Уёмух н теьтнчй жжуинчб: Тецчхуопн.",  # Russian, under [:ru:]
    "Μωβίαζπ ζσω πγυεφόγσεσ φμυ γμζήεζπ ζβ φβηψγί.",  # Greek, under [:el:]
    "   \n\tVg jnf gur orfg bs gvzrf.",  # white space before the letters
    "The butler did it: Gur ohgyre qvq vg.",  # a spoiler: decrypted in parts
    "  picoCTF{pelcgb_vf_sha}",  # a flag's wrapper as written, after white space
]

# What the Result box shows as each text is typed, with no choice made:
# the text, the result, the alphabet shown, the verdict's start. In this
# order each alphabet follows another, as a person pasting one text after
# another would meet them.
ANSWERS = [
    ("%96 DE@C6D 2C6 4=@D65 E@52J]", "The stores are closed today.", "graph",
     "Shift 47 of the printable characters (ROT47): English"),
    ("Учпхуочй Уёмух н теьтнчй жжуинчб: Тецчхуопн.", "Откройте Обзор и начните вводить: Настройки.", "[:ru:]",
     "Shift 5 of the Russian letters: Russian"),
    ("Gur dhvpx oebja sbk whzcf bire gur ynml qbt.", "The quick brown fox jumps over the lazy dog.", "letters",
     "Shift 13 of the letters (ROT13): English"),
    ("Μωβίαζπ ζσω πγυεφόγσεσ φμυ γμζήεζπ ζβ φβηψγί.", "Ανοίξτε την επισκόπηση και πατήστε το κουμπί.", "[:el:]",
     "Shift 11 of the Greek letters: Greek"),
    ("Wkh vwruhv duh forvhg wrgdb.", "The stores are closed today.", "letters", "Shift 3 of the letters: English"),
    # A name in another script stays as written, and so does a brand.
    ("Rd kwnjsi Дмитрий nx htrnsl yt anxny zx sjcy bjjp.", "My friend Дмитрий is coming to visit us next week.",
     "letters", "Shift 5 of the letters: English"),
    ("Лдучхцмци Firefox м тцофтнци сдхцфтном.", "Запустите Firefox и откройте настройки.", "[:ru:]",
     "Shift 4 of the Russian letters: Russian"),
    # Only the spoiler after the colon was shifted: each part with its own.
    ("The butler did it: Gur ohgyre qvq vg.", "The butler did it: The butler did it.", "letters",
     "Decrypted in 2 parts of the letters: bytes 0-18 as written, 19 to the end with shift 13: English"),
    ("DAWN", "HEAR", "letters", "Uncertain: shift 22 of the letters reads as English (75.00%), or shift 0"),
    ("qfqzjrnxtpwnhfdqzbtrwuyxvmqapfnjvi", "qfqzjrnxtpwnhfdqzbtrwuyxvmqapfnjvi", "letters", "No reading"),
    ("1234 !?", "1234 !?", "letters", "No letters"),
    ("Gur dhvpx oebja sbk whzcf bire gur ynml qbt.", "The quick brown fox jumps over the lazy dog.", "letters",
     "Shift 13"),
    ("", "", "letters", "Type or paste a text"),
]

passed = failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok   {name}")
    else:
        failed += 1
        print(f"FAIL {name}" + (f"\n     {detail}" if detail else ""))
    sys.stdout.flush()


def cli(command, args, data):
    return subprocess.run([command] + args, input=data, capture_output=True).stdout


def cli_error(command, args):
    """The command line's complaint, without its name and its hint."""
    err = subprocess.run([command] + args, input=b"", capture_output=True).stderr.decode()
    return err.splitlines()[0].removeprefix("caesar: ")


def cli_guess(command, data):
    """What caesar --guess writes: the text as it is when nothing reads."""
    p = subprocess.run([command, "--guess"], input=data, capture_output=True)
    return data if p.returncode in (2, 3) else p.stdout


def browser(download_dir, size=DESKTOP):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--window-size={size[0]},{size[1]}"):
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={tempfile.mkdtemp(prefix='caesar-chromium-')}")
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    options.add_experimental_option("prefs", {"download.default_directory": download_dir,
                                              "download.prompt_for_download": False})
    service = ChromeService(executable_path="/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


def value(driver, element_id):
    return driver.execute_script(f"return document.getElementById('{element_id}').value")


def text_of(driver, element_id):
    """An element's text, its white space as it reads."""
    return " ".join(driver.execute_script(f"return document.getElementById('{element_id}').textContent").split())


def shown(driver, element_id):
    return driver.execute_script(f"return !document.getElementById('{element_id}').hidden")


def settle(driver):
    """Waits until the page has no work pending: no judgement waiting for
    typing to pause, no large text being shifted."""
    time.sleep(0.05)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script(
        "return !scheduled && document.getElementById('progress').hidden"))


def set_text(driver, text):
    """Puts text in the box as typing would end, and lets the page see it."""
    driver.execute_script("const t = document.getElementById('text'); t.value = arguments[0];"
                          "t.dispatchEvent(new Event('input'));", text)
    settle(driver)


def result(driver):
    return driver.execute_script("return new TextDecoder().decode(output)")


def ranking(driver):
    """The ranking's rows as shown: shift, chance, language's code, preview."""
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#ranking li')).map(r => [r.dataset.shift,"
        " r.querySelector('.chance').textContent, r.dataset.language, r.querySelector('.preview').textContent])")


def cli_ranking(command, args, data):
    """caesar --guess --rank's lines, as the page's rows: shift, chance,
    language, preview (the alphabet's name, where the line has one, is
    the page's alphabet choice)."""
    rows = []
    for line in cli(command, ["--guess", "--rank"] + args, data).decode().splitlines():
        if line.startswith(" P "):  # a reading in parts: the page lists its parts below the result
            continue
        rest = line[17:]
        if rest.startswith("[:"):  # an alphabet's name
            rest = rest.split("  ", 1)[1]
        rows.append([line[:2].strip(), line[4:11].strip(), line[13:15], rest])
    return rows


def same_ranking(page, want):
    """Whether the page's rows are the command line's lines: the same
    shifts, chances and languages, and each preview the line's, or
    longer, from its first character that is no white space, with line
    ends as the page shows them."""
    if len(page) != len(want):
        return False
    plain = {"n": "\n", "r": "\n", "t": "\t", "\\": "\\"}
    for got, line in zip(page, want):
        preview = re.sub(r"\\(.)", lambda m: plain.get(m[1], m[0]), line[3]).lstrip()
        preview = preview.replace("\n", " ↵ ").replace("\t", " ")
        # The command line cuts a line ending in white space as the page does not.
        if got[:3] != line[:3] or not got[3].startswith(preview.rstrip()):
            return False
    return True


def choose(driver, alphabet, set_given=None):
    driver.execute_script(
        "const a = document.getElementById('alphabet'); a.value = arguments[0];"
        "if (arguments[1] !== null) document.getElementById('set').value = arguments[1];"
        "a.dispatchEvent(new Event('change'));", alphabet, set_given)
    settle(driver)


def shift_to(driver, shift, decrypt):
    driver.execute_script("document.getElementById('decrypt').checked = arguments[1];"
                          "document.getElementById('shift').value = arguments[0];"
                          "document.getElementById('shift').dispatchEvent(new Event('input'));", shift, decrypt)
    settle(driver)


def click(driver, element_id):
    driver.find_element(By.ID, element_id).click()
    settle(driver)


def saved(folder, name, size):
    """The bytes of a download once it is whole."""
    path = os.path.join(folder, name)
    for _ in range(600):
        if os.path.exists(path) and os.path.getsize(path) == size:
            break
        time.sleep(0.1)
    if not os.path.exists(path):
        print(f"     no {name} among {os.listdir(folder)}")
        return None
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def slider_max(args_of):
    """The shifts that differ, less one, for the command line's arguments:
    letters and digits turn by one shift, 130 of them before both repeat."""
    return {"--digits": 130, "[:graph:]": 94, "а-я": 32, "aeiou": 5, "[:ru:]": 33, "[:el:]": 24}[args_of[-1]] - 1


def answers(driver, command, size):
    """The table of texts and Result boxes, typed one after another."""
    for text, want, alphabet, verdict in ANSWERS:
        label = f"{repr(text[:20])} at {size}"
        set_text(driver, text)
        got_verdict = text_of(driver, "verdict")
        check(f"{label}: the Result box shows the guess's answer", value(driver, "result") == want and
              result(driver).encode() == (cli_guess(command, text.encode()) if text else b""),
              f"{value(driver, 'result')!r}")
        check(f"{label}: in {alphabet}, said as {verdict!r}",
              value(driver, "alphabet") == alphabet and got_verdict.startswith(verdict) and
              not shown(driver, "choice"), f"{value(driver, 'alphabet')}: {got_verdict}")
        want_rows = cli_ranking(command, [], text.encode()) if text else []
        check(f"{label}: the ranking as caesar --guess --rank's", same_ranking(ranking(driver), want_rows),
              f"{ranking(driver)[:2]} against {want_rows[:2]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    if not os.path.exists(args.cli):
        sys.exit(f"test_page.py: no command line at {args.cli}: build the release preset first")
    downloads = tempfile.mkdtemp(prefix="caesar-downloads-")
    driver = browser(downloads)
    try:
        url = "file://" + os.path.abspath(args.page)
        driver.get_log("performance")  # what the browser did before the page is not the page's
        driver.get(url)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "yes")
        check("the page starts empty, with a prompt and no verdict",
              value(driver, "text") == "" and value(driver, "result") == "" and not ranking(driver) and
              text_of(driver, "verdict").startswith("Type or paste") and "nothing you type" in
              text_of(driver, "about"), text_of(driver, "verdict"))
        click(driver, "example")
        check("Try an example fills the box and guesses it", value(driver, "text").startswith("Gur dhvpx") and
              value(driver, "result") == "The quick brown fox jumps over the lazy dog.", value(driver, "result"))

        # The answer as it is typed, at a desktop's width and a phone's.
        answers(driver, args.cli, "1280 px")
        driver.set_window_size(*PHONE)
        answers(driver, args.cli, "390 px")
        driver.set_window_size(*DESKTOP)

        # Typing, character by character, then a shift by hand: the Result
        # follows the choice and says so, until the text changes.
        box = driver.find_element(By.ID, "text")
        box.clear()
        box.send_keys("Attack at dawn")
        settle(driver)
        driver.find_element(By.ID, "decrypt").click()  # now encrypting
        shift = driver.find_element(By.ID, "shift")
        shift.send_keys(Keys.CONTROL, "a")
        shift.send_keys("3")
        settle(driver)
        check("typing, then a shift of 3 by hand", value(driver, "result") == "Dwwdfn dw gdzq" and
              shown(driver, "choice") and "Your choice: encrypted with shift 3" in text_of(driver, "choice"),
              value(driver, "result") + " / " + text_of(driver, "choice"))
        slider = driver.find_element(By.ID, "slider")
        slider.send_keys(Keys.ARROW_RIGHT)
        settle(driver)
        check("the slider moves the shift", value(driver, "shift") == "4" and
              value(driver, "result") == "Exxego ex hear", value(driver, "result"))
        click(driver, "guess")
        check("Back to the guess", value(driver, "result") == "Attack at dawn" and not shown(driver, "choice")
              and driver.find_element(By.ID, "decrypt").is_selected(), value(driver, "result"))

        # Pasting: the page's Copy, then Ctrl+V into the text box; a new
        # text ends the choice made for the one before.
        shift_to(driver, "4", False)
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": "file://", "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        click(driver, "copy")
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.CONTROL, "v")
        settle(driver)
        check("pasting a result back in: a new text, guessed afresh",
              value(driver, "text") == "Exxego ex hear" and value(driver, "result") == "Attack at dawn" and
              not shown(driver, "choice"), value(driver, "text") + " / " + value(driver, "result"))
        shift_to(driver, "4", False)
        click(driver, "use-result")
        check("Use as the next text", value(driver, "text") == "Ibbiks ib liev" and
              value(driver, "result") == "Attack at dawn", value(driver, "text") + " / " + value(driver, "result"))

        # ROT13 and ROT47, one click each; an alphabet chosen by hand keeps
        # the guess to it, for this text only.
        set_text(driver, "Hello, World!")
        click(driver, "rot13")
        check("ROT13 in one click", value(driver, "result") == "Uryyb, Jbeyq!" and
              "ROT13" in text_of(driver, "choice"), value(driver, "result"))
        click(driver, "rot47")
        check("ROT47 in one click", value(driver, "result") == cli(args.cli, ["-a", "[:graph:]", "47"],
              b"Hello, World!").decode() and value(driver, "alphabet") == "graph", value(driver, "result"))
        set_text(driver, "Gur dhvpx oebja sbk whzcf bire gur ynml qbt.")
        choose(driver, "[:ru:]")
        check("an alphabet chosen by hand: the guess keeps to it",
              value(driver, "result") == "Gur dhvpx oebja sbk whzcf bire gur ynml qbt." and
              text_of(driver, "verdict").startswith("Nothing that the Russian letters move") and
              "keeps to the Russian letters" in text_of(driver, "choice"), text_of(driver, "verdict"))
        set_text(driver, "Учпхуочй Уёмух н теьтнчй жжуинчб: Тецчхуопн.")
        check("then a new text is guessed under every alphabet",
              value(driver, "result") == "Откройте Обзор и начните вводить: Настройки." and
              not shown(driver, "choice"), value(driver, "result"))
        choose(driver, "graph")
        set_text(driver, "Gur dhvpx oebja sbk whzcf bire gur ynml qbt.")
        check("and the printable characters chosen before do not hold the next text",
              value(driver, "result") == "The quick brown fox jumps over the lazy dog." and
              value(driver, "alphabet") == "letters", value(driver, "result"))

        # The letters' shift in WebAssembly, its own vector loop: every byte
        # at every rotation, at a length that leaves a tail, as caesar does.
        every_byte = bytes(range(256)) * 3 + b"Zz{@`az"
        shifted = driver.execute_script("""
            const bytes = Uint8Array.from(arguments[0]), out = [];
            const p = wasm.caesar_alloc(bytes.length);
            for (let r = 0; r < 26; ++r) {
              new Uint8Array(wasm.memory.buffer, p, bytes.length).set(bytes);
              wasm.caesar_shift(p, bytes.length, r);
              out.push(Array.from(new Uint8Array(wasm.memory.buffer, p, bytes.length)));
            }
            wasm.caesar_free(p);
            return out;""", list(every_byte))
        wrong = [r for r in range(26) if bytes(shifted[r]) != cli(args.cli, [str(r)], every_byte)]
        check("the shift in WebAssembly, every byte at every rotation, as caesar's", not wrong,
              f"rotations {wrong}")

        # Every text against the command line: a shift by hand, the guess
        # as it is typed, its ranking.
        for text in TEXTS:
            data = text.encode()
            label = repr(text[:24])
            set_text(driver, text)
            got = result(driver).encode()
            check(f"the guess of {label} as caesar --guess", got == cli_guess(args.cli, data), f"{got[:40]!r}")
            want = cli_ranking(args.cli, [], data) if text else []  # an empty box shows a prompt
            check(f"the ranking of {label} as caesar --guess --rank", same_ranking(ranking(driver), want),
                  f"{ranking(driver)[:2]} against {want[:2]}")
            choose(driver, "letters")
            shift_to(driver, "7", False)
            got = result(driver).encode()
            check(f"shift 7 of {label} as caesar 7", got == cli(args.cli, ["7"], data))

        # The ranking's rows: the preview as long as the row allows, from the
        # first letter; sorted by chance or by shift.
        long_text = "   \n  " + cli(args.cli, ["3"], b"It was the best of times, it was the worst of times, "
                                    b"it was the age of wisdom, it was the age of foolishness.").decode()
        set_text(driver, long_text)
        rows = ranking(driver)
        check("a preview starts at its first letter and is longer than a line of --rank",
              rows[0][3].startswith("It was the best") and len(rows[0][3]) > 100, rows[0][3])
        fits = driver.execute_script(
            "const p = document.querySelector('#ranking li .preview'), row = p.parentElement;"
            "return [p.getBoundingClientRect().width, row.getBoundingClientRect().width, p.scrollWidth > p.clientWidth]")
        check("at 1280 px the preview takes most of the row, and the row cuts it",
              fits[0] > 0.6 * fits[1] and fits[2], str(fits))
        driver.execute_script("const s = document.getElementById('sort'); s.value = 'shift';"
                              "s.dispatchEvent(new Event('change'));")
        check("sorted by shift", [int(r[0]) for r in ranking(driver)] == list(range(26)),
              str([r[0] for r in ranking(driver)]))
        driver.find_elements(By.CSS_SELECTOR, "#ranking li")[5].click()
        settle(driver)
        check("a row selected shows its whole decryption",
              value(driver, "result") == cli(args.cli, ["-d", "5"], long_text.encode()).decode() and
              "shift 5" in text_of(driver, "choice"), value(driver, "result"))
        driver.execute_script("const s = document.getElementById('sort'); s.value = 'chance';"
                              "s.dispatchEvent(new Event('change'));")

        # The ranking from the keyboard: one tab stop, the arrow keys, Home
        # and End, Enter applies the row's shift and the focus stays.
        set_text(driver, "Wkh vwruhv duh forvhg wrgdb.")
        rows = ranking(driver)
        check("the ranking: 26 rows, best first, a preview each",
              len(rows) == 26 and [float(r[1].rstrip("%")) for r in rows] ==
              sorted((float(r[1].rstrip("%")) for r in rows), reverse=True) and all(r[3] for r in rows),
              str(rows[:3]))
        check("the ranking is one tab stop", driver.execute_script(
            "return document.getElementById('ranking').tabIndex === 0 &&"
            " document.querySelectorAll('#ranking [tabindex]').length === 0"))
        listbox = driver.find_element(By.ID, "ranking")
        driver.execute_script("arguments[0].focus()", listbox)
        listbox.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        listbox.send_keys(Keys.ENTER)
        settle(driver)
        want = cli(args.cli, ["-d", rows[2][0]], b"Wkh vwruhv duh forvhg wrgdb.").decode()
        check("Enter on the third row applies its shift", value(driver, "result") == want, value(driver, "result"))
        check("the focus stays on the ranking", driver.execute_script(
            "return document.activeElement.id") == "ranking")
        listbox.send_keys(Keys.END)
        check("End goes to the last row", driver.execute_script(
            "return document.getElementById('ranking').getAttribute('aria-activedescendant')") == "shift-row-25")
        listbox.send_keys(Keys.HOME, Keys.SPACE)
        settle(driver)
        check("Home and Space apply the best", value(driver, "result") == "The stores are closed today.")
        driver.find_elements(By.CSS_SELECTOR, "#ranking li")[1].click()
        settle(driver)
        want = cli(args.cli, ["-d", rows[1][0]], b"Wkh vwruhv duh forvhg wrgdb.").decode()
        check("a row clicked applies its shift", value(driver, "result") == want, value(driver, "result"))

        # The number box and the slider agree, beyond the slider's range too.
        shift_to(driver, "30", False)
        check("30 typed is shift 4, in the box and on the slider",
              value(driver, "shift") == "4" and value(driver, "slider") == "4",
              f"{value(driver, 'shift')} {value(driver, 'slider')}")

        # Letters and digits: guessed as caesar --digits N encrypts, the
        # letters by N mod 26 and the digits by N mod 10; no SET in sight.
        plain = b"The 0 stores open at 9 and close at 17, as they did in 1984."
        for n in ("3", "30"):
            secret = cli(args.cli, ["--digits", n], plain)
            set_text(driver, secret.decode())
            choose(driver, "digits")
            r = int(n) % 26
            check(f"letters and digits under --digits {n}: the letters guessed, the digits with shift {r}",
                  result(driver).encode() == cli(args.cli, ["--digits", "-d", str(r)], secret) and
                  text_of(driver, "verdict").startswith(f"Shift {r} of the letters and digits: English") and
                  text_of(driver, "set-error") == "" and "SET" not in text_of(driver, "verdict") and
                  shown(driver, "digits-note") and str(r + 26) in text_of(driver, "digits-note"),
                  text_of(driver, "verdict") + " / " + value(driver, "result"))
            shift_to(driver, n, True)
            check(f"letters and digits: shift {n} by hand is caesar --digits -d {n}",
                  result(driver) == plain.decode() and value(driver, "shift") == n, value(driver, "result"))

        # Every alphabet against the command line.
        sample = "Meet me at the old bridge after 9, bring 2 documents. Встреча в 9. Ёлка. Καλημέρα."
        set_text(driver, sample)
        for alphabet, args_of, set_given in (
                ("digits", ["--digits"], None), ("graph", ["-a", "[:graph:]"], None),
                ("[:ru:]", ["-a", "[:ru:]"], None), ("[:el:]", ["-a", "[:el:]"], None),
                ("set", ["-a", "а-я"], "а-я"), ("set", ["-a", "aeiou"], "aeiou")):
            choose(driver, alphabet, set_given)
            shift_to(driver, "5", False)
            got = result(driver).encode()
            check(f"alphabet {alphabet} {set_given or ''}: shift 5 as caesar {' '.join(args_of)} 5",
                  got == cli(args.cli, args_of + ["5"], sample.encode()), f"{got[:40]!r}")
            check(f"alphabet {alphabet}: the slider's range follows its size", driver.execute_script(
                "return document.getElementById('slider').max") == str(slider_max(args_of)))
        for bad in ("z-a", "aa", "[:nope:]"):
            choose(driver, "set", bad)
            check(f"a SET {bad!r} refused in the command line's words",
                  driver.find_element(By.ID, "set-error").text == cli_error(args.cli, ["-a", bad, "1"]),
                  driver.find_element(By.ID, "set-error").text)
        # The letter chart, in the script of the reading's language, which
        # is named beside its code.
        for text, language, letters in (("Gur dhvpx oebja sbk whzcf bire gur ynml qbt.", "English (en)", 26),
                                         ("Учпхуочй Уёмух н теьтнчй жжуинчб: Тецчхуопн.", "Russian (ru)", 33),
                                         ("Μωβίαζπ ζσω πγυεφόγσεσ φμυ γμζήεζπ ζβ φβηψγί.", "Greek (el)", 24)):
            set_text(driver, text)
            chart = driver.execute_script(
                "const s = document.getElementById('language');"
                "return [s.options[s.selectedIndex].text, document.querySelectorAll('#letters text').length,"
                " Array.from(document.querySelectorAll('#letters rect.bar')).filter(r => r.getAttribute('height') > 0)"
                ".length, Array.from(document.querySelectorAll('#letters rect.expected'))"
                ".filter(r => r.getAttribute('height') > 0).length, s.options.length]")
            check(f"the letter chart in {language}: {letters} letters, the result's and the language's",
                  chart[0] == language and chart[1] == letters and chart[2] > 5 and chart[3] >= letters - 2
                  and chart[4] == 26, str(chart))
        names = driver.execute_script(
            "return Array.from(document.getElementById('guess-language').options).map(o => o.text)")
        check("the languages by name and code", "Portuguese (pt)" in names and "Dutch (nl)" in names, str(names))

        # Save's names: after the file opened, or caesar.txt for a typed text.
        set_text(driver, "Attack at dawn")
        shift_to(driver, "3", False)
        click(driver, "save")
        check("a typed text saved as caesar.txt", saved(downloads, "caesar.txt", 14) == b"Dwwdfn dw gdzq")

        # A file opened: guessed and decrypted, and saved as bytes.
        folder = tempfile.mkdtemp(prefix="caesar-files-")
        path = os.path.join(folder, "note.txt")
        big = ("Attack at dawn, hold the line! Ça va. " * 60000).encode()  # 2.3 MB
        secret = cli(args.cli, ["13"], big)
        with open(path, "wb") as f:
            f.write(secret)
        driver.find_element(By.ID, "file").send_keys(path)
        settle(driver)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return output.length") == len(big))
        click(driver, "save")
        check("a 2 MB file opened, its shift found, saved as note.decrypted.txt",
              saved(downloads, "note.decrypted.txt", len(big)) == big)
        check("the text box shows only its start", len(value(driver, "text")) < len(big))

        # A 20 MiB file: the Result follows the guess; edited, the box is
        # read-only until the person chooses to edit the start alone; Save
        # writes what it says.
        path = os.path.join(folder, "big.txt")
        huge = ("It was the best of times, it was the worst of times. " * 400000)[:20 << 20].encode()
        with open(path, "wb") as f:
            f.write(cli(args.cli, ["7"], huge))
        driver.find_element(By.ID, "file").clear()
        driver.find_element(By.ID, "file").send_keys(path)
        settle(driver)
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return output.length") == len(huge))
        settle(driver)
        check("a 20 MiB file: the Result shows the guess's answer, beside the progress's words",
              value(driver, "result").startswith("It was the best of times") and
              text_of(driver, "verdict").startswith("Shift 7 of the letters: English") and
              "bytes shifted" in text_of(driver, "status"), text_of(driver, "verdict"))
        click(driver, "save")
        check("and saves it whole as big.decrypted.txt", saved(downloads, "big.decrypted.txt", len(huge)) == huge)
        shift_to(driver, "13", False)
        box = driver.find_element(By.ID, "text")
        box.send_keys(Keys.END, " ")
        settle(driver)
        shift_to(driver, "13", True)  # now decrypting
        click(driver, "save")
        check("a 20 MiB file, typed into, saved whole as big.decrypted.txt",
              saved(downloads, "big.decrypted.txt", len(huge)) == cli(args.cli, ["-d", "13"], cli(args.cli, ["7"], huge)))
        check("the box says what editing the start means",
              "drops the rest" in driver.find_element(By.ID, "notice").text)
        click(driver, "edit-start")
        box.send_keys(Keys.END, "!")
        settle(driver)
        shift_to(driver, "13", True)
        start = value(driver, "text").encode()
        click(driver, "save")
        check("the shown start, edited, saved as it says",
              saved(downloads, "big.decrypted.txt", len(start)) == cli(args.cli, ["-d", "13"], start))

        # Nothing asked of the network, nothing wrong in the console.
        asked = []
        for entry in driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent" and message["params"].get("documentURL") == url:
                asked.append(message["params"]["request"]["url"])
        elsewhere = [u for u in asked if not u.startswith((url, "data:", "blob:"))]
        check("no network request", not elsewhere, str(elsewhere[:3]))
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        check("no error logged", not errors, str(errors[:3]))

        # The screenshots, of the page as a person first meets it with a text.
        for size, name in ((DESKTOP, "caesar-page.png"), (PHONE, "caesar-page-phone.png")):
            driver.get(url)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "yes")
            driver.set_window_size(*size)
            set_text(driver, "Gur dhvpx oebja sbk whzcf bire gur ynml qbt. Vg whzcf ntnva, naq ntnva.")
            if size == PHONE:
                # On a phone the ranking's rows: figures on one short line,
                # the preview on most of the row below, none of it small.
                got = driver.execute_script(
                    "const rows = Array.from(document.querySelectorAll('#ranking li'));"
                    "const p = rows[0].querySelector('.preview');"
                    "return [p.getBoundingClientRect().width / rows[0].getBoundingClientRect().width,"
                    " p.textContent.length, Math.min(...rows.flatMap(r => Array.from(r.querySelectorAll('span')))"
                    ".map(s => parseFloat(getComputedStyle(s).fontSize))),"
                    " document.documentElement.scrollWidth <= window.innerWidth]")
                check("at 390 px a row's preview takes most of the row, 14 px at least, nothing wider than the phone",
                      got[0] > 0.85 and got[1] > 30 and got[2] >= 14 and got[3], str(got))
            # The whole page, as tall as it is.
            driver.set_window_size(size[0], driver.execute_script("return document.documentElement.scrollHeight") +
                                   size[1] - driver.execute_script("return window.innerHeight"))
            driver.execute_script("window.scrollTo(0, 0)")
            shot = os.path.join(args.out, name)
            if os.path.exists(shot):  # a screenshot of an earlier run proves nothing
                os.remove(shot)
            driver.save_screenshot(shot)
            check(f"a screenshot in {shot}", os.path.exists(shot))
        driver.set_window_size(*DESKTOP)

        # A browser older than Uint8Array.fromBase64 unpacks the module too.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete Uint8Array.fromBase64;"})
        driver.get(url)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "yes")
        set_text(driver, "Wkh vwruhv duh forvhg wrgdb.")
        check("the page starts without Uint8Array.fromBase64",
              driver.execute_script("return Uint8Array.fromBase64 === undefined") and
              value(driver, "result") == "The stores are closed today.", value(driver, "result"))
    finally:
        driver.quit()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
