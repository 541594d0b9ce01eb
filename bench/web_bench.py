#!/usr/bin/python3
"""Measures the web page in headless Chromium (Debian's, with Debian's
python3 and its Selenium): the time from navigation to the first result
(a text that is in the box as the page starts, guessed and decrypted),
cold (the browser's first load of it) and warm (the best of three, each
after a blank page), and its median over several loads; a 20 MiB file
opened, guessed and decrypted, ready to save, then shifted by hand; and
the letter shift in WebAssembly on one buffer, in bytes per second.
Prints one JSON object.

usage: web_bench.py PAGE [--loads N]
"""

import argparse
import json
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from test_page import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

MiB = 1 << 20


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--loads", type=int, default=11)
    args = parser.parse_args()
    url = "file://" + os.path.abspath(args.page)
    driver = browser(tempfile.mkdtemp(prefix="caesar-bench-"))
    result = {}
    # The text is in the box before the page's script runs, as a text the
    # browser kept for the box would be.
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        document.addEventListener("readystatechange", () => {
          const box = document.getElementById("text");
          if (box && !box.value) box.value = "Gur dhvpx oebja sbk whzcf bire gur ynml qbt.";
        });"""})
    try:
        def load():
            driver.get(url)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "yes")
            answer = driver.execute_script("return document.getElementById('result').value")
            if answer != "The quick brown fox jumps over the lazy dog.":
                sys.exit(f"web_bench.py: the first result is {answer!r}, not the text's answer")
            return driver.execute_script(
                "return [Number(document.body.dataset.readyAt),"
                " performance.getEntriesByType('navigation')[0].loadEventStart]")

        result["first_result_cold_ms"] = load()[0]
        warm = []
        for _ in range(3):
            driver.get("about:blank")
            warm.append(load()[0])
        result["first_result_warm_ms"] = min(warm)
        ready, after_load = [], []
        for _ in range(args.loads):
            at, started = load()
            ready.append(at)
            after_load.append(max(0.0, at - started))
        result["ready_ms"] = statistics.median(ready)
        result["ready_after_load_ms"] = statistics.median(after_load)

        folder = tempfile.mkdtemp(prefix="caesar-bench-files-")
        path = os.path.join(folder, "big.txt")
        line = b"It was the best of times, it was the worst of times; it was the age of wisdom.\n"
        with open(path, "wb") as f:
            f.write(line * (20 * MiB // len(line)))
        size = os.path.getsize(path)
        driver.find_element(By.ID, "file").send_keys(path)
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(
            "return output.length === arguments[0] && Number(document.body.dataset.done) >"
            " Number(document.body.dataset.started)", size))
        result["file_guess_ms"] = driver.execute_script(
            "return Number(document.body.dataset.done) - Number(document.body.dataset.started)")
        result["file_bytes"] = size
        driver.execute_script("document.body.dataset.started = performance.now();"
                              "document.getElementById('shift').value = '7';"
                              "document.getElementById('shift').dispatchEvent(new Event('input'));")
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(
            "return Number(document.body.dataset.done) > Number(document.body.dataset.started)"))
        result["file_shift_ms"] = driver.execute_script(
            "return Number(document.body.dataset.done) - Number(document.body.dataset.started)")

        # The shift alone, in WebAssembly, on one 1 MiB buffer, many times.
        result["wasm_bytes_per_second"] = driver.execute_script("""
            const n = 1 << 20, rounds = 400;
            const p = wasm.caesar_alloc(n);
            new Uint8Array(wasm.memory.buffer, p, n).fill(65);
            wasm.caesar_shift(p, n, 3);
            const t0 = performance.now();
            for (let i = 0; i < rounds; ++i) wasm.caesar_shift(p, n, 3);
            const seconds = (performance.now() - t0) / 1000;
            wasm.caesar_free(p);
            return n * rounds / seconds;""")
    finally:
        driver.quit()
    print(json.dumps(result))


if __name__ == "__main__":
    main()
