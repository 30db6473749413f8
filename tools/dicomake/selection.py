"""Which forms become entries: the forms of the word list, of the rank lists and of
Wiktionary that are common French words (hunspell knows them, or Wiktionary as no proper
name), in the order of their own frequency; and, for a form that spells several words,
how often each of them is meant."""

from . import readings, words

# Weight of each frequency source in a form's frequency; the subtitle list is the
# nearest to everyday speech, the Littré the widest but the oldest (at a higher weight its
# counts of 8 or 10 kept words such as seime above common verb forms).
SOURCE_WEIGHTS = {"subtitles": 1.0, "wikipedia": 0.6, "littre": 0.1}
# The Wikipedia list ranks the endings of 1ers, 2ème, 2nde split off at the digits: as
# words they are not that frequent (ers, the vetch), so that list does not count them.
NUMERAL_ENDINGS = frozenset(("er", "ers", "ère", "ères", "re", "res", "ème", "èmes", "nd",
                             "nde", "nds", "ndes"))
# The lists rank too few words to decide the last tens of thousands of entries alone,
# and the Littré's counts favour old words. So a form that is a lemma also counts a
# share of the frequency of its lemma's other forms (martien: martiens, martienne), a
# verb form the lists miss what its verb's other forms predict (verb_form_estimate), and
# a Wiktionary headword this much per edition that translates it (xylophone: 13).
FAMILY_WEIGHT = 0.1
EDITION_BONUS = 3e-7
# A second word of a form gets an entry of its own when its lemma is a word in use: the
# forms that spell that lemma only are together at least this frequent (présider,
# couver; not the rare verbs choser, taler's kin); and, unless it is a verb form, when it
# is meant at least HOMOGRAPH_SHARE of the times the form is used (fils: the threads; not
# dans: the dans of judo). The floor passes the same lemmas as 1e-5 did while the
# Littré weighed 0.25.
LEMMA_FLOOR = 4e-6
HOMOGRAPH_SHARE = 0.04
# A word that only espeak's English voice reads (steak, web, look) is said in French
# sounds when it is among this many first words of the subtitle list, where loanwords of
# everyday French are; rarer ones are left out, most of them English-only names and words
# of the lists.
EVERYDAY_RANK = 10000


class Candidate:
    """A form that may become one or more entries."""

    __slots__ = ("form", "spoken", "written", "groups", "score", "tiebreak")

    def __init__(self, form, spoken, written, groups):
        self.form = form          # as spelled in the word list (UTF-8, œ as oe)
        self.spoken = spoken      # the spelling hunspell, Wiktionary and espeak know
        self.written = written    # CP437 bytes
        self.groups = groups      # [readings.Group]
        self.score = 0.0
        self.tiebreak = (0, "")


def with_ligature(form):
    """The form with every oe as œ (coeur -> cœur), as hunspell and French spell it."""
    return form.replace("oe", "œ") if "oe" in form else None


def spelled_out(word):
    """The word with œ and æ spelled out, as the word list and dico.txt spell them."""
    return word.replace("œ", "oe").replace("Œ", "OE").replace("æ", "ae").replace("Æ", "AE")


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


def rank_frequencies(rank_lists, littre_counts):
    """{word: frequency}: the weighted sum over the sources of 1/rank (Zipf); words
    spelled as the word list spells them."""
    frequency = {}
    ranked = dict(rank_lists)
    ranked["littre"] = sorted(littre_counts, key=lambda w: (-littre_counts[w], w))
    for source, ordered in ranked.items():
        weight = SOURCE_WEIGHTS[source]
        seen = set()
        rank = 0
        for word in ordered:
            word = spelled_out(word.lower().replace("\u2019", "'"))
            if word in seen:
                continue
            if source == "wikipedia" and word in NUMERAL_ENDINGS:
                seen.add(word)
                rank += 1
                continue
            seen.add(word)
            rank += 1
            frequency[word] = frequency.get(word, 0.0) + weight / rank
    return frequency


def everyday(subtitles):
    """Whether a spelling is among the EVERYDAY_RANK first words of the subtitle list."""
    first = {spelled_out(w.lower().replace("\u2019", "'")) for w in subtitles[:EVERYDAY_RANK]}
    return lambda spelling: spelled_out(spelling) in first


def common_headwords(wiktionary):
    """Wiktionary's headwords that may be common words: lower case, one word (hyphens
    and apostrophes allowed), not only a proper name."""
    return sorted(spelled_out(h) for h, entries in wiktionary.items()
                  if h[:1].islower() and not words.shape_problem(h) and
                  any(e.pos != "pn" for e in entries))


def candidates(forms, analyses, wiktionary, editions, frequency, dropped, subtitle_count):
    """Candidates in score order; each left-out form is counted in dropped under its
    reason. A verb form's estimated frequency is held below that of the last of the
    subtitle_count words of the subtitle list, which would have ranked it if it were more
    frequent."""
    chosen = []
    for form in forms:
        problem = words.shape_problem(form)
        if problem:
            dropped[problem] = dropped.get(problem, 0) + 1
            continue
        found, spoken = readings_of(form, analyses)
        if any(a.contraction for a in found):
            dropped[words.ELISION] = dropped.get(words.ELISION, 0) + 1
            continue
        if not found and with_ligature(form) and with_ligature(form) in wiktionary:
            spoken = with_ligature(form)
        entries = wiktionary.get(spoken) or []
        groups = readings.groups_of(spoken, found, entries)
        if not groups:
            dropped[words.NOT_A_WORD] = dropped.get(words.NOT_A_WORD, 0) + 1
            continue
        candidate = Candidate(form, spoken, words.written_form(form), groups)
        candidate.score = EDITION_BONUS * editions.get(spoken, 0)
        candidate.tiebreak = (len(form), words.stable_hash(form))
        chosen.append(candidate)
    unique = unique_family_frequencies(chosen, frequency)
    ratios = inflection_ratios(chosen, frequency, unique)
    floor = SOURCE_WEIGHTS["subtitles"] / max(subtitle_count, 1)
    for c in chosen:
        own = frequency.get(c.form, 0.0)
        alone = len({g.lemma for g in c.groups}) == 1
        others = max((unique.get(g.lemma, 0.0) - (own if alone else 0.0)
                      for g in c.groups if g.own), default=0.0)
        own = max(own, min(verb_form_estimate(c, own, unique, ratios), floor))
        c.score += own + FAMILY_WEIGHT * max(others, 0.0)
    chosen.sort(key=lambda c: (-c.score, c.tiebreak))
    return chosen


def verb_form_estimate(candidate, own, unique, ratios):
    """How often a verb form is used, from its verb's other forms and the share its
    tense and person take of a verb's uses: the rank lists end at some 30,000 words, so
    they miss most forms of common verbs (claqua, baignait) that are far more frequent
    than the old words the Littré alone counts. Only forms that spell that verb alone
    count for it (not type for typer)."""
    estimate = 0.0
    for g in candidate.groups:
        if g.own or not g.verb:
            continue
        ratio = min(ratios.get(g.key(), 0.0), 0.5)
        others = max(unique.get(g.lemma, 0.0) - own, 0.0)
        estimate = max(estimate, ratio / (1.0 - ratio) * others)
    return estimate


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
    reads every spelling one way."""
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


def family_frequencies(chosen, frequency):
    """{lemma: summed frequency of the forms that hunspell gives that lemma}."""
    family = {}
    for c in chosen:
        f = frequency.get(c.form, 0.0)
        for g in c.groups:
            family[g.lemma] = family.get(g.lemma, 0.0) + f
    return family


def inflection_ratios(chosen, frequency, family):
    """{group key: share of its lemma's uses that one inflection takes}, learned from
    the forms that spell one word only (so that a rare inflection of a common verb does
    not outweigh a common noun: nous portions, les portions)."""
    spent = {}
    total = {}
    for c in chosen:
        if len(c.groups) != 1:
            continue
        g = c.groups[0]
        if family.get(g.lemma, 0.0) <= 0:
            continue
        key = g.key()
        spent[key] = spent.get(key, 0.0) + frequency.get(c.form, 0.0)
        total[key] = total.get(key, 0.0) + family[g.lemma]
    return {k: spent[k] / total[k] for k in spent if total[k] > 0}


def shares(candidate, frequency, family, ratios):
    """How often each group of a candidate is meant, as frequencies that sum to the
    form's own: an inflected word gets what its lemma's other forms predict, the word
    that is its own lemma what is left."""
    own = frequency.get(candidate.form, 0.0)
    estimate = {}
    for g in candidate.groups:
        ratio = min(ratios.get(g.key(), 0.0), 0.5)
        others = family.get(g.lemma, 0.0) - own
        estimate[id(g)] = min(own, ratio / (1.0 - ratio) * max(others, 0.0))
    inflected = sum(estimate[id(g)] for g in candidate.groups if not g.own)
    for g in candidate.groups:
        if g.own:
            estimate[id(g)] = max(estimate[id(g)], own - inflected)
    return {id(g): estimate[id(g)] for g in candidate.groups}
