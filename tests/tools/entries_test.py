"""The rows both files are made of: how a homograph's frequency is shared among its rows,
which entries dico.txt takes, and the bytes of lexicon.tsv."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.environ.get("VOXIBAR_SOURCE_DIR",
                                               os.path.join(os.path.dirname(__file__), "..", "..")),
                                "tools"))

from dicomake import build, frequency, lexicon, output, readings, selection, sources  # noqa: E402

F = frequency.Frequency


class FixedModel:
    """A frequency model that expects given amounts for given lemmas."""

    def __init__(self, expected):
        self.expected_of = expected

    def expected(self, group):
        return self.expected_of.get(group.lemma, 0.0)


def candidate(form, *analyses):
    groups = readings.groups_of(form, list(analyses), [])
    return selection.Candidate(form, form, form.encode("cp437", "replace"), groups)


EST = candidate("est", sources.Analysis("être", ("v0ei_____a", "ipre", "3sg"), False),
                sources.Analysis("est", ("nom",), False, ("mas", "sg")))
FILS = candidate("fils", sources.Analysis("fils", ("nom",), False, ("mas", "inv")),
                 sources.Analysis("fil", ("nom",), False, ("mas", "pl")))


class HomographRows(unittest.TestCase):
    def test_a_forms_frequency_is_shared_among_its_words(self):
        cases = [
            # (candidate, form's frequency, expected per lemma, shares per lemma)
            # être expects more than the whole: the east keeps what it expects, scaled
            (EST, 20000.0, {"être": 30000.0, "est": 5.0},
             {"être": 20000.0 * 20000 / 20005, "est": 5.0 * 20000 / 20005}),
            (EST, 20000.0, {"être": 19000.0, "est": 0.0}, {"être": 19000.0, "est": 1000.0}),
            (FILS, 300.0, {"fil": 100.0, "fils": 50.0}, {"fil": 100.0, "fils": 200.0}),
            (FILS, 300.0, {}, {"fil": 0.0, "fils": 300.0}),
        ]
        for c, total, expected, shares in cases:
            with self.subTest(form=c.form, expected=expected):
                found = frequency.row_shares(c, total, FixedModel(expected))
                self.assertEqual({g.lemma: round(found[id(g)], 6) for g in c.groups},
                                 {k: round(v, 6) for k, v in shares.items()})
                self.assertAlmostEqual(sum(found.values()), total)

    def test_split_readings_have_their_own_lemma(self):
        class Reader:
            def reading(self, form, spelling, group, others_own):
                return "fis", readings.WIKTIONARY

        shares = {id(g): 1.0 for g in FILS.groups}
        found, _ = readings.entries_for(FILS, Reader(), shares, lambda r: True)
        self.assertEqual([(r.code, r.phonetic, r.lemma) for r in found],
                         [("NM", "fil", "fil"), ("NM", "fis", "fils")])


def read(form, per_million, unbounded=None, written=True, rows=1):
    c = selection.Candidate(form, form, form.encode("cp437", "replace") if written else None,
                            [])
    group = readings.Group(form, [], "NM", True)
    found = [readings.Reading("NM", f"x{k}", readings.ESPEAK, group) for k in range(rows)]
    f = F(per_million, frequency.ESTIMATED, per_million if unbounded is None else unbounded)
    return (c, found), f


class DicoChoice(unittest.TestCase):
    def setUp(self):
        self.floor = build.INITIAL_FLOOR
        build.INITIAL_FLOOR = 1

    def tearDown(self):
        build.INITIAL_FLOOR = self.floor

    def test_commonest_writable_entries_until_full(self):
        items = [read("bb", 5.0), read("ba", 1.7, 9.0), read("bc", 1.7, 3.0),
                 read("b\u00e3", 20.0, written=False), read("be", 1.7, 3.0),
                 read("bf", 2.0, rows=2)]
        found = {item[0][0].form: item[1] for item in items}
        ranked = build.commonest_first([item[0] for item in items], found)
        # The bound ties ba, bc and be: the value before it decides, then the hash.
        self.assertEqual([c.form for c, _ in ranked][:3], ["b\u00e3", "bb", "bf"])
        self.assertEqual([c.form for c, _ in ranked][3], "ba")
        dropped = {}
        chosen = build.choose(ranked, 5, dropped)
        self.assertEqual([(c.form, len(r)) for c, r in chosen],
                         [("bb", 1), ("bf", 2), ("ba", 1), (ranked[4][0].form, 1)])
        self.assertEqual(dropped, {build.words.NOT_CP437: 1, build.LESS_FREQUENT: 1})

    def test_a_homograph_at_the_end_keeps_the_readings_that_fit(self):
        items = [read("ca", 5.0), read("cb", 4.0, rows=3)]
        found = {item[0][0].form: item[1] for item in items}
        chosen = build.choose(build.commonest_first([i[0] for i in items], found), 3, {})
        self.assertEqual([(c.form, len(r)) for c, r in chosen], [("ca", 1), ("cb", 2)])


def entry(form, phonetic="a", code="NM", per_million=1.0, source=frequency.SUBTITLES,
          lemma=None):
    return output.Entry(code, phonetic, form, form.encode("cp437", "replace"), per_million,
                        source, "checked", lemma or form)


class LexiconFile(unittest.TestCase):
    def test_fields_that_would_break_a_row_are_escaped(self):
        cases = [("chat", "chat"), ("a\tb", "a\\tb"), ("a\nb", "a\\nb"), ("a\rb", "a\\rb"),
                 ("a\\b", "a\\\\b"), ("aujourd'hui", "aujourd'hui"), ("c\u0153ur", "c\u0153ur")]
        for text, written in cases:
            with self.subTest(text=text):
                self.assertEqual(lexicon.field(text), written)

    def test_header_then_one_lf_row_per_entry_in_french_order(self):
        entries = [entry("c\u00f4te", "kot", per_million=43.21),
                   entry("est", "E", "VB", 19995.0, frequency.BOTH, "\u00eatre"),
                   entry("est", "Est", "NM", 5.0, frequency.BOTH),
                   entry("cote", "kOt", per_million=0.001, source=frequency.FLOOR_SOURCE),
                   entry("odd\tform")]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "lexicon.tsv")
            self.assertEqual(lexicon.write(path, entries), 5)
            with open(path, "rb") as f:
                data = f.read()
        self.assertNotIn(b"\r", data)
        lines = data.decode("utf-8").split("\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual(lines[:-1], [
            "written\tphonetic\tclass\tper_million\tfrequency_source\treading_source\tlemma",
            "cote\tkOt\tNM\t0.001\tfloor\tchecked\tcote",
            "c\u00f4te\tkot\tNM\t43.2\tsubtitles\tchecked\tc\u00f4te",
            "est\tE\tVB\t20000\tboth\tchecked\t\u00eatre",
            "est\tEst\tNM\t5\tboth\tchecked\test",
            "odd\\tform\ta\tNM\t1\tsubtitles\tchecked\todd\\tform"])
        for line in lines[:-1]:
            self.assertEqual(line.count("\t"), len(lexicon.COLUMNS) - 1)


if __name__ == "__main__":
    unittest.main()
