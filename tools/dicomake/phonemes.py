"""French pronunciations from espeak-ng's library, mapped to dico.txt's phoneme code:
one printable ASCII character per phoneme (the table is in data/PHONEMES.md)."""

import ctypes
import ctypes.util
import re

from .respellings import RESPELLINGS

# espeak-ng mnemonic -> code. Stress, length and reduction marks are stripped before the
# look-up; espeak's y before a vowel is decided later (glide of huit or vowel).
ESPEAK_TO_CODE = {
    "a": "a", "e": "e", "E": "E", "i": "i", "o": "o", "O": "O", "u": "u", "y": "y",
    "Y": "2", "W": "9", "@": "#",
    "E~": "5", "W~": "1", "A~": "@", "O~": "3",
    "p": "p", "b": "b", "t": "t", "d": "d", "k": "k", "g": "g",
    "f": "f", "v": "v", "s": "s", "z": "z", "S": "S", "Z": "Z",
    "m": "m", "n": "n", "n^": "N", "N": "G", "l": "l", "r": "R",
    "j": "j", "w": "w",
    # Affricates of loanwords (jean, tchèque) are two French phonemes.
    "dZ": "dZ", "tS": "tS",
    # Liaison variants of final consonants.
    "t2": "t", "z2": "z", "n2": "n", "r2": "R", "p2": "p",
}

# espeak's English phonemes (the voice it switches to for a word it takes for English)
# -> the French phonemes a French speaker says a loanword with (steak stɛk, look luk,
# girl gœʁl, show ʃo).
ENGLISH_TO_CODE = {
    "a": "a", "A:": "a", "A@": "aR", "aI": "aj", "aI@": "ajR", "aU": "aw", "aU@": "awR",
    "e": "E", "E": "E", "e@": "ER", "eI": "E", "@": "9", "@2": "9", "@5": "9", "3": "9R",
    "3:": "9R", "@L": "9l", "i": "i", "i:": "i", "I": "i", "I2": "i", "I#": "i", "i@": "iR",
    "i@3": "iR", "0": "O", "O:": "O", "O@": "OR", "o@": "OR", "oU": "o", "OI": "Oj",
    "u:": "u", "U": "u", "U@": "uR", "V": "9",
    "p": "p", "b": "b", "t": "t", "d": "d", "k": "k", "g": "g", "f": "f", "v": "v",
    "s": "s", "z": "z", "S": "S", "Z": "Z", "m": "m", "n": "n", "N": "G", "l": "l",
    "r": "R", "w": "w", "j": "j", "h": "", "T": "s", "D": "z", "tS": "tS", "dZ": "dZ",
    "t#": "t", "n-": "n", "l-": "l", "r-": "R", "?": "",
}

VOWEL_CODES = frozenset("aeEioOuy2951@3#")
CONSONANT_CODES = frozenset("pbtdkgfvszSZmnNGlRjw8")
# Every code the file may use, in the order of the documented table.
CODES = "aeEioOuy29#5@31pbtdkgfvszSZmnNGlRjw8"

# espeak's switch to another voice for a word it takes for a loanword.
FOREIGN = "foreign voice"
UNKNOWN = "unmapped sound"
PHONEME_LIMIT = 48  # the comparison's slots hold entries of up to 48 phonemes
# Why pronounce() gives no form.
ENGLISH = "read by espeak's English voice"
TOO_LONG = f"over {PHONEME_LIMIT} phonemes"
SILENT = "no pronunciation"


class Espeak:
    """The French voice of libespeak-ng, used for text-to-phoneme only (no audio)."""

    _SEPARATOR = ord("|")

    def __init__(self):
        name = ctypes.util.find_library("espeak-ng") or "libespeak-ng.so.1"
        lib = ctypes.CDLL(name)
        lib.espeak_Initialize.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                          ctypes.c_int]
        lib.espeak_SetVoiceByName.argtypes = [ctypes.c_char_p]
        lib.espeak_TextToPhonemes.restype = ctypes.c_char_p
        lib.espeak_TextToPhonemes.argtypes = [ctypes.POINTER(ctypes.c_void_p), ctypes.c_int,
                                              ctypes.c_int]
        lib.espeak_Info.restype = ctypes.c_char_p
        lib.espeak_Info.argtypes = [ctypes.c_void_p]
        synchronous, dont_exit = 2, 0x8000
        if lib.espeak_Initialize(synchronous, 0, None, dont_exit) < 0:
            raise RuntimeError("espeak-ng could not be initialised")
        if lib.espeak_SetVoiceByName(b"fr") != 0:
            raise RuntimeError("espeak-ng has no French voice")
        self._lib = lib
        self.version = lib.espeak_Info(None).decode()

    def mnemonics(self, word):
        """espeak's phoneme names for word, as a list (stress marks still attached)."""
        text = ctypes.create_string_buffer(word.encode("utf-8"))
        pointer = ctypes.c_void_p(ctypes.addressof(text))
        utf8 = 1
        tokens = []
        while pointer.value:
            out = self._lib.espeak_TextToPhonemes(ctypes.byref(pointer), utf8,
                                                  self._SEPARATOR << 8)
            if out:
                for chunk in out.decode("utf-8", "replace").split():
                    tokens.extend(t for t in chunk.split("|") if t)
        return tokens


def to_code(tokens, english=False):
    """The phoneme code for espeak's tokens, or (None, reason) when it cannot be had. A
    stretch in espeak's English voice is refused, or, with english, said in French
    sounds."""
    codes = []
    table = ESPEAK_TO_CODE
    for token in tokens:
        if token.startswith("("):
            if not english:
                return None, FOREIGN
            table = ESPEAK_TO_CODE if token == "(fr)" else ENGLISH_TO_CODE
            continue
        if token.startswith("_") or token == ";":  # pauses, clause and syllable marks
            continue
        name = token.lstrip("',=")
        if table is ESPEAK_TO_CODE or name not in table:
            name = name.rstrip(":-") if name.rstrip(":-") in table else name
        if not name:
            continue
        code = table.get(name)
        if code is None:
            return None, f"{UNKNOWN} {name}"
        codes.append(code)
    return glides("".join(codes)), None


def glides(form):
    """espeak has no glide of huit: it writes the vowel y before another vowel. That y is
    the glide (nuit, tuer, huile), except after a consonant and a liquid, where French keeps
    the vowel (cruel, truand) unless i follows (bruit, pluie)."""
    out = list(form)
    for k, c in enumerate(out):
        if c != "y" or k + 1 >= len(out) or out[k + 1] not in VOWEL_CODES:
            continue
        after_cluster = (k >= 2 and out[k - 1] in "Rl" and out[k - 2] in CONSONANT_CODES)
        if after_cluster and out[k + 1] != "i":
            continue
        out[k] = "8"
    return "".join(out)


def pronounce(espeak, spoken, english=False):
    """The phonetic form of spoken, or (None, reason). A word espeak gives to its English
    voice is read again as its respelling when it has one, else, when it has a th (rythme,
    menthe: a known fault of espeak's French rules), with t, as French says th; else,
    with english, its English reading is said in French sounds."""
    code, problem = to_code(espeak.mnemonics(spoken))
    if problem == FOREIGN and spoken in RESPELLINGS:
        code, problem = to_code(espeak.mnemonics(RESPELLINGS[spoken]))
    elif problem == FOREIGN and "th" in spoken:
        # A final th is said (luth, zénith): tte keeps the t that a final t would lose.
        respelled = re.sub(r"th(s?)$", r"tte\1", spoken).replace("th", "t")
        code, problem = to_code(espeak.mnemonics(respelled))
    if problem == FOREIGN and english:
        code, problem = to_code(espeak.mnemonics(spoken), english=True)
    if problem == FOREIGN:
        return None, ENGLISH
    if problem:
        return None, problem
    if not code:
        return None, SILENT
    if len(code) > PHONEME_LIMIT:
        return None, TOO_LONG
    return code, None
