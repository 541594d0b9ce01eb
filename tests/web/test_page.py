#!/usr/bin/python3
"""The page in a real browser: headless Chromium driven by Selenium, both
Debian's (chromium, chromium-driver, python3-selenium), run with Debian's
own python3.

usage: test_page.py --page caesar.html --cli caesar [--out DIR]

Opens the page from file://, types and pastes, moves the shift, opens a
file, runs the guess, chooses a row of the ranking with the mouse and the
keys, tries every alphabet, and checks every result and every ranking
against the command line on a table of texts; edits and saves a large
file; checks that the page asked the network for nothing and logged no
error, and saves a screenshot in DIR as caesar-page.png (the build tree's:
the update-screenshot target copies it to the README's). Prints a line
per check and ends with "N passed, N failed".
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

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


def browser(download_dir):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1100,900"):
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


def set_text(driver, text):
    """Puts text in the box as typing would end, and lets the page see it."""
    driver.execute_script("const t = document.getElementById('text'); t.value = arguments[0];"
                          "t.dispatchEvent(new Event('input'));", text)


def settle(driver):
    """Waits until the page has no work pending."""
    time.sleep(0.05)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return document.getElementById('progress').hidden"))


def ranking(driver):
    """The ranking's rows, as caesar --guess --rank writes its lines."""
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#ranking li')).map(r => Array.from(r.children)"
        ".filter(c => c.className !== 'meter').map(c => c.textContent))")


def cli_ranking(command, args, data):
    """caesar --guess --rank's lines, as the page's rows: shift, chance,
    language, preview (the alphabet's name, where the line has one, is
    the page's alphabet choice)."""
    rows = []
    for line in cli(command, ["--guess", "--rank"] + args, data).decode().splitlines():
        rest = line[17:]
        if rest.startswith("[:"):  # an alphabet's name
            rest = rest.split("  ", 1)[1]
        rows.append([line[:2].strip(), line[4:11].strip(), line[13:15], rest])
    return rows


def slider_max(args_of):
    """The largest alphabet's size for the command line's arguments."""
    return {"--digits": 26, "[:graph:]": 94, "а-я": 32, "aeiou": 5, "[:ru:]": 33, "[:el:]": 24}[args_of[-1]] - 1


def wait_ranked(driver):
    """Waits until the ranking describes the text as it is now."""
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return document.querySelectorAll('#ranking li').length > 0 || !wasm.caesar_can_guess()"))
    settle(driver)


def choose(driver, alphabet, set_text=None):
    driver.execute_script(
        "const a = document.getElementById('alphabet'); a.value = arguments[0];"
        "if (arguments[1] !== null) document.getElementById('set').value = arguments[1];"
        "a.dispatchEvent(new Event('change'));", alphabet, set_text)
    settle(driver)


def shift_to(driver, shift, decrypt):
    driver.execute_script("document.getElementById('decrypt').checked = arguments[1];"
                          "document.getElementById('shift').value = arguments[0];"
                          "document.getElementById('shift').dispatchEvent(new Event('input'));", shift, decrypt)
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
        check("the page starts and guesses its sample", value(driver, "result") == "The stores are closed today.",
              value(driver, "result"))

        # Typing, character by character.
        box = driver.find_element(By.ID, "text")
        box.clear()
        box.send_keys("Attack at dawn")
        driver.find_element(By.ID, "decrypt").click()  # now encrypting
        shift = driver.find_element(By.ID, "shift")
        shift.send_keys(Keys.CONTROL, "a")
        shift.send_keys("3")
        settle(driver)
        check("typing, then a shift of 3", value(driver, "result") == "Dwwdfn dw gdzq", value(driver, "result"))

        # The slider, from the keyboard.
        slider = driver.find_element(By.ID, "slider")
        slider.send_keys(Keys.ARROW_RIGHT)
        settle(driver)
        check("the slider moves the shift", value(driver, "shift") == "4" and
              value(driver, "result") == "Exxego ex hear", value(driver, "result"))

        # Pasting: the page's Copy, then Ctrl+V into the text box.
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": "file://", "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        driver.find_element(By.ID, "copy").click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.CONTROL, "v")
        settle(driver)
        check("pasting the result back in", value(driver, "text") == "Exxego ex hear", value(driver, "text"))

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

        # Every text against the command line: a shift, and the guess.
        for text in TEXTS:
            data = text.encode()
            label = repr(text[:24])
            choose(driver, "letters")
            set_text(driver, text)
            shift_to(driver, "7", False)
            got = driver.execute_script("return new TextDecoder().decode(output)").encode()
            check(f"shift 7 of {label} as caesar 7", got == cli(args.cli, ["7"], data))
            wait_ranked(driver)
            want = cli_ranking(args.cli, [], data)
            check(f"the ranking of {label}, as it is typed, as caesar --guess --rank", ranking(driver) == want,
                  f"{ranking(driver)[:2]} against {want[:2]}")
            driver.find_element(By.ID, "guess").click()
            settle(driver)
            got = driver.execute_script("return new TextDecoder().decode(output)").encode()
            p = subprocess.run([args.cli, "--guess"], input=data, capture_output=True)
            if p.returncode == 3:  # no reading: the page says so, and keeps the shift it had
                verdict = driver.find_element(By.ID, "verdict").text
                check(f"no reading of {label} said as such", verdict.startswith("No reading"), verdict)
            else:
                check(f"the guess of {label} as caesar --guess", got == p.stdout, f"{got[:40]!r}")

        # The ranking from the keyboard: one tab stop, the arrow keys, Home
        # and End, Enter applies the row's shift and the focus stays.
        choose(driver, "letters")
        set_text(driver, "Wkh vwruhv duh forvhg wrgdb.")
        driver.find_element(By.ID, "guess").click()
        settle(driver)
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
        third = int(rows[2][0])
        want = cli(args.cli, ["-d", str(third)], b"Wkh vwruhv duh forvhg wrgdb.").decode()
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

        # A second text after Guess: the ranking follows it, never the old one's.
        set_text(driver, "Ymj xytwjx fwj hqtxji ytifd.")
        wait_ranked(driver)
        check("after Guess, a new text's ranking is its own",
              ranking(driver) == cli_ranking(args.cli, [], b"Ymj xytwjx fwj hqtxji ytifd."), str(ranking(driver)[:2]))

        # The number box and the slider agree, beyond the slider's range too.
        shift_to(driver, "30", False)
        check("30 typed is shift 4, in the box and on the slider",
              value(driver, "shift") == "4" and value(driver, "slider") == "4",
              f"{value(driver, 'shift')} {value(driver, 'slider')}")

        # Every alphabet against the command line.
        sample = "Meet me at the old bridge after 9, bring 2 documents. Встреча в 9. Ёлка. Καλημέρα."
        for alphabet, args_of, set_given in (
                ("digits", ["--digits"], None), ("graph", ["-a", "[:graph:]"], None),
                ("[:ru:]", ["-a", "[:ru:]"], None), ("[:el:]", ["-a", "[:el:]"], None),
                ("set", ["-a", "а-я"], "а-я"), ("set", ["-a", "aeiou"], "aeiou")):
            choose(driver, alphabet, set_given)
            set_text(driver, sample)
            shift_to(driver, "5", False)
            got = driver.execute_script("return new TextDecoder().decode(output)").encode()
            check(f"alphabet {alphabet} {set_given or ''}: shift 5 as caesar {' '.join(args_of)} 5",
                  got == cli(args.cli, args_of + ["5"], sample.encode()), f"{got[:40]!r}")
            check(f"alphabet {alphabet}: the slider's range follows its size", driver.execute_script(
                "return document.getElementById('slider').max") == str(slider_max(args_of)))
        for bad in ("z-a", "aa", "[:nope:]"):
            choose(driver, "set", bad)
            check(f"a SET {bad!r} refused in the command line's words",
                  driver.find_element(By.ID, "set-error").text == cli_error(args.cli, ["-a", bad, "1"]),
                  driver.find_element(By.ID, "set-error").text)
        choose(driver, "letters")

        # Guess, with the letters chosen, finds ROT47 by itself.
        rot47 = cli(args.cli, ["-a", "[:graph:]", "47"], b"Meet me at the old bridge after midnight.")
        set_text(driver, rot47.decode())
        driver.find_element(By.ID, "guess").click()
        settle(driver)
        check("Guess finds ROT47 by itself", value(driver, "result") == "Meet me at the old bridge after midnight."
              and value(driver, "alphabet") == "graph", value(driver, "result"))
        choose(driver, "letters")
        set_text(driver, "Учпхуочй Уёмух н теьтнчй жжуинчб: Тецчхуопн.")
        driver.find_element(By.ID, "guess").click()
        settle(driver)
        check("Guess finds the Russian alphabet by itself",
              value(driver, "result") == "Откройте Обзор и начните вводить: Настройки."
              and value(driver, "alphabet") == "[:ru:]" and "[:ru:]" in driver.find_element(By.ID, "verdict").text,
              value(driver, "result") + " / " + driver.find_element(By.ID, "verdict").text)
        choose(driver, "letters")
        set_text(driver, "1234 !?")
        driver.find_element(By.ID, "guess").click()
        settle(driver)
        check("no letters said as such", driver.find_element(By.ID, "verdict").text.startswith("No letters"))

        # Save's names: after the file opened, or caesar.txt for a typed text.
        set_text(driver, "Attack at dawn")
        shift_to(driver, "3", False)
        driver.find_element(By.ID, "save").click()
        check("a typed text saved as caesar.txt", saved(downloads, "caesar.txt", 14) == b"Dwwdfn dw gdzq")

        # A file opened, shifted, and saved as bytes.
        folder = tempfile.mkdtemp(prefix="caesar-files-")
        path = os.path.join(folder, "note.txt")
        big = ("Attack at dawn, hold the line! Ça va. " * 60000).encode()  # 2.3 MB
        with open(path, "wb") as f:
            f.write(big)
        shift_to(driver, "13", False)
        driver.find_element(By.ID, "file").send_keys(path)
        settle(driver)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return output.length") == len(big))
        driver.find_element(By.ID, "save").click()
        check("a 2 MB file opened, shifted and saved as note.shifted.txt",
              saved(downloads, "note.shifted.txt", len(big)) == cli(args.cli, ["13"], big))
        check("the text box shows only its start", len(value(driver, "text")) < len(big))

        # A 20 MiB file, edited: the box is read-only until the person
        # chooses to edit the start alone; Save writes what it says.
        path = os.path.join(folder, "big.txt")
        huge = ("It was the best of times, it was the worst of times. " * 400000)[:20 << 20].encode()
        with open(path, "wb") as f:
            f.write(huge)
        driver.find_element(By.ID, "file").clear()
        driver.find_element(By.ID, "file").send_keys(path)
        settle(driver)
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return output.length") == len(huge))
        driver.find_element(By.ID, "guess").click()
        settle(driver)
        verdict = driver.find_element(By.ID, "verdict").text
        check("after Guess on a large file, the verdict stays beside the progress's words",
              verdict.startswith("Shift 0: ") and "bytes shifted" in driver.find_element(By.ID, "status").text,
              verdict)
        shift_to(driver, "13", False)
        box = driver.find_element(By.ID, "text")
        box.send_keys(Keys.END, " ")
        settle(driver)
        shift_to(driver, "13", True)  # now decrypting
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.getElementById('progress').hidden"))
        driver.find_element(By.ID, "save").click()
        check("a 20 MiB file, typed into, saved whole as big.decrypted.txt",
              saved(downloads, "big.decrypted.txt", len(huge)) == cli(args.cli, ["-d", "13"], huge))
        check("the box says what editing the start means",
              "drops the rest" in driver.find_element(By.ID, "notice").text)
        driver.find_element(By.ID, "edit-start").click()
        box.send_keys(Keys.END, "!")
        settle(driver)
        start = value(driver, "text").encode()
        driver.find_element(By.ID, "save").click()
        check("the shown start, edited, saved as it says",
              saved(downloads, "big.decrypted.txt", len(start)) == cli(args.cli, ["-d", "13"], start))

        # The ranking on a phone: rows readable, at 390 px wide.
        driver.set_window_size(390, 844)
        set_text(driver, "Wkh vwruhv duh forvhg wrgdb.")
        wait_ranked(driver)
        sizes = driver.execute_script(
            "return Array.from(document.querySelectorAll('#ranking li span')).map(s =>"
            " parseFloat(getComputedStyle(s).fontSize))")
        check("the ranking's text is 14 px at least on a phone", sizes and min(sizes) >= 14, str(sorted(sizes)[:3]))
        driver.set_window_size(1100, 900)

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

        driver.execute_script("window.scrollTo(0, 0)")
        set_text(driver, "Wkh vwruhv duh forvhg wrgdb.")
        driver.find_element(By.ID, "guess").click()
        settle(driver)
        shot = os.path.join(args.out, "caesar-page.png")
        if os.path.exists(shot):  # a screenshot of an earlier run proves nothing
            os.remove(shot)
        driver.save_screenshot(shot)
        check(f"a screenshot in {shot}", os.path.exists(shot))

        # A browser older than Uint8Array.fromBase64 unpacks the module too.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete Uint8Array.fromBase64;"})
        driver.get(url)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "yes")
        check("the page starts without Uint8Array.fromBase64",
              driver.execute_script("return Uint8Array.fromBase64 === undefined") and
              value(driver, "result") == "The stores are closed today.", value(driver, "result"))
    finally:
        driver.quit()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
