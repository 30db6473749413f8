"""tools/make-dico --words on a tiny word list: the dico.txt it writes is well-formed,
holds exactly the usable words in French order followed by padding, the lexicon beside it
every usable word with its reading and frequency, and two runs give the same bytes. Exits
77 (skipped) when a source cannot be had (a Debian package, the npm registry)."""

import os
import sys
import tempfile
import unittest

import dico_runs

ENTRY_COUNT = 70646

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


# The lexicon holds the usable words dico.txt cannot write too.
LEXICON_ONLY = ["\u00c0la"]


class WordList(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.list = os.path.join(cls.dir.name, "words.txt")
        with open(cls.list, "w", encoding="utf-8") as f:
            f.write("\n".join(WORDS) + "\n")
        # Two runs side by side, each in its own folder; the second names its lexicon.
        runs = []
        for n in (1, 2):
            os.mkdir(os.path.join(cls.dir.name, str(n)))
            out = os.path.join(cls.dir.name, str(n), "dico.txt")
            extra = ["--lexicon-out", os.path.join(cls.dir.name, "lexicon2.tsv")] if n == 2 \
                else []
            runs.append(dico_runs.make_dico("--words", cls.list, "--out", out, *extra))
        cls.outputs = []
        cls.lexicons = []
        for n, process in enumerate(runs, start=1):
            stdout, stderr = process.communicate()
            if process.returncode != 0:
                raise AssertionError(f"make-dico failed: {stderr}")
            cls.stdout = stdout
            cls.stderr = stderr
            with open(os.path.join(cls.dir.name, str(n), "dico.txt"), "rb") as f:
                cls.outputs.append(f.read())
            lexicon = os.path.join(cls.dir.name, "1", "lexicon.tsv") if n == 1 else \
                os.path.join(cls.dir.name, "lexicon2.tsv")
            with open(lexicon, "rb") as f:
                cls.lexicons.append(f.read())
        cls.lines = cls.outputs[0].split(b"\r\n")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_two_runs_write_the_same_bytes(self):
        self.assertEqual(self.outputs[0], self.outputs[1])
        self.assertEqual(self.lexicons[0], self.lexicons[1])

    def test_the_lexicon_holds_every_usable_word_with_its_reading_and_frequency(self):
        text = self.lexicons[0].decode("utf-8")
        self.assertNotIn("\r", text)
        rows = [line.split("\t") for line in text.split("\n")[:-1]]
        self.assertEqual(rows[0], ["written", "phonetic", "class", "per_million",
                                   "frequency_source", "reading_source", "lemma"])
        by_word = {r[0]: r for r in rows[1:]}
        self.assertEqual(len(by_word), len(rows) - 1)   # one row a word
        dico_words = [w.decode("cp437").replace("oe", "\u0153") if w == b"coeur" else
                      w.decode("cp437") for w in EXPECTED_WORDS]
        self.assertEqual(sorted(by_word), sorted(dico_words + LEXICON_ONLY))
        cases = [
            # (word, phonetic, class, frequency source, reading source, lemma)
            ("bon", "b3", "NA", "subtitles", "checked", "bon"),
            ("c\u0153ur", "k9R", "NM", "subtitles", "checked", "c\u0153ur"),
            ("cot\u00e9", "kOte", "VB", "subtitles", "derived", "coter"),
            ("Chat", "Sa", "NM", "floor", "synthesised", "chat"),   # no list spells it so
            ("\u00c0la", "ala", "XX", "floor", "synthesised", "\u00c0la"),
        ]
        for word, phonetic, code, frequency_source, reading_source, lemma in cases:
            with self.subTest(word=word):
                row = by_word[word]
                self.assertEqual(row[1:3] + row[4:], [phonetic, code, frequency_source,
                                                      reading_source, lemma])
        # One scale: everyday words far above the floor, in their order of use.
        per_million = {w: float(r[3]) for w, r in by_word.items()}
        self.assertGreater(per_million["bon"], per_million["pain"])
        self.assertGreater(per_million["pain"], per_million["Chat"])
        self.assertEqual(per_million["Chat"], 0.001)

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
    reason = dico_runs.unavailable()
    if reason:
        print("SKIPPED: " + reason)
        return dico_runs.SKIP
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
