"""The parts of the dictionary generator that decide bytes without any outside program:
espeak's mnemonics to the phoneme code, the written form, the order, the word class and
the padding."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.environ.get("VOXIBAR_SOURCE_DIR",
                                               os.path.join(os.path.dirname(__file__), "..", "..")),
                                "tools"))

from dicomake import output, phonemes, sources, words  # noqa: E402


class PhonemeCode(unittest.TestCase):
    def test_mnemonics_map_to_one_character_per_phoneme(self):
        cases = [
            (["b", "'O~"], "b3"),                       # bon: stress dropped, nasal
            (["p", "'E~"], "p5"),                       # pain
            (["b", "r", "'W~"], "bR1"),                 # brun
            (["p", "@", "t", "'i"], "p#ti"),            # petit: schwa
            (["p", "'Y"], "p2"), (["p", "'W", "r"], "p9R"),  # peu, peur
            (["m", "O~", "t", "'a", "n^"], "m3taN"),    # montagne
            (["_|", "y", "'i", "t"], "8it"),            # huit: pause mark, glide
            (["n", "y", "'i"], "n8i"),                  # nuit
            (["t", "y", "'e"], "t8e"),                  # tuer
            (["k", "r", "y", "'E", "l"], "kRyEl"),      # cruel: vowel after a cluster
            (["b", "r", "y", "'i"], "bR8i"),            # bruit: glide before i
            (["b", "r", "y", "j", "'A~"], "bRyj@"),     # bruyant: y before j stays
            (["r", "'y"], "Ry"),                        # rue: final y stays
            (["p", "'a:", "t"], "pat"),                 # length mark
            (["a", "p", "a", "r", "i", ";", "j", "'e"], "apaRije"),  # syllable mark
            (["p", "'E", "t2"], "pEt"),                 # liaison variant
            ([",a-", "m", "'i"], "ami"),                # secondary stress, reduced vowel
        ]
        for tokens, code in cases:
            with self.subTest(tokens=tokens):
                self.assertEqual(phonemes.to_code(tokens), (code, None))

    def test_foreign_voice_and_unknown_sounds_are_refused(self):
        self.assertEqual(phonemes.to_code(["(en)", "p", "'A@", "k", "I", "N", "(fr)"]),
                         (None, phonemes.FOREIGN))
        code, problem = phonemes.to_code(["x", "'a"])
        self.assertIsNone(code)
        self.assertTrue(problem.startswith(phonemes.UNKNOWN))

    def test_codes_are_distinct_printable_ascii_that_the_line_format_allows(self):
        self.assertEqual(len(set(phonemes.CODES)), len(phonemes.CODES))
        for c in phonemes.CODES:
            self.assertTrue(c.isprintable() and c.isascii() and c not in ' /,"~', c)
        self.assertEqual(set(phonemes.ESPEAK_TO_CODE.values()) - {"dZ", "tS"},
                         set(phonemes.CODES) - {"8"})


class FakeEspeak:
    """espeak's answers for a few spellings; anything else is read in English."""

    def __init__(self, answers):
        self.answers = answers
        self.asked = []

    def mnemonics(self, word):
        self.asked.append(word)
        return self.answers.get(word, ["(en)", "w", "'0", "t", "(fr)"])


class Pronounce(unittest.TestCase):
    def test_english_readings_are_retried_in_french_or_refused(self):
        cases = [
            # (word, espeak's French answers, form, reason)
            ("chat", {"chat": ["S", "'a"]}, "Sa", None),
            ("rythme", {"rytme": ["r", "'i", "t", "m"]}, "Ritm", None),    # th read as t
            ("luth", {"lutte": ["l", "'y", "t"]}, "lyt", None),             # final th kept
            ("maths", {"mattes": ["m", "'a", "t"]}, "mat", None),
            ("dos", {"d\u00f4": ["d", "'o:"]}, "do", None),                 # respelled
            ("parking", {}, None, phonemes.ENGLISH),
            ("hm", {"hm": ["_|"]}, None, phonemes.SILENT),
            ("long", {"long": ["a"] * 49}, None, phonemes.TOO_LONG),
        ]
        for word, answers, form, reason in cases:
            with self.subTest(word=word):
                self.assertEqual(phonemes.pronounce(FakeEspeak(answers), word), (form, reason))


class WrittenForm(unittest.TestCase):
    def test_cp437_bytes_with_ligatures_spelled_out(self):
        cases = [
            ("chat", b"chat"), ("\u00e9t\u00e9", b"\x82t\x82"), ("c\u0153ur", b"coeur"),
            ("c\u00e6cum", b"caecum"), ("gar\u00e7on", b"gar\x87on"),
            ("aujourd'hui", b"aujourd'hui"), ("grand-m\u00e8re", b"grand-m\x8are"),
            ("\u00c9t\u00e9", b"\x90t\x82"),
            ("\u00c0", None), ("a,b", None), ("a b", None), ("a/b", None), ("x2", None),
        ]
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(words.written_form(word), expected)

    def test_forms_that_are_no_usable_word(self):
        cases = [("km", words.ABBREVIATION), ("cf.", words.ABBREVIATION),
                 ("l'", words.ELISION), ("-t-il", words.ELISION), ("a b", words.BLANK),
                 ("\u00c0la", words.NOT_CP437), ("a" * 205, words.TOO_LONG),
                 ("y", None), ("\u00e0", None), ("porte-monnaie", None)]
        for word, reason in cases:
            with self.subTest(word=word):
                self.assertEqual(words.shape_problem(word), reason)


class FrenchOrder(unittest.TestCase):
    def test_accents_count_after_letters_from_the_end_of_the_word(self):
        shuffled = ["c\u00f4t\u00e9", "cotes", "cote", "cot\u00e9", "c\u00f4te", "coter"]
        self.assertEqual(sorted(shuffled, key=output.sort_key),
                         ["cote", "c\u00f4te", "cot\u00e9", "c\u00f4t\u00e9", "coter", "cotes"])

    def test_accented_initials_ligatures_hyphens_and_capitals_sort_with_their_letters(self):
        shuffled = ["zoo", "\u00e9t\u00e9", "etc", "eta", "Chat", "chat", "\u00e7a", "cb",
                    "grand-m\u00e8re", "grandmaman", "grands", "c\u0153ur", "cof"]
        self.assertEqual(sorted(shuffled, key=output.sort_key),
                         ["\u00e7a", "cb", "chat", "Chat", "c\u0153ur", "cof", "eta", "etc",
                          "\u00e9t\u00e9", "grandmaman", "grand-m\u00e8re", "grands", "zoo"])


class WordClass(unittest.TestCase):
    @staticmethod
    def reading(*tags):
        return sources.Analysis("x", tags, False)

    def test_class_of_a_word_from_its_readings(self):
        r = self.reading
        cases = [
            ([r("v1_it___a", "ipre", "3sg")], "VB"),
            ([r("nom", "adj")], "NA"),
            ([r("adj"), r("nom")], "NA"),
            ([r("nom")], "NM"),
            ([r("mg", "adv"), r("nom")], "AV"),                          # oui
            ([r("adv"), r("mg", "loc.cj"), r("adj"), r("nom")], "NA"),   # bien (que)
            ([r("mg", "loc.prep")], "PR"),                               # auprès (de)
            ([r("mg", "properobj", "3pe"), r("v3_i_____a", "ppas")], "PN"),  # lui
            ([r("npr")], None),
        ]
        for readings, code in cases:
            with self.subTest(tags=[x.tags for x in readings]):
                self.assertEqual(words.class_of_readings(readings), code)


class Padding(unittest.TestCase):
    def test_padding_lines_are_distinct_well_formed_and_sound_like_no_word(self):
        lines = output.padding_lines(3)
        self.assertEqual(lines, [b"ZZ~~/~00001\r\n", b"ZZ~~/~00002\r\n", b"ZZ~~/~00003\r\n"])
        # "~" is no phoneme, so a padding form differs from any real one in every position.
        self.assertNotIn("~", phonemes.CODES)


if __name__ == "__main__":
    unittest.main()
