#!/usr/bin/env python3
"""The page of voxibar --serve in a real headless Chromium, driven through ChromeDriver.

Types a word, picks a rule, follows result links, downloads the list, draws the picture
(checked on a screenshot), works with the keyboard alone, on a phone-sized window and with
JavaScript off, and shows a crafted dictionary's words as text. Skipped (exit status 77,
the reason on stderr) when Chromium, ChromeDriver or Selenium is missing.

    page_test.py                      the tests (VOXIBAR_BINARY names the program)
    page_test.py --screenshot FILE    only a screenshot of the page, for the README

Chromium is found on PATH or through VOXIBAR_CHROMIUM, ChromeDriver likewise
(VOXIBAR_CHROMEDRIVER). It runs with a profile of its own, no network but the server's,
and --no-sandbox only when the test runs as root, where Chromium will not start without it.
"""
import argparse
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("VOXIBAR_SOURCE_DIR", os.path.join(HERE, "..", ".."))
WAIT = 60  # seconds for anything the page does; the sanitizer builds are slow

try:
    from selenium import webdriver
    from selenium.common.exceptions import (NoAlertPresentException,
                                            StaleElementReferenceException)
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None


def find_program(variable, names):
    named = os.environ.get(variable)
    if named:
        return named if os.access(named, os.X_OK) else None
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


CHROMIUM = find_program("VOXIBAR_CHROMIUM", ["chromium", "chromium-browser"])
CHROMEDRIVER = find_program("VOXIBAR_CHROMEDRIVER", ["chromedriver"])


def missing():
    """Why the browser tests cannot run here, or None."""
    if webdriver is None:
        return "python3-selenium is not installed (tools/install-deps test)"
    try:
        import PIL  # noqa: F401  (the screenshots are read with it)
    except ImportError:
        return "python3-pil is not installed (tools/install-deps test)"
    if CHROMIUM is None:
        return "no chromium on PATH or in VOXIBAR_CHROMIUM (tools/install-deps test)"
    if CHROMEDRIVER is None:
        return "no chromedriver on PATH or in VOXIBAR_CHROMEDRIVER (tools/install-deps test)"
    return None


class Server:
    """voxibar --serve on a free port of 127.0.0.1, until stop()."""

    def __init__(self, dictionary):
        binary = os.environ.get("VOXIBAR_BINARY", os.path.join(SOURCE_DIR, "build", "debug",
                                                               "program", "voxibar"))
        self.process = subprocess.Popen([binary, "--serve=127.0.0.1:0", "-d", dictionary],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        line = self.process.stdout.readline().decode("utf-8", "replace")
        found = re.search(r"(http://127\.0\.0\.1:[0-9]+/)", line)
        if not found:
            self.process.kill()
            raise RuntimeError("voxibar --serve named no address: " + line +
                               self.process.stderr.read().decode("utf-8", "replace"))
        self.url = found.group(1)

    def stop(self):
        self.process.terminate()
        status = self.process.wait(timeout=30)
        self.process.stdout.close()
        self.process.stderr.close()
        if status != 0:
            raise RuntimeError(f"voxibar --serve ended with status {status}")


def browser(javascript=True, size=(1000, 1000), downloads=None):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="voxibar-chromium-")
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-extensions", "--lang=en",
                 f"--user-data-dir={profile}", f"--window-size={size[0]},{size[1]}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    prefs = {}
    if not javascript:
        prefs["profile.managed_default_content_settings.javascript"] = 2
    if downloads:
        prefs.update({"download.default_directory": downloads,
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile_folder = profile
    return driver


def close(driver):
    driver.quit()
    shutil.rmtree(driver.profile_folder, ignore_errors=True)


def wait_for_word(driver, word):
    """Waits until the results name word; returns their heading."""
    def shown(d):
        headings = d.find_elements(By.CSS_SELECTOR, "#results h2")
        return headings and headings[0].text.split(" ")[0] == word and headings[0]
    # The script may replace the results between the look and the read: look again.
    return WebDriverWait(driver, WAIT,
                         ignored_exceptions=[StaleElementReferenceException]).until(shown)


def wait_for_picture(driver):
    return WebDriverWait(driver, WAIT).until(
        lambda d: d.find_elements(By.CSS_SELECTOR, "#picture svg") or False)[0]


def rows(driver):
    return driver.find_elements(By.CSS_SELECTOR, "table.matches tbody tr")


def query_of(url):
    return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(url).query))


def ink_share(png, background=(255, 255, 255)):
    """The share of a PNG's pixels that differ from the background, and of the blue ones."""
    from PIL import Image
    image = Image.open(io.BytesIO(png)).convert("RGB")
    pixels = list(image.getdata())
    inked = sum(1 for p in pixels if sum(abs(a - b) for a, b in zip(p, background)) > 60)
    blue = sum(1 for (r, g, b) in pixels if b > 150 and r < 90 and g < 130)
    return inked / len(pixels), blue / len(pixels)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(os.path.join(SOURCE_DIR, "data", "dico.txt"))
        cls.downloads = tempfile.mkdtemp(prefix="voxibar-downloads-")
        cls.driver = browser(downloads=cls.downloads)

    @classmethod
    def tearDownClass(cls):
        close(cls.driver)
        shutil.rmtree(cls.downloads, ignore_errors=True)
        cls.server.stop()

    def setUp(self):
        self.driver.get(self.server.url)
        WebDriverWait(self.driver, WAIT).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready"))

    def tearDown(self):
        # The page's script and its Content-Security-Policy go together: a violation or a
        # script error is logged as severe. The API's 4xx answers are logged too, and the
        # page shows them.
        errors = [e["message"] for e in self.driver.get_log("browser")
                  if e["level"] == "SEVERE" and "Failed to load resource" not in e["message"]]
        self.assertEqual(errors, [])

    def search(self, word, rule=None):
        field = self.driver.find_element(By.ID, "word")
        field.clear()
        field.send_keys(word)
        if rule:
            Select(self.driver.find_element(By.ID, "rule")).select_by_value(rule)
        field.send_keys(Keys.ENTER)
        return wait_for_word(self.driver, word)

    def test_type_a_word_pick_a_rule_and_follow_a_result(self):
        self.search("mère", "rhyme")
        summary = self.driver.find_element(By.CSS_SELECTOR, "#results .summary").text
        self.assertRegex(summary, r"^[0-9]+ rhymes$")
        self.assertEqual(int(summary.split()[0]), len(rows(self.driver)))
        words = [r.find_element(By.CSS_SELECTOR, "td a").text for r in rows(self.driver)]
        self.assertIn("père", words)
        self.assertNotIn("mère", words)
        self.assertEqual(query_of(self.driver.current_url), {"word": "mère", "rule": "rhyme"})
        # Phonemes beside each word, as the API gives them: all rhyme in ER.
        self.assertTrue(all(r.find_elements(By.TAG_NAME, "td")[1].text.endswith("ER")
                            for r in rows(self.driver)[:50]))

        self.driver.find_element(By.LINK_TEXT, "père").click()
        wait_for_word(self.driver, "père")
        self.assertEqual(query_of(self.driver.current_url), {"word": "père", "rule": "rhyme"})
        self.assertEqual(self.driver.find_element(By.ID, "word").get_attribute("value"), "père")
        # The browser's history goes back to the word before.
        self.driver.back()
        wait_for_word(self.driver, "mère")

    def test_the_measures_link_to_their_listing(self):
        self.search("bon", "neighbour")
        measures = {m.get_attribute("data-measure"): m.find_element(By.TAG_NAME, "dd").text
                    for m in self.driver.find_elements(By.CSS_SELECTOR, ".measures div")}
        self.assertEqual(measures["syllables"], "1")
        self.assertEqual(measures["neighbours"],
                         self.driver.find_element(By.CSS_SELECTOR, ".summary").text.split()[0])
        self.driver.find_element(By.CSS_SELECTOR, "[data-measure=homophones] a").click()
        WebDriverWait(self.driver, WAIT).until(
            lambda d: query_of(d.current_url).get("rule") == "homophone")
        # The heading names bon already: the summary tells the new listing is in.
        WebDriverWait(self.driver, WAIT, ignored_exceptions=[StaleElementReferenceException]).until(
            lambda d: d.find_element(By.CSS_SELECTOR, "#results .summary").text.endswith(
                ("homophone", "homophones")))
        self.assertEqual(len(rows(self.driver)), int(measures["homophones"]))

    def test_the_picture_is_drawn(self):
        self.search("bon", "neighbour")
        svg = wait_for_picture(self.driver)
        nodes = svg.find_elements(By.CSS_SELECTOR, "circle.dot")
        self.assertGreater(len(nodes), 10)
        # One spoke per phoneme of b3, and one for phonemes added at the end.
        self.assertEqual([t.text for t in svg.find_elements(By.CSS_SELECTOR, "text.position")],
                         ["b", "3", "+"])
        inked, blue = ink_share(svg.screenshot_as_png)
        self.assertGreater(inked, 0.03)
        self.assertGreater(blue, 0.005)
        # A node searches the first word that says it.
        node = svg.find_element(By.CSS_SELECTOR, "a[data-query]")
        word = query_of("/?" + node.get_attribute("data-query"))["word"]
        self.driver.execute_script(
            "arguments[0].dispatchEvent(new MouseEvent('click', {bubbles: true}))", node)
        wait_for_word(self.driver, word)

    def test_download_the_list(self):
        self.search("bon", "homophone")
        self.driver.find_element(By.CSS_SELECTOR, "a.download").click()
        path = os.path.join(self.downloads, "bon-homophone.tsv")
        deadline = time.time() + WAIT
        while not os.path.exists(path) and time.time() < deadline:
            time.sleep(0.1)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "written\tphonemes")  # as voxibar -p --header prints it
        shown = [r.find_element(By.CSS_SELECTOR, "td a").text for r in rows(self.driver)]
        self.assertEqual([line.split("\t")[0] for line in lines[1:]], shown)
        self.assertTrue(all(line.split("\t")[1] == "b3" for line in lines[1:]))

    def test_phonemes_in_ipa(self):
        self.driver.find_element(By.CSS_SELECTOR, "details.filters summary").click()
        self.driver.find_element(By.ID, "f-ipa").click()
        heading = self.search("bon")
        self.assertIn("/bɔ̃/", heading.text)
        self.assertEqual(query_of(self.driver.current_url).get("ipa"), "1")
        self.assertTrue(self.driver.find_element(By.ID, "f-ipa").is_selected())
        # The matches' phonemes too, and a link keeps asking in IPA.
        self.assertEqual(rows(self.driver)[0].find_elements(By.TAG_NAME, "td")[1].text, "ba")
        self.driver.find_element(By.LINK_TEXT, "bain").click()
        heading = wait_for_word(self.driver, "bain")
        self.assertIn("/bɛ̃/", heading.text)

    def test_a_word_not_found_offers_spellings(self):
        self.search("bonn")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#results .message").text,
                         "Not in the dictionary.")
        suggestions = [a.text for a in
                       self.driver.find_elements(By.CSS_SELECTOR, "ul.suggestions a")]
        self.assertIn("bon", suggestions)
        self.driver.find_element(By.LINK_TEXT, "bon").click()
        wait_for_word(self.driver, "bon")

    def test_the_keyboard_alone(self):
        active = lambda: self.driver.switch_to.active_element
        self.assertEqual(active().get_attribute("id"), "word")  # the field has the focus
        active().send_keys("mer")
        active().send_keys(Keys.TAB)
        self.assertEqual(active().get_attribute("id"), "rule")
        active().send_keys(Keys.ARROW_DOWN)  # sound to neighbour
        active().send_keys(Keys.TAB)
        self.assertEqual(active().tag_name, "button")
        active().send_keys(Keys.ENTER)
        wait_for_word(self.driver, "mer")
        self.assertEqual(query_of(self.driver.current_url).get("rule"), "neighbour")
        # Tab on to the first word of the listing, and Enter searches it.
        for _ in range(80):
            active().send_keys(Keys.TAB)
            if active().find_elements(By.XPATH, "ancestor::table[@class='matches']"):
                break
        else:
            self.fail("no word of the listing was reached with Tab")
        word = active().text
        active().send_keys(Keys.ENTER)
        wait_for_word(self.driver, word)
        self.assertEqual(active().get_attribute("id"), "results")  # the new listing next

    def test_a_phone_sized_window(self):
        phone = browser(size=(375, 740))
        try:
            phone.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 375, "height": 740, "deviceScaleFactor": 2, "mobile": True})
            phone.get(self.server.url + "?word=chat&rule=neighbour")
            wait_for_word(phone, "chat")
            svg = wait_for_picture(phone)
            width = phone.execute_script("return window.innerWidth")
            self.assertEqual(width, 375)
            self.assertLessEqual(
                phone.execute_script("return document.documentElement.scrollWidth"), width)
            self.assertLessEqual(svg.rect["x"] + svg.rect["width"], width)
            self.assertGreater(phone.find_element(By.ID, "word").rect["width"], 0.8 * width - 40)
            self.assertGreater(len(rows(phone)), 10)
        finally:
            close(phone)

    def test_without_javascript_the_form_lists_on_the_server(self):
        plain = browser(javascript=False)
        try:
            plain.get(self.server.url)
            field = plain.find_element(By.ID, "word")
            field.send_keys("mère")
            Select(plain.find_element(By.ID, "rule")).select_by_value("neighbour")
            field.send_keys(Keys.ENTER)
            wait_for_word(plain, "mère")
            # The plain form sends every field, the choices left at their defaults too.
            asked = query_of(plain.current_url)
            self.assertEqual((asked["word"], asked["rule"]), ("mère", "neighbour"))
            self.assertEqual(asked.get("sort", "dictionary"), "dictionary")
            words = [r.find_element(By.CSS_SELECTOR, "td a").text for r in rows(plain)]
            self.assertIn("père", words)
            self.assertEqual(plain.find_elements(By.CSS_SELECTOR, "#picture"), [])
            plain.find_element(By.LINK_TEXT, words[0]).click()
            wait_for_word(plain, words[0])
        finally:
            close(plain)


CRAFTED = (b"NMbo/<script>window.pwned=1</script>\r\n"
           b"NMbo/\"><img src=x onerror=\"window.pwned=2\">\r\n"
           b"NMbo/\x01\x1b[2J\xff\r\n"
           b"NMbol/bol\r\n")


class CraftedDictionaryTest(unittest.TestCase):
    def test_its_words_are_shown_as_text(self):
        folder = tempfile.mkdtemp(prefix="voxibar-crafted-")
        dictionary = os.path.join(folder, "dico.txt")
        with open(dictionary, "wb") as f:
            f.write(CRAFTED)
        server = Server(dictionary)
        driver = browser()
        try:
            for url in (server.url + "?word=bol&rule=neighbour",):
                driver.get(url)
                wait_for_word(driver, "bol")
                wait_for_picture(driver)
                words = [r.find_element(By.CSS_SELECTOR, "td a").text for r in rows(driver)]
                self.assertEqual(words[:2], ["<script>window.pwned=1</script>",
                                             "\"><img src=x onerror=\"window.pwned=2\">"])
                self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#results img"), [])
                self.assertIsNone(driver.execute_script("return window.pwned"))
                with self.assertRaises(NoAlertPresentException):
                    driver.switch_to.alert.text
                # Follow the crafted word: it is searched as the text it is.
                driver.find_element(By.PARTIAL_LINK_TEXT, "<script>").click()
                wait_for_word(driver, "<script>window.pwned=1</script>")
                self.assertIsNone(driver.execute_script("return window.pwned"))
        finally:
            close(driver)
            server.stop()
            shutil.rmtree(folder, ignore_errors=True)


def screenshot(path):
    """The page for bon's neighbours, as the README shows it, in few colours."""
    from PIL import Image
    server = Server(os.path.join(SOURCE_DIR, "data", "dico.txt"))
    driver = browser(size=(900, 1000))
    try:
        driver.get(server.url + "?word=bon&rule=neighbour")
        wait_for_word(driver, "bon")
        wait_for_picture(driver)
        time.sleep(0.5)
        image = Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")
        image.quantize(colors=48).save(path, optimize=True)
    finally:
        close(driver)
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--screenshot", metavar="FILE")
    args, rest = parser.parse_known_args()
    reason = missing()
    if reason:
        print(f"page_test: skipped: {reason}", file=sys.stderr)
        return SKIP
    if args.screenshot:
        screenshot(args.screenshot)
        return 0
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
