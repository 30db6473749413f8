"""Which forms become entries: every form of the word list that hunspell reads as a
common word, scored by frequency with a lemma bonus, in score order."""

from . import words

# Weight of each frequency source in a form's frequency; the subtitle list is the
# nearest to everyday speech, the Littré the widest but the oldest.
SOURCE_WEIGHTS = {"subtitles": 1.0, "wikipedia": 0.6, "littre": 0.6}
# A lemma's score is the frequency of all its forms together plus this bonus, the
# frequency of a word ranked about 60,000th in one list: lemmas that no list has still
# come before inflected forms that no list has.
LEMMA_BONUS = 1.0 / 60000


class Candidate:
    """A form that may become an entry."""

    __slots__ = ("form", "spoken", "written", "code", "score", "is_lemma", "tiebreak")

    def __init__(self, form, spoken, written, code):
        self.form = form          # as in the word list (UTF-8)
        self.spoken = spoken      # what espeak reads: œ restored where hunspell wants it
        self.written = written    # CP437 bytes
        self.code = code
        self.score = 0.0
        self.is_lemma = False
        self.tiebreak = (0, "")


def with_ligature(form):
    """The form with every oe as œ (coeur -> cœur), as hunspell and French spell it."""
    return form.replace("oe", "œ") if "oe" in form else None


def hunspell_inputs(forms):
    """Every spelling hunspell must be asked about: each form, and its œ spelling."""
    asked = list(forms)
    asked.extend(v for v in (with_ligature(f) for f in forms) if v)
    return asked


def readings_of(form, readings):
    """hunspell's readings of form (the plain spelling first, else the œ spelling) and the
    spelling that had them."""
    found = readings.get(form) or []
    if found:
        return found, form
    ligature = with_ligature(form)
    if ligature and readings.get(ligature):
        return readings[ligature], ligature
    return [], form


def rank_frequencies(rank_lists, littre_counts):
    """{word: frequency}: the weighted sum over the sources of 1/rank (Zipf)."""
    frequency = {}
    ranked = dict(rank_lists)
    ranked["littre"] = sorted(littre_counts, key=lambda w: (-littre_counts[w], w))
    for source, ordered in ranked.items():
        weight = SOURCE_WEIGHTS[source]
        seen = set()
        rank = 0
        for word in ordered:
            word = word.lower().replace("\u2019", "'").replace("œ", "oe")
            if word in seen:
                continue
            seen.add(word)
            rank += 1
            frequency[word] = frequency.get(word, 0.0) + weight / rank
    return frequency


# A reading of a homograph other than the one whose lemma is the form itself wins only
# when its lemma's other forms are this much more frequent (est: être, not the east).
DOMINANCE = 10.0
DOMINANT_FREQUENCY = 1.0 / 2000


def candidates(forms, readings, frequency, dropped):
    """Candidates of the fixed dictionary in score order; each left-out form is counted
    in dropped under its reason."""
    chosen = []
    readings_by_lemma = {}   # form -> {lemma: [readings]}
    for form in forms:
        problem = words.shape_problem(form)
        if problem:
            dropped[problem] = dropped.get(problem, 0) + 1
            continue
        found, spoken = readings_of(form, readings)
        if any(r.contraction for r in found):
            dropped[words.ELISION] = dropped.get(words.ELISION, 0) + 1
            continue
        by_lemma = {}
        for r in found:
            if words.class_of(r.tags):
                by_lemma.setdefault(r.lemma.replace("œ", "oe"), []).append(r)
        if not by_lemma:
            dropped[words.NOT_A_WORD] = dropped.get(words.NOT_A_WORD, 0) + 1
            continue
        candidate = Candidate(form, spoken, words.written_form(form), None)
        readings_by_lemma[form] = by_lemma
        candidate.is_lemma = form in by_lemma
        chosen.append(candidate)

    # A lemma's frequency: all of its forms together.
    lemma_frequency = {}
    for c in chosen:
        f = frequency.get(c.form, 0.0)
        for lemma in sorted(readings_by_lemma[c.form]):
            lemma_frequency[lemma] = lemma_frequency.get(lemma, 0.0) + f

    for c in chosen:
        by_lemma = readings_by_lemma[c.form]
        c.code = words.class_of_readings(by_lemma[choose_lemma(c.form, by_lemma, frequency,
                                                                lemma_frequency)])
        own = frequency.get(c.form, 0.0)
        c.score = lemma_frequency[c.form] + LEMMA_BONUS if c.is_lemma else own
        c.tiebreak = (len(c.form), words.stable_hash(c.form))
    chosen.sort(key=lambda c: (-c.score, c.tiebreak))
    return chosen


def choose_lemma(form, by_lemma, frequency, lemma_frequency):
    """The lemma of a homograph's most common reading: the form's own lemma (pomme, not
    pommer) unless another lemma's other forms dominate; else the most frequent family."""
    own = frequency.get(form, 0.0)
    # The form's own frequency is shared by all its readings, so it tells them apart not.
    family = {lemma: lemma_frequency.get(lemma, 0.0) - own for lemma in by_lemma}
    ordered = sorted(by_lemma, key=lambda lemma: (-family[lemma], lemma))
    if form in by_lemma:
        best = ordered[0]
        if best != form and family[best] > DOMINANT_FREQUENCY and \
                family[best] > DOMINANCE * family[form]:
            return best
        return form
    return ordered[0]
