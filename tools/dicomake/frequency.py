"""How often each form is used, in occurrences per million words, on one scale for every
form.

- A form that a rank list holds gets the frequency its rank has in that list: a
  Zipf-Mandelbrot law f(r) = c / (r + b)^a fitted to each list, calibrated in occurrences
  per million words by the Littré's counts of the list's words (fit_law). A form both lists
  hold gets their weighted mean.
- Any other form is less frequent than each list's last rank, or the list would hold it. It
  gets the larger of its own count in the Littré and its estimate from its lemma (the
  lemma's frequency, from the forms of it that the lists hold, times the share of the
  lemma's uses that the form's inflection takes: Model), at most the lists' cut-off.
- A form no source reaches gets FLOOR."""

import math
from typing import NamedTuple

from . import words

SUBTITLES = "subtitles"
WIKIPEDIA = "wikipedia"
BOTH = "both"
LITTRE = "littre"
ESTIMATED = "estimated"
FLOOR_SOURCE = "floor"
SOURCES = (SUBTITLES, WIKIPEDIA, BOTH, LITTRE, ESTIMATED, FLOOR_SOURCE)

# The subtitle list is the nearest to everyday speech, so it weighs more where both lists
# rank a form.
LIST_WEIGHTS = {SUBTITLES: 1.0, WIKIPEDIA: 0.6}
# One occurrence in a thousand million words: below what any source can tell.
FLOOR = 0.001
# The Wikipedia list ranks the endings of 1ers, 2ème, 2nde split off at the digits: as
# words they are not that frequent (ers, the vetch), so that list does not count them.
NUMERAL_ENDINGS = frozenset(("er", "ers", "ère", "ères", "re", "res", "ème", "èmes", "nd",
                             "nde", "nds", "ndes"))
# A lemma known only through forms that together take less than this share of a lemma's
# uses is not extrapolated further than from this share (at most ten times what is seen).
LEAST_SEEN_SHARE = 0.1
# See Model.
MIN_SUPPORT = 3
# The rank lists hold no word shorter than this (à, a, y): for those they tell nothing.
LIST_SHORTEST = 2
SIGNIFICANT_DIGITS = 3


class Law(NamedTuple):
    """f(rank) = scale / (rank + offset) ** exponent, per million words."""
    exponent: float
    offset: float
    scale: float

    def at(self, rank):
        return self.scale / (rank + self.offset) ** self.exponent

    def __str__(self):
        return f"{self.scale:.0f} / (r + {self.offset:g})^{self.exponent:.3f}"


class Frequency(NamedTuple):
    per_million: float
    source: str
    # The value before the cut-off bound, so that forms the bound ties stay in order.
    unbounded: float


def ranks(listed_words, source):
    """{word: rank} of a rank list, words spelled as the word list spells them; a word
    listed again keeps its first rank."""
    ranked = {}
    seen = set()
    for word in listed_words:
        word = words.normal_spelling(word)
        if word in seen:
            continue
        seen.add(word)
        if source != WIKIPEDIA or word not in NUMERAL_ENDINGS:
            ranked[word] = len(seen)
    return ranked


def per_million(counts):
    """{word: occurrences per million words} from the Littré's counts."""
    total = sum(counts.values())
    return {w: n * 1e6 / total for w, n in counts.items()} if total else {}


def fit_law(ranked, reference):
    """The law that fits a rank list to a reference corpus ({word: per million}): the
    list's ranks in bins 1, 2-3, 4-7, ... each give the mean reference frequency of their
    words (a mean, not a median, so that words the old corpus lacks weigh in as rare),
    and a, b, c minimise the squared error of the logarithms over the bins."""
    by_rank = sorted(ranked, key=ranked.get)
    points = []
    low = 1
    while low <= len(by_rank):
        high = min(2 * low, len(by_rank) + 1)
        words = by_rank[low - 1:high - 1]
        mean = sum(reference.get(w, 0.0) for w in words) / len(words)
        if mean > 0:
            points.append((math.sqrt(low * (high - 1)), math.log(mean)))
        low = high
    if len(points) < 3:
        raise ValueError("too few ranks to fit a law")
    best = None
    for step in range(81):   # offsets 0 to 20 by a quarter
        offset = step / 4
        xs = [math.log(r + offset) for r, _ in points]
        ys = [y for _, y in points]
        mx = sum(xs) / len(xs)
        my = sum(ys) / len(ys)
        exponent = -sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / \
            sum((x - mx) ** 2 for x in xs)
        intercept = my + exponent * mx
        error = sum((y - intercept + exponent * x) ** 2 for x, y in zip(xs, ys))
        if best is None or error < best[0]:
            best = (error, Law(exponent, offset, math.exp(intercept)))
    return best[1]


def listed(ranks_by_source, laws):
    """{form: Frequency} of every form a rank list holds."""
    sums = {}
    for source, ranked in ranks_by_source.items():
        law = laws[source]
        weight = LIST_WEIGHTS[source]
        for word, rank in ranked.items():
            if len(word) < LIST_SHORTEST:
                continue
            total, weights, seen = sums.get(word, (0.0, 0.0, ()))
            sums[word] = (total + weight * law.at(rank), weights + weight, seen + (source,))
    return {w: Frequency(t / n, seen[0] if len(seen) == 1 else BOTH, t / n)
            for w, (t, n, seen) in sums.items()}


def cut_off(ranks_by_source, laws):
    """The frequency below which a list may miss a form: the weighted mean of what each
    list's last rank has."""
    total = sum(LIST_WEIGHTS[s] * laws[s].at(max(r.values())) for s, r in ranks_by_source.items())
    return total / sum(LIST_WEIGHTS[s] for s in ranks_by_source)


def cell(group, verb_group=True):
    """The inflection a word's form takes, as the share table tells them apart: the
    class, the verb's group (1, 2, 3; left out with verb_group False), whether the form is
    the lemma, and every tense, person, gender and number hunspell gives it (aimes:
    present and subjunctive, 2sg)."""
    group_digit = ""
    cells = set()
    for a in group.analyses:
        tags = []
        for t in a.tags:
            if t[:1] == "v" and t[1:2].isdigit():
                group_digit = group_digit or (t[1] if verb_group else "")
            else:
                tags.append(t)
        cells.add((tuple(tags), tuple(a.inflection)))
    return (group.code, group_digit, group.own, tuple(sorted(cells)))


def lemma_of(group):
    """A lemma as the families count it: the verb and the noun of one spelling (fier, se
    fier) are two."""
    return (group.lemma, group.verb)


class Model:
    """The estimate of a form from its lemma, learned from observed {form: per million}.

    A lemma's family is what its forms that spell it alone were observed at. The share of
    an inflection is, over the observed lemmas that have it in a form that spells them
    alone, the sum of what it takes over the sum of their families (so the common lemmas
    weigh most, as they do in the texts; on the held-out forms that ranks better than an
    equal weight per lemma). An inflection fewer than MIN_SUPPORT observed lemmas have
    takes the share of the same inflection in every verb group (il est: il prend, il
    vient). A lemma's frequency is its family over the shares of the inflections seen."""

    def __init__(self, candidates, observed):
        family = {}
        cells_of = {}
        for c in candidates:
            if len({lemma_of(g) for g in c.groups}) != 1:
                continue   # est: être or the east, which the lists do not tell
            lemma = lemma_of(c.groups[0])
            cells_of.setdefault(lemma, []).append(c.groups[0])
            f = observed.get(c.form)
            if f:
                seen = family.setdefault(lemma, {})
                key = cell(c.groups[0])
                seen[key] = seen.get(key, 0.0) + f
        taken = {}
        spread = {}
        support = {}
        for lemma, groups in cells_of.items():
            seen = family.get(lemma)
            if not seen:
                continue
            total = sum(seen.values())
            keys = {}
            for g in groups:
                keys.setdefault(cell(g), cell(g, verb_group=False))
            for key, coarse in keys.items():
                for k in (key, coarse) if coarse != key else (key,):
                    taken[k] = taken.get(k, 0.0) + seen.get(key, 0.0)
                    spread[k] = spread.get(k, 0.0) + total
                    support[k] = support.get(k, 0) + 1
        self._share = {k: taken[k] / spread[k] for k in taken
                       if spread[k] > 0 and support[k] >= MIN_SUPPORT}
        self.lemma_frequency = {}
        for lemma, seen in family.items():
            shares = sum(self.share_of(k) for k in seen)
            if shares > 0:
                self.lemma_frequency[lemma] = sum(seen.values()) / max(shares, LEAST_SEEN_SHARE)

    def share_of(self, key):
        if key in self._share:
            return self._share[key]
        return self._share.get(key[:1] + ("",) + key[2:], 0.0)

    def expected(self, group):
        """How often the word of group is used in this form, from its lemma."""
        return self.share_of(cell(group)) * self.lemma_frequency.get(lemma_of(group), 0.0)

    def estimate(self, candidate):
        return sum(self.expected(g) for g in candidate.groups)


def unlisted(candidate, model, littre, bound):
    """The Frequency of a form no list holds; only a form the lists could hold is less
    frequent than their cut-off."""
    estimate = model.estimate(candidate)
    counted = littre.get(candidate.form, 0.0)
    best = max(estimate, counted)
    if best <= FLOOR:
        return Frequency(FLOOR, FLOOR_SOURCE if best <= 0 else ESTIMATED, max(best, 0.0))
    if len(candidate.form) >= LIST_SHORTEST:
        bounded = min(best, bound)
    else:
        bounded = best
    return Frequency(bounded, LITTRE if counted >= estimate else ESTIMATED, best)


def observed(listed_forms, littre):
    """{form: per million} of what the sources saw: the lists, else the Littré."""
    seen = {w: f for w, f in littre.items() if w not in listed_forms}
    seen.update((w, f.per_million) for w, f in listed_forms.items())
    return seen


def frequencies(candidates, listed_forms, littre, bound):
    """({form: Frequency} of every candidate, the model it was estimated with, what the
    sources saw)."""
    seen = observed(listed_forms, littre)
    model = Model(candidates, seen)
    found = {}
    for c in candidates:
        found[c.form] = listed_forms.get(c.form) or unlisted(c, model, littre, bound)
    return found, model, seen


def of_word(word, found, listed_forms, littre):
    """The Frequency of a word of one's own list: as the fixed build has it, else from
    the rank lists or the Littré as spelled, else FLOOR."""
    spelled = words.spelled_out(word)
    known = found.get(spelled) or listed_forms.get(spelled)
    if known:
        return known
    counted = littre.get(spelled, 0.0)
    if counted > 0:
        return Frequency(counted, LITTRE, counted)
    return Frequency(FLOOR, FLOOR_SOURCE, 0.0)


def row_shares(candidate, per_million, model):
    """How often each word of a form is meant, {id(group): per million}, summing to the
    form's frequency: an inflected word gets what its lemma predicts (at most the whole),
    the words that are their own lemma share what is left (fils: the son and the threads).
    A guess, only to order a form's readings and to tell a rare second word (dans, the
    judo room): the lemma predicts the auxiliaries badly (est: être, and the east)."""
    shares = {id(g): min(per_million, model.expected(g)) for g in candidate.groups}
    own = [g for g in candidate.groups if g.own]
    left = per_million - sum(shares[id(g)] for g in candidate.groups if not g.own)
    for g in own:
        shares[id(g)] = max(shares[id(g)], left / len(own))
    total = sum(shares.values())
    if total <= 0:
        return {id(g): per_million / len(candidate.groups) for g in candidate.groups}
    return {k: v * per_million / total for k, v in shares.items()}


def formatted(per_million):
    """A frequency with SIGNIFICANT_DIGITS digits, without exponent or trailing zeros
    (44400, 1.2, 0.00123)."""
    if per_million <= 0:
        return "0"
    decimals = SIGNIFICANT_DIGITS - 1 - math.floor(math.log10(per_million))
    if decimals <= 0:
        return str(int(round(per_million, decimals)))
    text = f"{per_million:.{decimals}f}"
    return text.rstrip("0").rstrip(".") if "." in text else text
