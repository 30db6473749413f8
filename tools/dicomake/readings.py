"""The readings of one written form: one per word it spells (fils: the son and the
threads), each from the best source that has it.

A form's words are hunspell's readings grouped by lemma. Each gets its pronunciation from
  1. Wiktionary, when it has the form itself with a part of speech that fits the word;
  2. its lemma's Wiktionary reading and the regular ending of the inflection;
  3. espeak-ng's French voice, corrected by the rules of rules.py.
Steps 2 and 3 are the fallback path that make-dico measures against Wiktionary on held-out
forms."""

import re

from . import inflection, phonemes, rules, words

WIKTIONARY = "Wiktionary"
DERIVED = "lemma + ending"
ESPEAK = "espeak + rules"
SOURCES = (WIKTIONARY, DERIVED, ESPEAK)

MAX_READINGS = 3

# Word-class code -> the Wiktionary parts of speech that can be the same word.
_POS = {"VB": ("v",), "NM": ("n", "masc", "fem"), "AJ": ("adj",),
        "NA": ("n", "adj", "masc", "fem"), "AV": ("adv",)}
# Wiktionary part of speech -> class code, for forms that hunspell does not know.
_CLASS_OF_POS = {"v": "VB", "n": "NM", "masc": "NM", "fem": "NM", "adj": "AJ", "adv": "AV"}

# Words whose two readings belong to two uses that no source tells apart: the
# determiner and the pronoun tous, the plus of "ne ... plus" and of "en plus", fils the
# threads and fils the son. (class, reading, lemma)
SPLIT = {
    "tous": (("DT", "tu", "tout"), ("PN", "tus", "tout")),
    "plus": (("AV", "ply", "plus"), ("AV", "plys", "plus")),
    "fils": (("NM", "fil", "fil"), ("NM", "fis", "fils")),
}

_LOOSE = str.maketrans({"e": "E", "o": "O", "2": "9", "1": "5", "#": None})


def loose(code):
    """The code with the distinctions merged that French speakers do not all make:
    e/ɛ, o/ɔ, ø/œ, ɛ̃/œ̃, and the schwa left out."""
    return code.translate(_LOOSE)


def distance(a, b):
    """Edit distance between two readings, where the loose distinctions and a schwa
    cost half."""
    def sub(x, y):
        return 0 if x == y else (0.5 if loose(x) == loose(y) else 1)

    def gap(x):
        return 0.5 if x == "#" else 1

    previous = [0.0]
    for y in b:
        previous.append(previous[-1] + gap(y))
    for x in a:
        current = [previous[0] + gap(x)]
        for j, y in enumerate(b, start=1):
            current.append(min(previous[j] + gap(x), current[j - 1] + gap(y),
                               previous[j - 1] + sub(x, y)))
        previous = current
    return previous[-1]


def _said_s(longer, shorter, spelling):
    """Whether longer is shorter with the word's final written s said (jadis, cassis).
    Other final consonants go by the guess (cerf sɛʁ, vingt vɛ̃, but donc dɔ̃k)."""
    return spelling.endswith("s") and longer == shorter + "s"


def _learned_en(nasal, other, spelling):
    """Whether nasal is other with the en or em of a learned word said ɛ̃ where other says
    ɑ̃ (mentor, référendum, pentagone): Wiktionary gives ɑ̃ as well only as the older or
    popular variant of those."""
    return ("en" in spelling or "em" in spelling) and len(nasal) == len(other) and \
        nasal != other and \
        all(a == b or (a == "5" and b == "@") for a, b in zip(nasal, other))


class Group:
    """One word that a form spells: hunspell's analyses with one lemma."""

    __slots__ = ("lemma", "analyses", "code", "verb", "nominal", "own", "auxiliary")

    def __init__(self, lemma, analyses, code, own):
        self.lemma = lemma
        self.analyses = analyses
        self.code = code
        tags = [t for a in analyses for t in a.tags]
        self.verb = any(t[:1] == "v" and t[1:2].isdigit() for t in tags)
        self.nominal = any(t in ("nom", "adj", "adv") or t.startswith(("adj", "loc.adv"))
                           for t in tags)
        self.own = own  # the form is the lemma itself
        self.auxiliary = any(t.startswith("v0") for t in tags)  # être, avoir

    def key(self):
        """The inflection of the group's first analysis, for the frequency share."""
        if not self.analyses:
            return (self.code,)
        a = self.analyses[0]
        if self.verb:
            return ("verb",) + tuple(t for t in a.tags if not t[:1] == "v")
        return (self.code,) + tuple(a.inflection)


class Reading:
    """One entry's worth: the word class, the phonetic form, where it came from, the word
    (group) and its lemma, and how often the form means it."""

    __slots__ = ("code", "phonetic", "source", "group", "share", "lemma")

    def __init__(self, code, phonetic, source, group, share=0.0, lemma=None):
        self.code = code
        self.phonetic = phonetic
        self.source = source
        self.group = group
        self.share = share
        self.lemma = lemma or group.lemma

    def __repr__(self):
        return f"Reading({self.code} {self.phonetic} {self.source})"


class Reader:
    """Readings of forms from the three sources."""

    def __init__(self, wiktionary, analyses, espeak, known, english=lambda spelling: True):
        self.wiktionary = wiktionary      # {headword: [wiktionary.Entry]}
        self.analyses = analyses          # {spelling: [sources.Analysis]}
        self.espeak = espeak
        self.known = known                # spelling -> bool
        self.english = english            # spelling -> whether an English reading will do
        self.english_read = set()         # spellings read through espeak's English voice
        self._espeak_cache = {}
        self._rule_cache = {}

    # -- sources --------------------------------------------------------------------

    def wiktionary_entries(self, spelling):
        return self.wiktionary.get(spelling) or []

    def espeak_code(self, spelling):
        """espeak's French reading (None and the reason when it has none)."""
        if spelling not in self._espeak_cache:
            code, problem = phonemes.pronounce(self.espeak, spelling)
            if problem == phonemes.ENGLISH and self.english(spelling):
                code, problem = phonemes.pronounce(self.espeak, spelling, english=True)
                if code:
                    self.english_read.add(spelling)
            self._espeak_cache[spelling] = (code, problem)
        return self._espeak_cache[spelling]

    def corrected(self, spelling, verb, nominal, skip=()):
        """espeak + rules, or (None, reason)."""
        code, problem = self.espeak_code(spelling)
        if problem:
            return None, problem
        key = (spelling, verb, nominal, skip)
        if key not in self._rule_cache:
            fired = set()
            fixed = rules.correct(spelling, code, verb, nominal, self.known, skip, fired)
            self._rule_cache[key] = (fixed or code, frozenset(fired))
        return self._rule_cache[key][0], None

    def fired(self, spelling, verb, nominal):
        """The rules that changed espeak's reading of spelling."""
        self.corrected(spelling, verb, nominal)
        entry = self._rule_cache.get((spelling, verb, nominal, ()))
        return entry[1] if entry else frozenset()

    def choose(self, variants, spelling, verb=False, nominal=True):
        """The variant of a Wiktionary reading nearest to espeak + rules (rose: ʁoz, not
        the southern ʁɔz); ties go to the first in code order. Of two variants that
        differ only in whether a final s is said, the one that says it (jadis, cassis: as
        spelling and modern usage have it); of an ɛ̃ and an ɑ̃ for a written en, the ɛ̃."""
        if len(variants) == 1:
            return variants[0]
        variants = [v for v in variants if not any(_said_s(w, v, spelling) or
                                                   _learned_en(w, v, spelling)
                                                   for w in variants)]
        guess, _ = self.corrected(spelling, verb, nominal)
        if guess is None or len(variants) == 1:
            return variants[0]
        return min(variants, key=lambda v: (distance(v, guess), v))

    def checked(self, spelling, group, only_fitting=False):
        """Wiktionary's variants of spelling as the word of group, or ()."""
        entries = self.wiktionary_entries(spelling)
        fitting = _POS.get(group.code, ())
        found = sorted({r for e in entries if e.pos in fitting for r in e.readings})
        if not found and not only_fitting:
            found = sorted({r for e in entries for r in e.readings})
        return tuple(found)

    def lemma_reading(self, group):
        """The checked reading of the group's lemma, or None."""
        variants = self.checked(group.lemma, group, only_fitting=True) or \
            self.checked(group.lemma, group)
        if not variants:
            return None
        return self.choose(variants, group.lemma, group.verb, group.nominal)

    # -- paths ------------------------------------------------------------------------

    def fallback(self, form, spelling, group, skip=()):
        """The reading without Wiktionary's reading of the form itself: lemma + ending,
        else espeak + rules. (code, source) or (None, reason)."""
        if not group.own and (group.verb or group.code in ("NM", "AJ", "NA")):
            lemma = self.lemma_reading(group)
            if lemma:
                for a in group.analyses:
                    derived = inflection.derive(spelling, group.lemma, lemma, a.tags,
                                                a.inflection)
                    if derived:
                        return derived, DERIVED
        code, problem = self.corrected(spelling, group.verb, group.nominal, skip)
        if problem:
            return None, problem
        return code, ESPEAK

    def reading(self, form, spelling, group, others_own):
        """(code, source) of one word of the form, or (None, reason). others_own: some
        other word of the form is the lemma itself (then Wiktionary's entries of the
        form must fit this one's part of speech to be its own)."""
        if not group.own and others_own:
            variants = ()   # the form's own entry is the other word's (fils: the son)
        else:
            variants = self.checked(spelling, group, only_fitting=not group.own or others_own)
        if variants:
            return self.choose(variants, spelling, group.verb, group.nominal), WIKTIONARY
        return self.fallback(form, spelling, group)


def groups_of(spelling, analyses, wiktionary_entries):
    """The words a form spells: hunspell's analyses grouped by lemma (proper nouns,
    contractions, fragments and error readings left out), or, for a form hunspell does
    not know, one word from Wiktionary's part of speech."""
    by_lemma = {}
    for a in analyses:
        if a.contraction or "err" in a.tags or not words.class_of(a.tags):
            continue
        if all(t.startswith("loc.") for t in a.tags if t != "mg"):
            continue  # only part of a locution (ad hoc: hoc)
        # The verb and the noun or adjective of one lemma are two words (fier: se fier
        # and fier, proud).
        verb = any(t[:1] == "v" and t[1:2].isdigit() for t in a.tags)
        by_lemma.setdefault((a.lemma, verb), []).append(a)
    found = []
    for lemma, verb in sorted(by_lemma):
        code = words.class_of_readings(by_lemma[(lemma, verb)])
        if code:
            found.append(Group(lemma, by_lemma[(lemma, verb)], code, lemma == spelling))
    if not found and not analyses:
        pos = sorted({e.pos for e in wiktionary_entries if e.pos in _CLASS_OF_POS})
        if pos:
            codes = {_CLASS_OF_POS[p] for p in pos}
            code = "NA" if {"NM", "AJ"} <= codes else min(codes, key=words.class_rank)
            found.append(Group(spelling, [], code, True))
    return found


def variant_key(code):
    """What two readings of one word may share however they differ: the loose code with
    the glides after i, u, ou folded into them (fi.jɑ̃.se, fjɑ̃.se)."""
    code = loose(code).replace("ij", "j").replace("y8", "8").replace("uw", "w")
    return re.sub(r"i(?=[aEiOuy9#5@3])", "j", code)


def entries_for(candidate, reader, share_of, extra_ok):
    """The readings of a candidate that become entries, most used first: one per word
    with its own pronunciation (words that sound the same share one entry), at most
    MAX_READINGS; a reading after the first needs extra_ok(reading). Returns (readings,
    reasons the words without a reading had none)."""
    found = []
    problems = []
    for g in candidate.groups:
        others_own = any(o.own for o in candidate.groups if o is not g)
        code, source = reader.reading(candidate.form, candidate.spoken, g, others_own)
        if code is None:
            problems.append(source)
            continue
        found.append(Reading(g.code, code, source, g, share_of[id(g)]))
    split = SPLIT.get(candidate.form)
    if split and found:
        return [Reading(code, phonetic, found[0].source, found[0].group, found[0].share, lemma)
                for code, phonetic, lemma in split], problems
    # The auxiliaries first (est: être, not the east), then the most used word.
    found.sort(key=lambda r: (not r.group.auxiliary, -r.share, not r.group.own,
                              words.class_rank(r.code), r.phonetic))
    kept = []
    for r in found:
        if any(variant_key(k.phonetic) == variant_key(r.phonetic) for k in kept):
            continue
        if kept and not extra_ok(r):
            continue
        kept.append(r)
    return kept[:MAX_READINGS], problems
