"""What makes a form a usable dictionary word: its written form in CP437, its word class
from hunspell's readings, and the reasons a form is left out."""

import hashlib
import unicodedata

# Two-letter word-class codes at the start of every line, with the hunspell
# part-of-speech tags (or their beginnings) that give them.
CLASS_CODES = (
    ("VB", ("v0", "v1", "v2", "v3")),       # verb (every form)
    ("NA", ()),                             # noun and adjective (hunspell gives both)
    ("NM", ("nom",)),                       # noun
    ("AJ", ("adj",)),                       # adjective
    ("AV", ("adv", "negadv", "advint")),    # adverb
    ("PN", ("pro", "preverb")),             # pronoun
    ("DT", ("det",)),                       # determiner, article
    ("PR", ("prep", "prepv")),              # preposition
    ("CJ", ("cj",)),                        # conjunction
    ("IJ", ("interj",)),                    # interjection
    ("NU", ("nb",)),                        # numeral
)
UNKNOWN_CLASS = "XX"  # a word hunspell does not know (lists given with --words)
PADDING_CLASS = "ZZ"

# Reasons a form is left out, as the summary names them.
NOT_LETTERS = "characters other than letters, apostrophe, hyphen"
NOT_CP437 = "letters CP437 cannot write"
ABBREVIATION = "abbreviation, symbol or letter name"
ELISION = "elided or contracted form"
NOT_A_WORD = "unknown to hunspell or proper noun"
TOO_LONG = "written form over 204 bytes"
BLANK = "holds a blank"
DUPLICATE = "duplicate"

# The longest written form that keeps a line within 255 bytes: 2 class bytes, up to 48
# phonemes and the separator.
WRITTEN_LIMIT = 255 - 2 - 48 - 1

VOWEL_LETTERS = frozenset("aeiouyàâäéèêëîïôöùûüÿáíóúœæ")


def spelled_out(word):
    """The word with œ and æ spelled out, as the word list and dico.txt spell them."""
    return word.replace("œ", "oe").replace("Œ", "OE").replace("æ", "ae").replace("Æ", "AE")


def normal_spelling(word):
    """A word of a rank list spelled as the word list spells its forms: composed accents,
    lower case, the typographic apostrophe as ', œ and æ spelled out."""
    return spelled_out(unicodedata.normalize("NFC", word).lower().replace("\u2019", "'"))


def written_form(word):
    """word in CP437 bytes, œ and æ spelled out as the word list spells them; None when
    CP437 has no byte for one of its characters. Only letters, the apostrophe and the
    hyphen are allowed."""
    spelled = spelled_out(word)
    if not _letters_only(spelled):
        return None
    try:
        return spelled.encode("cp437")
    except UnicodeEncodeError:
        return None


def _letters_only(word):
    return all(c.isalpha() or c in "'-" for c in word)


def shape_problem(word):
    """Why word can be no entry of either file whatever hunspell says, or None."""
    if any(c.isspace() for c in word):
        return BLANK
    if word.endswith("'") or word.startswith("'") or word.startswith("-"):
        return ELISION
    if "." in word or not any(c.lower() in VOWEL_LETTERS for c in word):
        return ABBREVIATION
    if not _letters_only(word):
        return NOT_LETTERS
    return None


def dico_problem(word):
    """Why a word the lexicon holds cannot be a line of dico.txt, or None."""
    written = written_form(word)
    if written is None:
        return NOT_CP437
    if len(written) > WRITTEN_LIMIT:
        return TOO_LONG
    return None


def _tag_class(tag):
    tag = tag[4:] if tag.startswith("loc.") else tag
    for code, prefixes in CLASS_CODES:
        if any(tag == p or (tag.startswith(p) and len(p) <= 3 and p != "nom") for p in prefixes):
            return code
    return None


def class_of(tags):
    """The class code of one hunspell reading, or None (proper noun, symbol ...)."""
    codes = {_tag_class(t) for t in tags} - {None}
    if {"NM", "AJ"} <= codes:
        return "NA"
    return min(codes, key=class_rank) if codes else None


def class_of_readings(readings):
    """The class code of a word from hunspell's readings of it with one lemma: a
    grammatical-word reading (tag mg) first, then verb, noun and adjective, noun, ...; a
    reading that is only part of a locution (bien que) counts last."""
    def plain(reading):
        return [t for t in reading.tags if not t.startswith("loc.")]

    grammatical = [class_of(plain(r)) for r in readings if "mg" in r.tags]
    grammatical = [c for c in grammatical if c]
    if grammatical:
        return min(grammatical, key=class_rank)
    tags = [t for r in readings for t in plain(r)]
    return class_of(tags) or class_of([t for r in readings for t in r.tags])


def class_rank(code):
    for rank, (name, _) in enumerate(CLASS_CODES):
        if name == code:
            return rank
    return len(CLASS_CODES)


def stable_hash(word):
    """A fixed pseudo-random number per word, for ties that must not favour a letter."""
    return hashlib.md5(word.encode("utf-8")).hexdigest()
