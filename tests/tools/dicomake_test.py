"""The parts of the dictionary generator that decide bytes without any outside program:
espeak's mnemonics to the phoneme code, Wiktionary's IPA to the code, the corrections of
espeak's readings, regular endings, the choice among variants, the written form, the
order, the word class and the padding."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.environ.get("VOXIBAR_SOURCE_DIR",
                                               os.path.join(os.path.dirname(__file__), "..", "..")),
                                "tools"))

from dicomake import (inflection, output, phonemes, readings, rules, sources,  # noqa: E402
                      wiktionary, words)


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


class WiktionaryReadings(unittest.TestCase):
    def test_ipa_becomes_the_code_and_unusable_readings_are_refused(self):
        cases = [
            # (IPA between the slashes, headword, code)
            ("b\u025b.\u0272wa\u0281", "baignoire", "bENwaR"),      # gn one phoneme
            ("k\u0251\u0303.pi\u014b(\u0261)", "camping", "k@piG"),   # optional g left out
            ("s(\u0259).m\u025bn", "semaine", "s#mEn"),             # optional schwa said
            ("\u0265i", "huit", "8i"),
            ("vil.la", "villa", "vila"),                           # ll said once
            ("b\u025bl.l\u025bt\u0281", "belles-lettres", "bEllEtR"),  # two words' l l
            ("b\u025bl m\u025b\u0281", "belle-m\u00e8re", "bElmER"),   # words of a compound
            ("\u02c8t\u025bst", "test", None),                        # espeak's filler
            ("en w\u025bb fr", "web", None),                         # language tags
            ("a x", "ax", None),                                      # several words for one
            ("\u03b8in", "thin", None),                                # no French sound
        ]
        for ipa, headword, code in cases:
            with self.subTest(ipa=ipa):
                self.assertEqual(wiktionary.reading_code(ipa, headword), code)


class EspeakCorrections(unittest.TestCase):
    def test_each_known_fault_is_mended_and_its_neighbours_left_alone(self):
        known = {"social", "supposer", "sanitaire", "son", "mentir"}.__contains__
        cases = [
            # (spelling, espeak's code, verb, nominal, corrected)
            ("crier", "kRie", True, False, "kRije"),        # glide after a cluster
            ("antiacide", "@tjasid", False, True, "@tiasid"),  # i of anti- before a vowel
            ("montagne", "m3tanj", False, True, "m3taN"),   # gn
            ("gnome", "nom", False, True, "gnom"),          # initial gn said, -ome closed
            ("asocial", "azOsjal", False, True, "asOsjal"),  # s after a prefix
            ("phytosanitaire", "fitozanitER", False, True, "fitosanitER"),  # after -o-
            ("poison", "pwaz3", False, True, "pwaz3"),      # no word after the s
            ("choléra", "SOleRa", False, True, "kOleRa"),   # Greek ch
            ("triche", "tRiS", False, True, "tRiS"),        # not Greek
            ("absolu", "absOly", False, True, "apsOly"),
            ("pizza", "pizza", False, True, "pidza"),       # zz between vowels
            ("grizzly", "gRizzli", False, True, "gRizli"),  # zz elsewhere
            ("rose", "ROz", False, True, "Roz"),
            ("votre", "votR", False, True, "vOtR"),         # o closed by a consonant
            ("fosse", "fOs", False, True, "fOs"),
            ("amer", "ame", False, True, "amER"),           # -er of a noun
            ("skipper", "skipe", False, True, "skip9R"),    # an English -er
            ("aimer", "eme", True, False, "eme"),           # the infinitive keeps it silent
            ("dûment", "dym", False, True, "dym@"),         # -ent of an adverb
            ("joues", "Zw", False, True, "Zu"),             # final ou
            ("prophétie", "pRofeti", False, True, "pRofesi"),
            ("sortie", "sORti", False, True, "sORti"),
            ("cobaye", "kObEj", False, True, "kObaj"),
            ("vingtième", "v5sjEm", False, True, "v5tjEm"),
            ("bacille", "basij", False, True, "basil"),     # learned ll
            ("fille", "fij", False, True, "fij"),
            ("bulldog", "bylldOg", False, True, "byldOg"),  # ll said once
            ("celle-l\u00e0", "sElla", False, True, "sElla"),  # two words meet at an l
            ("illettr\u00e9", "illEtRe", False, True, "illEtRe"),  # learned il- at the start
            ("couvent", "kuv@", True, False, "kuv"),        # ils couvent
            ("ment", "m@", True, False, "m@"),              # il ment: the stem's ent
            ("partent", "paRt", True, False, "paRt"),       # the t before -ent is said
            ("as", "as", True, False, "a"),                 # tu as
            ("portions", "pORsj3", True, False, "pORtj3"),  # nous portions
            ("quatre-vingt-neuf", "katRv5tn9f", False, True, "katRv5n9f"),
            ("domptage", "d3ptaZ", False, True, "d3taZ"),
        ]
        for spelling, code, verb, nominal, corrected in cases:
            with self.subTest(spelling=spelling):
                self.assertEqual(rules.correct(spelling, code, verb, nominal, known), corrected)


class RegularEndings(unittest.TestCase):
    def test_forms_read_from_their_lemma(self):
        verb = ("v1_it___a",)
        cases = [
            # (form, lemma, lemma's reading, tags, inflection, form's reading)
            ("fermaient", "fermer", "fERme", verb + ("iimp", "3pl"), (), "fERmE"),
            ("ach\u00e8te", "acheter", "aS#te", verb + ("ipre", "3sg"), (), "aSEt"),
            ("appelle", "appeler", "ap#le", verb + ("ipre", "3sg"), (), "apEl"),
            ("finissons", "finir", "finiR", ("v2_it___a", "ipre", "1pl"), (), "finis3"),
            ("durera", "durer", "dyRe", verb + ("ifut", "3sg"), (), "dyR#Ra"),
            ("aimera", "aimer", "eme", verb + ("ifut", "3sg"), (), "emRa"),
            ("prennent", "prendre", "pR@dR", ("v3_it___a", "ipre", "3pl"), (), None),
            ("chevaux", "cheval", "S#val", ("nom",), ("mas", "pl"), "S#vo"),
            ("oeufs", "oeuf", "9f", ("nom",), ("mas", "pl"), "2"),
            ("grande", "grand", "gR@", ("adj",), ("fem", "sg"), "gR@d"),
            ("heureuse", "heureux", "9R2", ("adj",), ("fem", "sg"), "9R2z"),
            ("suspecte", "suspect", "syspE", ("adj",), ("fem", "sg"), "syspEkt"),
            ("jolie", "joli", "ZOli", ("adj",), ("fem", "sg"), "ZOli"),
        ]
        for form, lemma, reading, tags, inflected, expected in cases:
            with self.subTest(form=form):
                self.assertEqual(inflection.derive(form, lemma, reading, tags, inflected),
                                 expected)


class VariantChoice(unittest.TestCase):
    def test_wiktionary_variants_are_chosen_by_the_spelling_then_the_guess(self):
        class Reader(readings.Reader):
            def corrected(self, spelling, verb, nominal, skip=()):
                return self.guesses.get(spelling), None

        reader = Reader({}, {}, None, lambda w: False)
        reader.guesses = {"cerf": "sER", "rose": "Roz", "mentor": "m@tOR"}
        cases = [
            ("jadis", ["Zadi", "Zadis"], "Zadis"),          # a final s said
            ("cerf", ["sER", "sERf"], "sER"),               # other consonants by the guess
            ("mentor", ["m5tOR", "m@tOR"], "m5tOR"),        # learned en
            ("rose", ["ROz", "Roz"], "Roz"),                # nearest the guess
            ("chat", ["Sa"], "Sa"),
        ]
        for spelling, variants, chosen in cases:
            with self.subTest(spelling=spelling):
                self.assertEqual(reader.choose(variants, spelling), chosen)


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

    def test_forms_that_are_no_usable_word_and_those_only_the_lexicon_holds(self):
        cases = [
            # (word, why neither file holds it, why dico.txt does not)
            ("km", words.ABBREVIATION, None), ("cf.", words.ABBREVIATION, None),
            ("l'", words.ELISION, None), ("-t-il", words.ELISION, None),
            ("a b", words.BLANK, None), ("a,b", words.NOT_LETTERS, None),
            ("1er", words.NOT_LETTERS, None),
            ("\u00c0la", None, words.NOT_CP437), ("jo\u00e3o", None, words.NOT_CP437),
            ("a" * 205, None, words.TOO_LONG),
            ("y", None, None), ("\u00e0", None, None), ("c\u0153ur", None, None),
            ("porte-monnaie", None, None)]
        for word, reason, dico_reason in cases:
            with self.subTest(word=word):
                self.assertEqual(words.shape_problem(word), reason)
                if reason is None:
                    self.assertEqual(words.dico_problem(word), dico_reason)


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
