"""Which forms are words: the forms of the word list, of the rank lists and of Wiktionary
that are French words (hunspell knows them, or Wiktionary as no proper name), and, for a
form that spells several words, which of them get an entry of their own."""

from . import readings, words

# A second word of a form gets an entry of its own when its lemma is a word in use: the
# forms that spell that lemma only were seen together at least this often per million
# words (présider, couver; not the rare verbs choser, taler's kin); and, unless it is a
# verb form, when it is meant at least HOMOGRAPH_SHARE of the times the form is used
# (fils: the threads; not dans: the dans of judo).
LEMMA_FLOOR = 1.0
HOMOGRAPH_SHARE = 0.04
# A word that only espeak's English voice reads (steak, web, look) is said in French
# sounds when it is among this many first words of the subtitle list, where loanwords of
# everyday French are; rarer ones are left out, most of them English-only names and words
# of the lists.
EVERYDAY_RANK = 10000


class Candidate:
    """A form that may become one or more entries."""

    __slots__ = ("form", "spoken", "written", "groups")

    def __init__(self, form, spoken, written, groups):
        self.form = form          # as spelled in the word list (UTF-8, œ as oe)
        self.spoken = spoken      # the spelling hunspell, Wiktionary and espeak know
        self.written = written    # CP437 bytes, None when dico.txt cannot hold the form
        self.groups = groups      # [readings.Group]


def with_ligature(form):
    """The form with every oe as œ (coeur -> cœur), as hunspell and French spell it."""
    return form.replace("oe", "œ") if "oe" in form else None


def hunspell_inputs(forms):
    """Every spelling hunspell must be asked about: each form, and its œ spelling."""
    asked = list(forms)
    asked.extend(v for v in (with_ligature(f) for f in forms) if v)
    return asked


def readings_of(form, analyses):
    """hunspell's analyses of form (the plain spelling first, else the œ spelling) and the
    spelling that had them."""
    found = analyses.get(form) or []
    if found:
        return found, form
    ligature = with_ligature(form)
    if ligature and analyses.get(ligature):
        return analyses[ligature], ligature
    return [], form


def everyday(subtitles):
    """Whether a spelling is among the EVERYDAY_RANK first words of the subtitle list."""
    first = {words.normal_spelling(w) for w in subtitles[:EVERYDAY_RANK]}
    return lambda spelling: words.spelled_out(spelling) in first


def common_headwords(wiktionary):
    """Wiktionary's headwords that may be common words: lower case, one word (hyphens
    and apostrophes allowed), not only a proper name."""
    return sorted(words.spelled_out(h) for h, entries in wiktionary.items()
                  if h[:1].islower() and not words.shape_problem(h) and
                  any(e.pos != "pn" for e in entries))


def candidates(forms, analyses, wiktionary, left_out):
    """The candidates among forms, in their order; left_out gets each other form with
    the reason it is none."""
    chosen = []
    for form in forms:
        problem = words.shape_problem(form)
        if problem:
            left_out[form] = problem
            continue
        found, spoken = readings_of(form, analyses)
        if any(a.contraction for a in found):
            left_out[form] = words.ELISION
            continue
        if not found and with_ligature(form) and with_ligature(form) in wiktionary:
            spoken = with_ligature(form)
        groups = readings.groups_of(spoken, found, wiktionary.get(spoken) or [])
        if not groups:
            left_out[form] = words.NOT_A_WORD
            continue
        written = None if words.dico_problem(form) else words.written_form(form)
        chosen.append(Candidate(form, spoken, written, groups))
    return chosen


def unique_family_frequencies(chosen, frequency):
    """{lemma: summed frequency of the forms that spell that lemma's words only}."""
    family = {}
    for c in chosen:
        lemmas = {g.lemma for g in c.groups}
        if len(lemmas) == 1:
            lemma = lemmas.pop()
            family[lemma] = family.get(lemma, 0.0) + frequency.get(c.form, 0.0)
    return family


def second_entry(candidate, frequency, unique):
    """Whether a reading other than a candidate's first deserves an entry (see
    LEMMA_FLOOR): espeak's reading only for a verb form (sens: je sens), since espeak
    reads every spelling one way. frequency: {form: per million}; unique:
    unique_family_frequencies of what the sources saw."""
    own = frequency.get(candidate.form, 0.0)

    def ok(reading):
        g = reading.group
        if reading.source == readings.ESPEAK and not g.verb:
            return False
        if g.own:
            return True
        return unique.get(g.lemma, 0.0) >= LEMMA_FLOOR and \
            (g.verb or reading.share >= HOMOGRAPH_SHARE * own)
    return ok
