#!/usr/bin/python3
"""The page in a real browser: headless Chromium driven by Selenium, both
Debian's (chromium, chromium-driver, python3-selenium), run with Debian's
own python3.

usage: test_page.py --page caesar.html --cli caesar [--out DIR]

Opens the page from file://, types and pastes, moves the shift, opens a
file, runs the guess, chooses a bar, and checks every result against the
command line on a table of texts; checks that the page asked the network
for nothing and logged no error, and saves a screenshot in DIR. Prints a
line per check and ends with "N passed, N failed".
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
LETTERS = ["-a", "a-z", "-a", "A-Z"]
TEXTS = [
    "Hello, World!",
    "Wkh vwruhv duh forvhg wrgdb.",
    "Ça été très simple: l'élève a dit «ﬁn» — 42 € 😀 Zz",
    "",
    "1234 !?",
    "Der Hund schläft unter dem großen Tisch in der Küche.\nZeile zwei.\n",
    "It was the best of times, it was the worst of times. " * 400,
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
    return subprocess.run([command] + args, input=data, capture_output=True, check=True).stdout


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
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#ranking g.shift')).map(g => g.getAttribute('aria-label'))")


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

        # Every text against the command line: a shift, and the guess.
        for text in TEXTS:
            data = text.encode()
            label = repr(text[:24])
            set_text(driver, text)
            driver.execute_script("document.getElementById('decrypt').checked = false;"
                                  "document.getElementById('shift').value = '7';"
                                  "document.getElementById('shift').dispatchEvent(new Event('input'));")
            settle(driver)
            got = driver.execute_script("return new TextDecoder().decode(output)").encode()
            check(f"shift 7 of {label} as caesar 7", got == cli(args.cli, ["7"], data))
            driver.find_element(By.ID, "guess").click()
            settle(driver)
            WebDriverWait(driver, 30).until(lambda d: len(ranking(d)) == 26)
            # The page guesses among the letters alone.
            want = cli(args.cli, ["--guess", "--rank"] + LETTERS, data).decode().splitlines()
            want = [f"Shift {int(line[:2])}: {line[4:11].strip()}, {line[13:15]}" for line in want]
            check(f"the ranking of {label} as caesar --guess --rank", ranking(driver) == want,
                  f"{ranking(driver)[:2]} against {want[:2]}")
            got = driver.execute_script("return new TextDecoder().decode(output)").encode()
            check(f"the guess of {label} as caesar --guess", got == cli(args.cli, ["--guess"] + LETTERS, data))

        # Choosing a bar, from the keyboard: the third shift.
        set_text(driver, "Wkh vwruhv duh forvhg wrgdb.")
        driver.find_element(By.ID, "guess").click()
        settle(driver)
        bars = driver.find_elements(By.CSS_SELECTOR, "#ranking g.shift")
        third = int(bars[2].get_attribute("aria-label").split()[1].rstrip(":"))
        driver.execute_script("arguments[0].focus()", bars[2])
        bars[2].send_keys(Keys.ENTER)
        settle(driver)
        want = cli(args.cli, ["-d", str(third)], b"Wkh vwruhv duh forvhg wrgdb.").decode()
        check("a bar chosen applies its shift", value(driver, "result") == want, value(driver, "result"))
        bars = driver.find_elements(By.CSS_SELECTOR, "#ranking g.shift")
        bars[0].click()
        settle(driver)
        check("a bar clicked applies its shift", value(driver, "result") == "The stores are closed today.")

        # A file opened, shifted, and saved as bytes.
        folder = tempfile.mkdtemp(prefix="caesar-files-")
        path = os.path.join(folder, "note.txt")
        big = ("Attack at dawn, hold the line! Ça va. " * 60000).encode()  # 2.3 MB
        with open(path, "wb") as f:
            f.write(big)
        driver.execute_script("document.getElementById('decrypt').checked = false;"
                              "document.getElementById('shift').value = '13';")
        driver.find_element(By.ID, "file").send_keys(path)
        settle(driver)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return output.length") == len(big))
        driver.find_element(By.ID, "save").click()
        saved = os.path.join(downloads, "note.caesar.txt")
        for _ in range(100):
            if os.path.exists(saved) and os.path.getsize(saved) == len(big):
                break
            time.sleep(0.1)
        with open(saved, "rb") as f:
            check("a 2 MB file opened, shifted and saved", f.read() == cli(args.cli, ["13"], big))
        check("the text box shows only its start", len(value(driver, "text")) < len(big))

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
        driver.save_screenshot(shot)
        check(f"a screenshot in {shot}", os.path.exists(shot))
    finally:
        driver.quit()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
