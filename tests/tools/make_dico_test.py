"""tools/make-dico --words on a tiny word list: the file it writes is well-formed, holds
exactly the usable words in French order followed by padding, and two runs give the same
bytes. Exits 77 (skipped) when espeak-ng or hunspell-fr is not installed."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VOXIBAR_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))
MAKE_DICO = os.path.join(SOURCE_DIR, "tools", "make-dico")
ENTRY_COUNT = 70646
SKIP = 77

WORDS = [
    "chat", "  maison  ", "", "bon", "pain", "bain", "nuit", "c\u0153ur", "coeur",
    "chat", "Chat", "c\u00f4t\u00e9", "cote", "cot\u00e9", "c\u00f4te",
    "aujourd'hui", "grand-m\u00e8re", "\u00e7a", "rythme",
    "parking",   # espeak's English voice: a loanword, said in French sounds
    "a,b",       # a comma would split the line
    "\u00c0la",  # a capital CP437 has not
]
# The usable words in French order (coeur once: cœur is spelled out the same).
EXPECTED_WORDS = [b"aujourd'hui", b"bain", b"bon", b"\x87a", b"chat", b"Chat", b"coeur",
                  b"cote", b"c\x93te", b"cot\x82", b"c\x93t\x82", b"grand-m\x8are",
                  b"maison", b"nuit", b"pain", b"parking", b"rythme"]


def run(word_list, out):
    return subprocess.run([sys.executable, "-I", MAKE_DICO, "--no-install", "--words",
                           word_list, "--out", out], capture_output=True, text=True)


class WordList(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.list = os.path.join(cls.dir.name, "words.txt")
        with open(cls.list, "w", encoding="utf-8") as f:
            f.write("\n".join(WORDS) + "\n")
        cls.outputs = []
        for n in (1, 2):
            out = os.path.join(cls.dir.name, f"dico{n}.txt")
            result = run(cls.list, out)
            if result.returncode != 0:
                raise AssertionError(f"make-dico failed: {result.stderr}")
            cls.stdout = result.stdout
            cls.stderr = result.stderr
            with open(out, "rb") as f:
                cls.outputs.append(f.read())
        cls.lines = cls.outputs[0].split(b"\r\n")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_two_runs_write_the_same_bytes(self):
        self.assertEqual(self.outputs[0], self.outputs[1])

    def test_exactly_the_entry_count_of_crlf_lines(self):
        self.assertEqual(self.lines[-1], b"")  # the last line ends with CR LF too
        lines = self.lines[:-1]
        self.assertEqual(len(lines), ENTRY_COUNT)
        for line in lines:
            self.assertNotIn(b"\r", line)
            self.assertNotIn(b"\n", line)
            self.assertNotIn(b",", line)
            self.assertLessEqual(len(line), 255)
            self.assertIn(b"/", line[2:])

    def test_usable_words_in_french_order_then_padding(self):
        entries = [line[2:].split(b"/", 1) for line in self.lines[:-1]]
        written = [w for _, w in entries]
        self.assertEqual(written[:len(EXPECTED_WORDS)], EXPECTED_WORDS)
        padding = entries[len(EXPECTED_WORDS):]
        self.assertEqual(len(padding), ENTRY_COUNT - len(EXPECTED_WORDS))
        self.assertEqual(padding[0], [b"~~", b"~00001"])
        self.assertEqual(padding[-1], [b"~~", b"~%05d" % len(padding)])
        self.assertIn("padding", self.stderr)

    def test_pronunciations_in_the_phoneme_code(self):
        entries = dict(line.split(b"/", 1)[::-1] for line in self.lines[:len(EXPECTED_WORDS)])
        cases = {b"bon": b"NAb3", b"pain": b"NMp5", b"nuit": b"NMn8i", b"coeur": b"NMk9R",
                 b"chat": b"NMSa", b"maison": b"NMmEz3",
                 b"rythme": b"NMRitm",  # th read in French
                 b"parking": b"NMpaRkiG"}
        for word, start in cases.items():
            with self.subTest(word=word):
                self.assertEqual(entries[word], start)

    def test_summary_names_what_was_dropped_and_why(self):
        for reason in ("duplicate", "CP437"):
            self.assertIn(reason, self.stdout)


def main():
    probe = run(os.devnull, os.devnull)
    if probe.returncode == 2 and "missing Debian packages" in probe.stderr:
        print("SKIPPED: " + probe.stderr.strip())
        return SKIP
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
