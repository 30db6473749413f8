"""The reading of an inflected form from the checked reading of its lemma: the regular
endings of French (fermer fɛʁme -> fermaient fɛʁmɛ, cheval -> chevaux, heureux ->
heureuse). derive() answers only where the spelling shows a regular inflection; anything
else (prendre -> prennent) is left to espeak."""

from .rules import CONSONANTS, LIQUIDS, VOWEL_LETTERS, VOWELS

# Endings of the first group (-er) after the stem, by tense and person: (written,
# phonemes). A silent ending leaves the stem's last syllable closed.
_ER = {
    ("infi", None): ("er", "e"), ("ppre", None): ("ant", "@"),
    ("ipre", "1sg"): ("e", ""), ("ipre", "2sg"): ("es", ""), ("ipre", "3sg"): ("e", ""),
    ("ipre", "1pl"): ("ons", "3"), ("ipre", "2pl"): ("ez", "e"), ("ipre", "3pl"): ("ent", ""),
    ("impe", "2sg"): ("e", ""), ("impe", "1pl"): ("ons", "3"), ("impe", "2pl"): ("ez", "e"),
    ("spre", "1sg"): ("e", ""), ("spre", "2sg"): ("es", ""), ("spre", "3sg"): ("e", ""),
    ("spre", "1pl"): ("ions", "j3"), ("spre", "2pl"): ("iez", "je"), ("spre", "3pl"): ("ent", ""),
    ("iimp", "1sg"): ("ais", "E"), ("iimp", "2sg"): ("ais", "E"), ("iimp", "3sg"): ("ait", "E"),
    ("iimp", "1pl"): ("ions", "j3"), ("iimp", "2pl"): ("iez", "je"),
    ("iimp", "3pl"): ("aient", "E"),
    ("ipsi", "1sg"): ("ai", "e"), ("ipsi", "2sg"): ("as", "a"), ("ipsi", "3sg"): ("a", "a"),
    ("ipsi", "1pl"): ("âmes", "am"), ("ipsi", "2pl"): ("âtes", "at"),
    ("ipsi", "3pl"): ("èrent", "ER"),
    ("ifut", "1sg"): ("erai", "Re"), ("ifut", "2sg"): ("eras", "Ra"), ("ifut", "3sg"): ("era", "Ra"),
    ("ifut", "1pl"): ("erons", "R3"), ("ifut", "2pl"): ("erez", "Re"),
    ("ifut", "3pl"): ("eront", "R3"),
    ("cond", "1sg"): ("erais", "RE"), ("cond", "2sg"): ("erais", "RE"),
    ("cond", "3sg"): ("erait", "RE"), ("cond", "1pl"): ("erions", "Rj3"),
    ("cond", "2pl"): ("eriez", "Rje"), ("cond", "3pl"): ("eraient", "RE"),
    ("simp", "1sg"): ("asse", "as"), ("simp", "2sg"): ("asses", "as"), ("simp", "3sg"): ("ât", "a"),
    ("simp", "1pl"): ("assions", "asj3"), ("simp", "2pl"): ("assiez", "asje"),
    ("simp", "3pl"): ("assent", "as"),
}
# The second group (-ir, finir): endings after the stem fin-, read after fini-.
_IR = {
    ("infi", None): ("ir", "R"), ("ppre", None): ("issant", "s@"), ("ppas", None): ("i", ""),
    ("ipre", "1sg"): ("is", ""), ("ipre", "2sg"): ("is", ""), ("ipre", "3sg"): ("it", ""),
    ("ipre", "1pl"): ("issons", "s3"), ("ipre", "2pl"): ("issez", "se"),
    ("ipre", "3pl"): ("issent", "s"),
    ("impe", "2sg"): ("is", ""), ("impe", "1pl"): ("issons", "s3"), ("impe", "2pl"): ("issez", "se"),
    ("spre", "1sg"): ("isse", "s"), ("spre", "2sg"): ("isses", "s"), ("spre", "3sg"): ("isse", "s"),
    ("spre", "1pl"): ("issions", "sj3"), ("spre", "2pl"): ("issiez", "sje"),
    ("spre", "3pl"): ("issent", "s"),
    ("iimp", "1sg"): ("issais", "sE"), ("iimp", "2sg"): ("issais", "sE"),
    ("iimp", "3sg"): ("issait", "sE"), ("iimp", "1pl"): ("issions", "sj3"),
    ("iimp", "2pl"): ("issiez", "sje"), ("iimp", "3pl"): ("issaient", "sE"),
    ("ipsi", "1sg"): ("is", ""), ("ipsi", "2sg"): ("is", ""), ("ipsi", "3sg"): ("it", ""),
    ("ipsi", "1pl"): ("îmes", "m"), ("ipsi", "2pl"): ("îtes", "t"), ("ipsi", "3pl"): ("irent", "R"),
    ("ifut", "1sg"): ("irai", "Re"), ("ifut", "2sg"): ("iras", "Ra"), ("ifut", "3sg"): ("ira", "Ra"),
    ("ifut", "1pl"): ("irons", "R3"), ("ifut", "2pl"): ("irez", "Re"),
    ("ifut", "3pl"): ("iront", "R3"),
    ("cond", "1sg"): ("irais", "RE"), ("cond", "2sg"): ("irais", "RE"),
    ("cond", "3sg"): ("irait", "RE"), ("cond", "1pl"): ("irions", "Rj3"),
    ("cond", "2pl"): ("iriez", "Rje"), ("cond", "3pl"): ("iraient", "RE"),
    ("simp", "1sg"): ("isse", "s"), ("simp", "2sg"): ("isses", "s"), ("simp", "3sg"): ("ît", ""),
    ("simp", "1pl"): ("issions", "sj3"), ("simp", "2pl"): ("issiez", "sje"),
    ("simp", "3pl"): ("issent", "s"),
}
_TENSES = ("infi", "ppre", "ppas", "ipre", "impe", "spre", "iimp", "ipsi", "ifut", "cond", "simp")
_PERSONS = ("1sg", "2sg", "3sg", "1pl", "2pl", "3pl")
_PARTICIPLE_ENDINGS = ("ées", "ée", "és", "é")

_GLIDE_VOWEL = {"j": "i", "8": "y", "w": "u"}


def _slot(tags):
    tense = next((t for t in tags if t in _TENSES), None)
    person = next((t for t in tags if t in _PERSONS), None)
    return tense, (person if tense not in ("infi", "ppre", "ppas") else None)


def _closed(stem, written):
    """The stem with its last syllable closed, as è or a doubled consonant spell it
    (achète, appelle, cède, règle): ɛ where the written stem has its vowel, that is before
    as many final consonants as it writes after the è (one for achète, two for règle); it
    replaces an e, ɛ or schwa there, or is said where the infinitive said none (aʃ.te ->
    a.ʃɛt, el.ve -> e.lɛv)."""
    k = max(written.rfind("è"), written.rfind("e"), written.rfind("é"))
    if k < 0:
        return None
    after = written[k + 1:]
    units = 0
    j = 0
    while j < len(after):
        if after[j:j + 2] in ("ch", "ph", "th", "gn", "qu") or \
                (j + 1 < len(after) and after[j] == after[j + 1]):
            j += 2
        else:
            j += 1
        units += 1
    at = len(stem) - units
    if units == 0 or at < 1 or any(c not in CONSONANTS for c in stem[at:]):
        return None
    if stem[at - 1] in "eE#":
        return stem[:at - 1] + "E" + stem[at:]
    if stem[at - 1] in CONSONANTS:
        return stem[:at] + "E" + stem[at:]
    return None


def _first_group(form, lemma, reading, tense, person):
    if not lemma.endswith("er") or not reading.endswith("e"):
        return None
    if tense == "ppas":
        ending = next((e for e in _PARTICIPLE_ENDINGS if form.endswith(e)), None)
        written, sound = (ending, "e") if ending else (None, None)
    else:
        written, sound = _ER.get((tense, person), (None, None))
    if not written or not form.endswith(written):
        return None
    stem_written, stem = lemma[:-2], reading[:-1]
    form_stem = form[:len(form) - len(written)]
    silent = sound == "" or tense in ("ifut", "cond")
    if form_stem == stem_written or \
            (stem_written.endswith("g") and form_stem == stem_written + "e") or \
            (stem_written.endswith("c") and form_stem == stem_written[:-1] + "ç"):
        pass
    elif silent and _alternates(stem_written, form_stem):
        stem = _closed(stem, form_stem)
        if stem is None:
            return None
    elif form_stem.endswith("i") and stem_written.endswith("y") and \
            form_stem[:-1] == stem_written[:-1] and stem.endswith("j"):
        stem = stem[:-1]                     # paie, nettoie: the glide of y is gone
        if stem.endswith("e"):
            stem = stem[:-1] + "E"
    else:
        return None
    return _join(stem, stem_written, sound, tense)


def _alternates(lemma_stem, form_stem):
    """acheter/achète, céder/cède, appeler/appelle, jeter/jette: the last e or é of the
    stem becomes è, or the consonant after it is doubled."""
    if len(form_stem) == len(lemma_stem):
        k = max(lemma_stem.rfind("e"), lemma_stem.rfind("é"))
        return k >= 0 and form_stem == lemma_stem[:k] + "è" + lemma_stem[k + 1:]
    return len(form_stem) == len(lemma_stem) + 1 and lemma_stem[-2:-1] == "e" and \
        form_stem == lemma_stem + lemma_stem[-1]


def _join(stem, stem_written, sound, tense):
    """stem + ending, with the glides and schwas French puts between them."""
    glide = stem[-1:] in _GLIDE_VOWEL and stem_written.endswith(("i", "u", "ou")) and \
        not stem_written.endswith(("qu", "gu"))
    if glide and (not sound or sound[0] in CONSONANTS):
        # crie, joue, tue: the glide of the infinitive is the vowel again
        stem = stem[:-1] if stem[-2:] in ("ij", "y8", "uw") else \
            stem[:-1] + _GLIDE_VOWEL[stem[-1]]
    cluster = len(stem) >= 2 and stem[-1] in LIQUIDS and stem[-2] in CONSONANTS
    if tense in ("ifut", "cond") and len(stem) >= 2 and stem[-1] in CONSONANTS and \
            stem[-2] in CONSONANTS:
        stem += "#"                          # parlera, fermera: the e after two consonants
        cluster = False
    elif tense in ("ifut", "cond") and stem[-1:] == "R" and sound.startswith("R"):
        stem += "#"                          # durera, adorera: r e r, not one long r
    if sound.startswith("j") and cluster:
        sound = "i" + sound                  # entrions: i and a glide after a cluster
    elif sound.startswith("Rj") and stem[-1:] in CONSONANTS:
        sound = "Rij" + sound[2:]            # aimerions
    return stem + sound


def _second_group(form, lemma, reading, tense, person):
    if not lemma.endswith("ir") or not reading.endswith("iR"):
        return None
    if tense == "ppas":
        written = next((e for e in ("ies", "ie", "is", "i") if form.endswith(e)), None)
        sound = ""
    else:
        written, sound = _IR.get((tense, person), (None, None))
    if not written or not form.endswith(written) or \
            form[:len(form) - len(written)] != lemma[:-2]:
        return None
    return reading[:-1] + sound


def _plural(form, lemma, reading):
    """Nouns and adjectives: -s and -x add no sound; -al, -ail -> -aux; œuf, bœuf ->
    ø."""
    if form in (lemma, lemma + "s", lemma + "x"):
        if lemma.endswith(("œuf", "oeuf")) and reading.endswith("9f"):
            return reading[:-2] + "2"
        return reading
    if form.endswith("aux") and lemma.endswith(("al", "ail")) and \
            form[:-3] == lemma[:-(2 if lemma.endswith("al") else 3)]:
        if reading.endswith(("al", "aj")):
            return reading[:-2] + "o"
    return None


def _denasal(reading, lemma):
    """The oral vowel and n of a nasal that the feminine opens (fin -> fine, plein ->
    pleine, brun -> brune, bon -> bonne, ancien -> ancienne)."""
    last = reading[-1:]
    if last == "5":
        return reading[:-1] + ("in" if lemma.endswith(("in", "în")) and
                               not lemma.endswith(("ain", "ein", "oin")) else "En")
    if last == "1":
        return reading[:-1] + "yn"
    if last == "@":
        return reading[:-1] + "an"
    if last == "3":
        return reading[:-1] + "On"
    return None


# Masculine ending -> feminine ending (written), and what the feminine says instead of
# the masculine's last phonemes (old, new); "+X" adds X after the masculine reading.
_FEMININE = (
    ("eux", "euse", "2", "2z"), ("eur", "euse", "9R", "2z"), ("teur", "trice", "t9R", "tRis"),
    ("er", "ère", "e", "ER"), ("et", "ète", "E", "Et"), ("eau", "elle", "o", "El"),
    ("ou", "olle", "u", "Ol"), ("oux", "ousse", "u", "us"), ("oux", "ouce", "u", "us"),
    ("oux", "ouse", "u", "uz"), ("aux", "ausse", "o", "os"), ("f", "ve", "f", "v"),
    ("c", "che", "", "+S"), ("c", "que", "", "+"), ("g", "gue", "", "+g"),
)
_ADDED_CONSONANT = {"d": "d", "t": "t", "s": "z", "p": "p"}


def _feminine(form, lemma, reading):
    for masculine, feminine, old, new in _FEMININE:
        if lemma.endswith(masculine) and form == lemma[:-len(masculine)] + feminine:
            if new.startswith("+"):
                return reading + new[1:]
            if reading.endswith(new):
                return reading                # cher, chère: the r is said in both
            if reading.endswith(old):
                return reading[:len(reading) - len(old)] + new
            return None
    if form == lemma + "ne" and lemma.endswith("n") or \
            form == lemma + "e" and lemma.endswith("n") and reading[-1:] in "5@31":
        return _denasal(reading, lemma)
    if form in (lemma + "le", lemma + "te", lemma + "se"):
        if form == lemma + "le":
            return reading + ("j" if lemma.endswith("il") and reading[-1:] == "i" else "")
        added = "t" if form.endswith("te") else "s"
        if reading[-1:] in CONSONANTS:
            return reading
        return (reading[:-1] + "O" if reading.endswith("o") and lemma.endswith("ot")
                else reading) + added
    if form != lemma + "e":
        return None
    last = lemma[-1]
    if last in "éiuyï" or last in VOWEL_LETTERS:
        return reading           # aimée, jolie, vraie, bleue
    if lemma.endswith("ct") and not reading.endswith("t"):
        return reading + ("t" if reading.endswith("k") else "kt")     # suspecte
    if last in _ADDED_CONSONANT and not reading.endswith(_ADDED_CONSONANT[last]) and \
            not (last == "s" and reading.endswith("s")):
        # The silent consonant of the masculine is said (grande, morte, grise, torse).
        if reading.endswith("o") and lemma.endswith("ot"):
            reading = reading[:-1] + "O"      # idiote
        if last == "s" and lemma[-2:-1] not in VOWEL_LETTERS:
            return reading + "s"
        return reading + _ADDED_CONSONANT[last]
    if reading[-1:] in CONSONANTS or reading[-1:] == "j":
        return reading           # seule, noire, civile, pareille
    return None


def derive(form, lemma, reading, tags, inflection):
    """The reading of form, an inflection of lemma read reading; tags are hunspell's
    part-of-speech tags of that analysis, inflection its is: values (mas, fem, sg, pl).
    None when no regular ending gives it."""
    if form == lemma:
        return None
    if any(t.startswith("v1") for t in tags):
        return _first_group(form, lemma, reading, *_slot(tags))
    if any(t.startswith("v2") for t in tags):
        return _second_group(form, lemma, reading, *_slot(tags))
    if any(t.startswith("v") and t[1:2].isdigit() for t in tags):
        return None
    base = form
    if "pl" in inflection:
        if "fem" not in inflection or base == lemma + "s" or base == lemma + "x":
            return _plural(form, lemma, reading)
        base = form[:-1] if form.endswith("s") else form
    if "fem" in inflection and base != lemma:
        return _feminine(base, lemma, reading)
    if base == lemma:
        return reading
    return None
