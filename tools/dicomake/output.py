"""The entries both files are made of, and the bytes of dico.txt: one CR LF line per
entry, class code, phonetic form, "/", written form, in French dictionary order."""

import unicodedata
from typing import NamedTuple, Optional

ENTRY_COUNT = 70646


class Entry(NamedTuple):
    """One reading of one written form: a row of the lexicon, and a line of dico.txt
    when written is set."""
    code: str                   # word class, two letters
    phonetic: str               # one character per phoneme
    form: str                   # as French writes it (UTF-8, œ kept)
    written: Optional[bytes]    # the form in CP437, None when dico.txt cannot hold it
    per_million: float          # how often the written form is used
    frequency_source: str
    reading_source: str
    lemma: str

# Accent weights for the second level of the order; a letter without accent weighs 0.
_ACCENTS = {"\u0301": 1, "\u0300": 2, "\u0302": 3, "\u0308": 4, "\u0327": 5, "\u0303": 6,
            "\u030a": 7}


def letters(word):
    """(base letters, accent weight of each letter) of word, hyphens and apostrophes left
    out: they count only at the last level."""
    bases = []
    accents = []
    spelled = word.lower().replace("\u0153", "oe").replace("\u00e6", "ae")
    for c in unicodedata.normalize("NFD", spelled):
        if c in _ACCENTS:
            if accents:
                accents[-1] = _ACCENTS[c]
        elif c.isalpha():
            bases.append(c)
            accents.append(0)
    return "".join(bases), accents


def sort_key(word):
    """French dictionary order: letters first, accents ignored (cote, côte, coté, côté all
    sort together); then accents compared from the end of the word, as French dictionaries
    do (cote < côte < coté < côté); then lower case before capitals, the plain word before
    its hyphenated or apostrophed twin; last the code points, so the order is total."""
    bases, accents = letters(word)
    case = tuple(c.isupper() for c in word if c.isalpha())
    marks = tuple(c for c in word if not c.isalpha())
    return (bases, tuple(reversed(accents)), case, marks, word)


def line(code, phonetic, written):
    return code.encode("ascii") + phonetic.encode("ascii") + b"/" + written + b"\r\n"


def padding_lines(count):
    """Lines that fill a short word list up to ENTRY_COUNT. Their phonetic form "~~" is
    made of a character no phoneme uses, so it differs from every real form in every
    position and is never within one phoneme of any real word; written forms ~00001 ...
    are distinct and sort after every word."""
    return [line("ZZ", "~~", f"~{i:05d}".encode("ascii")) for i in range(1, count + 1)]


def in_order(entries):
    """The entries in French dictionary order; the readings of one form stay in their
    order (the most used first)."""
    return sorted(entries, key=lambda e: sort_key(e.form))


def write(path, entries, padding=0):
    """Writes the lines of the entries in order, then the padding; returns the number of
    lines."""
    lines = [line(e.code, e.phonetic, e.written) for e in in_order(entries)]
    lines.extend(padding_lines(padding))
    with open(path, "wb") as f:
        f.write(b"".join(lines))
    return len(lines)
