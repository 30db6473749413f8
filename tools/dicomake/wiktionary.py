"""Pronunciations checked by people: the IPA of Wiktionary's French entries, as the WikDict
editions of the FreeDict dictionaries carry it (Debian packages dict-freedict-fra-*), mapped
to dico.txt's phoneme code.

A headword line of those files reads `baignoire /bɛ.ɲwaʁ/ <n, fem>`: the French headword,
its readings between slashes, its part of speech. WikDict fills the readings that Wiktionary
lacks with espeak's, recognisable by their stress marks; those are no check and are skipped,
as are readings that hold a foreign sound, a language tag, or a cut-off piece."""

import gzip
import re

from .errors import read_failure
from .rules import single_l

# The editions whose readings come from Wiktionary (through DBnary and WikDict). fra-eng and
# fra-bre are FreeDict's own older dictionaries (their IPA is not Wiktionary's), fra-tur's
# IPA is all espeak's, fra-nld has none.
PACKAGES = ("bul", "deu", "ell", "fin", "ita", "jpn", "lat", "lit", "pol", "por", "rus",
            "spa", "swe")
DICT_PATH = "/usr/share/dictd/freedict-fra-{}.dict.dz"

_HEADWORD = re.compile(r"^(\S.*?) ((?:/[^/]+/ ?)+)<([^>]*)>")
_READING = re.compile(r"/([^/]+)/")

# IPA -> code, longest symbols first (the nasal vowels carry a combining tilde).
_IPA = {
    "ɛ̃": "5", "ɑ̃": "@", "ɔ̃": "3", "œ̃": "1", "ã": "@", "õ": "3", "ẽ": "5",
    "a": "a", "ɑ": "a", "e": "e", "ɛ": "E", "i": "i", "o": "o", "ɔ": "O", "u": "u",
    "y": "y", "ø": "2", "œ": "9", "ə": "#", "ǝ": "#",
    "p": "p", "b": "b", "t": "t", "d": "d", "k": "k", "ɡ": "g", "g": "g",
    "f": "f", "v": "v", "s": "s", "z": "z", "ʃ": "S", "ʒ": "Z",
    "m": "m", "n": "n", "ɲ": "N", "ŋ": "G", "l": "l", "ʁ": "R", "r": "R", "ʀ": "R",
    "j": "j", "w": "w", "ɥ": "8",
}
# Marks with no phoneme of their own: syllable break, liaison tie, length, secondary
# stress, affricate tie, non-syllabic mark.
_SILENT_MARKS = str.maketrans("", "", ".‿ːˌ̯͡")
_SYMBOLS = sorted(_IPA, key=len, reverse=True)


def to_code(ipa):
    """The phoneme code of one IPA reading, or None when it holds anything this code has
    no phoneme for (foreign sounds, glottal stops, aspiration)."""
    codes = []
    k = 0
    while k < len(ipa):
        for symbol in _SYMBOLS:
            if ipa.startswith(symbol, k):
                codes.append(_IPA[symbol])
                k += len(symbol)
                break
        else:
            return None
    return "".join(codes)


def _optional(match):
    # An optional schwa is written (sə.mɛn): careful speech says it, as the rest of the
    # file writes it. Another optional sound (kɑ̃.piŋ(ɡ)) is left out.
    inside = match.group(1).translate(_SILENT_MARKS)
    return inside if inside in ("ə", "ʁə") else ""


def normalise(ipa, headword):
    """The IPA reading as one word without marks, or None when it is no usable reading of
    headword: an espeak filler, a language tag, a cut-off piece, several words for one."""
    if "ˈ" in ipa or "(en)" in ipa or "(fr)" in ipa or "-" in ipa:
        return None
    ipa = ipa.strip()
    # The reflexive of a verb entry (se dessiner) read with its pronoun.
    if not headword.startswith(("se ", "s'", "s’")):
        ipa = re.sub(r"^s(?:ə |‿)", "", ipa)
    ipa = re.sub(r"\(([^()]*)\)", _optional, ipa)
    if "(" in ipa or ")" in ipa:
        return None
    if " " in ipa:
        # Words of a compound are read one after the other (belle-mère: bɛl mɛʁ).
        if "-" not in headword and "'" not in headword and "’" not in headword:
            return None
        ipa = ipa.replace(" ", "")
    return ipa.translate(_SILENT_MARKS)


def reading_code(ipa, headword):
    """The code of one reading of headword as the file writes it, or None when it is
    unusable. A syllable split that writes an ll twice (villa vil.la) is read with the
    one l French says."""
    plain = normalise(ipa, headword)
    code = to_code(plain) if plain else None
    return code and (single_l(headword, code) or code)


class Entry:
    """One Wiktionary entry of a headword: its part of speech and its readings (codes),
    each variant once, in code order (the files list them in code-point order too, so the
    order says nothing of which is usual)."""

    __slots__ = ("pos", "readings")

    def __init__(self, pos, readings):
        self.pos = pos
        self.readings = readings

    def __repr__(self):
        return f"Entry({self.pos!r}, {self.readings!r})"


def _lines(path):
    """The text lines of one edition's gzip file, read whole so that a missing or broken
    file fails here."""
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return f.read().split("\n")


def read(packages=PACKAGES, path=DICT_PATH):
    """({headword: [Entry, ...]}, {headword: number of editions with a reading of it},
    number of readings skipped) over the given editions; the headword as written there
    (apostrophes ’ turned into '). Entries with the same part of speech and readings are
    merged; a headword whose readings are all unusable is left out. The result does not
    depend on the order of the packages. The number of editions (languages that
    translate the word) says roughly how common a word is."""
    found = {}
    editions = {}
    skipped = 0
    for package in packages:
        try:
            lines = _lines(path.format(package))
        except OSError as e:
            raise read_failure(path.format(package), f"dict-freedict-fra-{package}", e) from None
        for line in lines:
            match = _HEADWORD.match(line)
            if not match:
                continue
            headword = match.group(1).replace("’", "'")
            pos = match.group(3).split(",")[0].strip()
            readings = set()
            for ipa in _READING.findall(match.group(2)):
                code = reading_code(ipa, headword)
                if code:
                    readings.add(code)
                else:
                    skipped += 1
            if readings:
                found.setdefault(headword, set()).add((pos, tuple(sorted(readings))))
                editions.setdefault(headword, set()).add(package)
    entries = {}
    for headword, lines in found.items():
        by_pos = {}
        for pos, readings in sorted(lines):
            by_pos.setdefault(pos, set()).update(readings)
        entries[headword] = [Entry(pos, tuple(sorted(r))) for pos, r in sorted(by_pos.items())]
    return entries, {h: len(p) for h, p in editions.items()}, skipped
