"""How make-dico gives every form a frequency per million words: ranks of the lists to
frequencies, the lists combined, unlisted forms estimated from their lemma and the share
of their inflection, the Littré and the floor, the held-out check and its correlation."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.environ.get("VOXIBAR_SOURCE_DIR",
                                               os.path.join(os.path.dirname(__file__), "..", "..")),
                                "tools"))

from dicomake import frequency, measures, readings, selection, sources  # noqa: E402

F = frequency.Frequency


class RankLists(unittest.TestCase):
    def test_ranks_count_words_as_the_word_list_spells_them(self):
        listed = ["De", "d\u2019", "e\u0301te\u0301", "de", "c\u0153ur", "\u00e9t\u00e9", "x"]
        self.assertEqual(frequency.ranks(listed, frequency.SUBTITLES),
                         {"de": 1, "d'": 2, "\u00e9t\u00e9": 3, "coeur": 4, "x": 5})

    def test_numeral_endings_keep_their_rank_in_the_wikipedia_list_only(self):
        listed = ["la", "er", "ère", "le"]
        self.assertEqual(frequency.ranks(listed, frequency.WIKIPEDIA), {"la": 1, "le": 4})
        self.assertEqual(frequency.ranks(listed, frequency.SUBTITLES),
                         {"la": 1, "er": 2, "ère": 3, "le": 4})

    def test_the_fitted_law_gives_back_the_frequencies_of_a_corpus_that_follows_one(self):
        for law in (frequency.Law(1.0, 0.0, 50000.0), frequency.Law(1.1, 2.5, 90000.0)):
            ranked = {f"w{r}": r for r in range(1, 30001)}
            reference = {f"w{r}": law.at(r) for r in range(1, 30001)}
            fitted = frequency.fit_law(ranked, reference)
            for rank in (1, 10, 100, 1000, 10000, 30000):
                with self.subTest(law=law, rank=rank):
                    self.assertAlmostEqual(fitted.at(rank) / law.at(rank), 1.0, delta=0.1)

    def test_words_the_reference_lacks_pull_their_ranks_down(self):
        # Half the words of each rank bin are missing from the old corpus: the list's
        # frequencies come out at half, not at those of the words it has.
        ranked = {f"w{r}": r for r in range(1, 4097)}
        reference = {f"w{r}": 1000.0 / r for r in range(1, 4097) if r % 2}
        fitted = frequency.fit_law(ranked, reference)
        self.assertLess(fitted.at(1000), 0.75 * 1000.0 / 1000)


class ListedForms(unittest.TestCase):
    LAWS = {frequency.SUBTITLES: frequency.Law(1.0, 0.0, 1000.0),
            frequency.WIKIPEDIA: frequency.Law(1.0, 0.0, 500.0)}

    def test_each_listed_form_gets_its_lists_weighted_mean(self):
        ranks = {frequency.SUBTITLES: {"ouais": 10, "chat": 50, "a": 2},
                 frequency.WIKIPEDIA: {"commune": 5, "chat": 25}}
        listed = frequency.listed(ranks, self.LAWS)
        w_s = frequency.LIST_WEIGHTS[frequency.SUBTITLES]
        w_w = frequency.LIST_WEIGHTS[frequency.WIKIPEDIA]
        cases = [("ouais", 100.0, frequency.SUBTITLES),
                 ("commune", 100.0, frequency.WIKIPEDIA),
                 ("chat", (w_s * 20.0 + w_w * 20.0) / (w_s + w_w), frequency.BOTH)]
        for form, per_million, source in cases:
            with self.subTest(form=form):
                self.assertAlmostEqual(listed[form].per_million, per_million)
                self.assertEqual(listed[form].source, source)
        # The lists hold no one-letter words; a stray one (an accent apart) says nothing.
        self.assertNotIn("a", listed)
        self.assertAlmostEqual(frequency.cut_off(ranks, self.LAWS),
                               (w_s * 1000.0 / 50 + w_w * 500.0 / 25) / (w_s + w_w))


def analysis(lemma, *tags, inflection=()):
    return sources.Analysis(lemma, tags, False, inflection)


def candidate(form, *analyses):
    groups = readings.groups_of(form, list(analyses), [])
    return selection.Candidate(form, form, form.encode("cp437"), groups)


V1 = "v1_it___a"
VERBS = [candidate(form, analysis(lemma, V1, *tags))
         for lemma in ("fermer", "chanter", "aimer", "claquer")
         for form, tags in ((lemma, ("infi",)), (lemma[:-2] + "a", ("ipsi", "3sg")))]
AMBIGUOUS = [candidate("typer", analysis("typer", V1, "infi")),
             candidate("typa", analysis("typer", V1, "ipsi", "3sg")),
             candidate("type", analysis("typer", V1, "ipre", "3sg"),
                       analysis("type", "nom", inflection=("mas", "sg")))]
OBSERVED = {"fermer": 10.0, "ferma": 2.0, "chanter": 6.0, "chanta": 2.0, "aimer": 20.0,
            "aima": 4.0, "claquer": 3.0, "type": 80.0}


class UnlistedForms(unittest.TestCase):
    def setUp(self):
        self.by_form = {c.form: c for c in VERBS + AMBIGUOUS}
        self.model = frequency.Model(VERBS + AMBIGUOUS, OBSERVED)

    def test_a_form_takes_its_inflections_share_of_its_lemmas_frequency(self):
        # claqua : claquer as the past tenses : the infinitives of the four verbs.
        self.assertAlmostEqual(self.model.estimate(self.by_form["claqua"]),
                               3.0 * (2 + 2 + 4 + 0) / (10 + 6 + 20 + 3))
        # A lemma seen through several forms: its family over their shares.
        share_infi = (10 + 6 + 20 + 3) / (12 + 8 + 24 + 3)
        self.assertAlmostEqual(self.model.lemma_frequency[("fermer", True)], 12 / 1.0)
        self.assertAlmostEqual(self.model.lemma_frequency[("claquer", True)], 3 / share_infi)

    def test_a_form_of_two_words_feeds_neither_family(self):
        # type is mostly the noun: typer's forms learn nothing from it.
        self.assertEqual(self.model.estimate(self.by_form["typa"]), 0.0)

    def test_an_inflection_few_lemmas_show_takes_its_share_in_every_verb_group(self):
        est = candidate("est", analysis("être", "v0ei_____a", "ipre", "3sg"))
        etre = candidate("être", analysis("être", "v0ei_____a", "infi"))
        firsts = [candidate(lemma[:-2] + "e", analysis(lemma, V1, "ipre", "3sg"))
                  for lemma in ("fermer", "chanter", "aimer")]
        seen = dict(OBSERVED, fermer=8.0, ferme=2.0, chante=2.0, aime=4.0, être=100.0)
        seen.pop("ferma")
        model = frequency.Model(VERBS + firsts + [est, etre], seen)
        # Over the verbs that have il ... : fermer, chanter, aimer and être itself.
        share = (2.0 + 2.0 + 4.0 + 0.0) / (10 + 10 + 28 + 100)
        self.assertAlmostEqual(model.share_of(frequency.cell(est.groups[0], False)), share)
        self.assertGreater(model.estimate(est), 0.0)

    def test_the_larger_of_estimate_and_littre_bounded_by_the_lists_cut_off(self):
        claqua = self.by_form["claqua"]
        estimate = self.model.estimate(claqua)
        cases = [
            # (Littré per million, bound, expected)
            ({}, 10.0, F(estimate, frequency.ESTIMATED, estimate)),
            ({"claqua": 5.0}, 10.0, F(5.0, frequency.LITTRE, 5.0)),
            ({"claqua": 50.0}, 10.0, F(10.0, frequency.LITTRE, 50.0)),
            ({}, 0.5, F(0.5, frequency.ESTIMATED, estimate)),
        ]
        for littre, bound, expected in cases:
            with self.subTest(littre=littre, bound=bound):
                self.assertEqual(frequency.unlisted(claqua, self.model, littre, bound),
                                 expected)

    def test_no_source_gives_the_floor_and_one_letter_forms_no_bound(self):
        typa = self.by_form["typa"]
        self.assertEqual(frequency.unlisted(typa, self.model, {}, 10.0),
                         F(frequency.FLOOR, frequency.FLOOR_SOURCE, 0.0))
        a = candidate("a", analysis("avoir", "v0a______a", "ipre", "3sg"))
        self.assertEqual(frequency.unlisted(a, self.model, {"a": 6000.0}, 1.7),
                         F(6000.0, frequency.LITTRE, 6000.0))

    def test_what_the_sources_saw_prefers_the_lists_to_the_littre(self):
        listed = {"chat": F(20.0, frequency.SUBTITLES, 20.0)}
        self.assertEqual(frequency.observed(listed, {"chat": 3.0, "seime": 0.1}),
                         {"chat": 20.0, "seime": 0.1})


class HeldOutCheck(unittest.TestCase):
    def test_a_fixed_fifth_of_the_forms_is_held_out(self):
        forms = [f"mot{n}" for n in range(5000)]
        held = [f for f in forms if measures.held_out(f)]
        self.assertAlmostEqual(len(held) / len(forms), 0.2, delta=0.02)
        self.assertEqual(held, [f for f in forms if measures.held_out(f)])

    def test_spearman_of_ranks_with_ties_shared(self):
        cases = [
            ([1, 2, 3, 4], [10, 20, 30, 40], 1.0),
            ([1, 2, 3, 4], [4, 3, 2, 1], -1.0),
            ([1, 2, 3, 4], [1, 3, 2, 4], 0.8),
            ([0, 0, 1, 2], [1, 2, 3, 4], 0.9486833),   # a tie shares ranks 1 and 2
            ([5, 5, 5], [1, 2, 3], None),              # one value: no order to compare
        ]
        for xs, ys, rho in cases:
            with self.subTest(xs=xs, ys=ys):
                found = measures.spearman(xs, ys)
                if rho is None:
                    self.assertIsNone(found)
                else:
                    self.assertAlmostEqual(found, rho, places=6)

    def test_the_check_reports_overall_and_per_class_and_skips_tiny_classes(self):
        check = measures.FrequencyCheck()
        for n in range(30):
            check.add("NM", n + 1.0, 1.0, n * 2.0)
            check.add("VB", 30.0 - n, 30.0 - n, n * 3.0)
        check.add("CJ", 1.0, 1.0, 1.0)
        self.assertAlmostEqual(check.correlation("NM")[0], 1.0)
        self.assertAlmostEqual(check.correlation("VB")[0], -1.0)
        self.assertEqual(check.correlation("CJ"), (None, 1))
        lines = check.lines()
        self.assertIn("on 61 held-out listed forms", lines[0])
        self.assertIn("VB -1.000 (30), NM 1.000 (30), CJ n/a (1)", lines[1])


class Formatting(unittest.TestCase):
    def test_three_significant_digits_without_exponent(self):
        cases = [(44362.5, "44400"), (673.04, "673"), (20.04, "20"), (1.25, "1.25"),
                 (1.2, "1.2"), (0.0123456, "0.0123"), (0.001, "0.001"), (999.6, "1000"),
                 (0.0, "0")]
        for value, text in cases:
            with self.subTest(value=value):
                self.assertEqual(frequency.formatted(value), text)
                if value:
                    self.assertAlmostEqual(float(text) / value, 1.0, delta=0.005)


if __name__ == "__main__":
    unittest.main()
