"""Which letters of a written form give which phonemes of its reading: the alignment that
the spelling rules of rules.py look at (the gn of gagner is the n j that espeak says, the
ch of choléra its S).

A chunk is a run of letters that French reads as a unit (eau, gn, ch, an) with the
phonemes it gives, possibly none (the silent t of chat). The alignment is the cheapest
split of the word into chunks that gives the reading, where every known correspondence
costs the same; a correspondence the table lacks is allowed at a high price, so every pair
gets an alignment."""

# Letter groups and the phonemes French (or espeak) reads them as. Longer groups are
# tried as well as their parts; the cheapest split wins.
_GRAPHEMES = {
    "a": ("a", "", "E", "@"), "à": ("a",), "â": ("a",), "ä": ("E", "a"),
    "e": ("#", "e", "E", "", "a"), "é": ("e", "E"), "è": ("E", "e"), "ê": ("E", "e"),
    "ë": ("E", "e", ""), "i": ("i", "j", ""), "î": ("i", "j"), "ï": ("i", "j"),
    "o": ("o", "O", "", "2", "u"), "ô": ("o", "O"), "ö": ("2", "o", "O", "9"),
    "u": ("y", "8", "u", "O", "w", "", "9"), "û": ("y",), "ü": ("y", "8", "u"),
    "ù": ("y", "u"), "y": ("i", "j", "ij", "aj"), "ÿ": ("i", "j"),
    "œ": ("9", "2", "e", "E"), "æ": ("e", "E"),
    "ai": ("E", "e", "Ej", "ej"), "aî": ("E", "e"), "ei": ("E", "e", "Ej", "aj"),
    "ay": ("Ej", "ej", "aj", "Ei", "ei", "E", "e"), "ey": ("E", "Ej", "e", "ej"),
    "oy": ("waj", "Oj", "wa", "oj"), "uy": ("8ij", "8i"),
    "au": ("o", "O"), "eau": ("o", "O"), "eu": ("2", "9", "y", "#"), "eû": ("2",),
    "œu": ("9", "2"), "oeu": ("9", "2"), "ou": ("u", "w"), "où": ("u",), "oû": ("u",),
    "oi": ("wa", "Oi", "oi"), "oî": ("wa",), "oe": ("wa", "o", "e", "E", "2", "9"),
    "ee": ("i",), "oo": ("u", "o", "O"), "ue": ("y", "9"), "ea": ("i",),
    "an": ("@",), "am": ("@",), "en": ("@", "5"), "em": ("@", "5"), "aen": ("@",),
    "aon": ("@",), "ean": ("@",), "in": ("5",), "im": ("5",), "ain": ("5",),
    "aim": ("5",), "ein": ("5",), "eim": ("5",), "yn": ("5",), "ym": ("5",),
    "ïn": ("5",), "on": ("3",), "om": ("3",), "un": ("1", "5", "3"), "um": ("1", "5", "Om"),
    "oin": ("w5",), "oing": ("w5",), "ng": ("G",),
    "b": ("b", "p", ""), "bb": ("b",), "c": ("k", "s", "g", ""), "cc": ("k", "ks"),
    "ç": ("s",), "ch": ("S", "k", "tS"), "ck": ("k",), "cq": ("k",), "cqu": ("k",),
    "d": ("d", "t", ""), "dd": ("d",), "f": ("f", "v", ""), "ff": ("f",),
    "g": ("g", "Z", ""), "gg": ("g", "gZ"), "ge": ("Z",), "gu": ("g", "gw", "g8"),
    "gn": ("N", "nj", "n", "gn"), "h": ("",), "j": ("Z", "dZ", "j"), "k": ("k",),
    "l": ("l", ""), "ll": ("l", "j", ""), "m": ("m", ""), "mm": ("m",), "n": ("n", ""),
    "nn": ("n",), "p": ("p", ""), "pp": ("p",), "ph": ("f",), "q": ("k",),
    "qu": ("k", "kw", "k8"), "r": ("R", ""), "rr": ("R",), "s": ("s", "z", ""),
    "ss": ("s",), "sc": ("s", "sk"), "sch": ("S", "sk"), "sh": ("S",), "t": ("t", "s", ""),
    "tt": ("t",), "th": ("t",), "v": ("v",), "w": ("w", "v", "u"), "x": ("ks", "gz", "s", "z", ""),
    "xc": ("ks",), "z": ("z", "s", "dz", ""), "zz": ("z", "dz"),
    "'": ("",), "-": ("",),
}
_LONGEST = max(map(len, _GRAPHEMES))
_KNOWN = 1
_UNKNOWN = 20  # a letter read as a phoneme the table does not give it
_EXTRA = 20    # a phoneme that no letter gives


def align(word, phonemes):
    """[(letters, phonemes), ...] covering word and phonemes in order."""
    word = word.lower()
    n, m = len(word), len(phonemes)
    inf = float("inf")
    cost = [[inf] * (m + 1) for _ in range(n + 1)]
    back = [[None] * (m + 1) for _ in range(n + 1)]
    cost[0][0] = 0
    for i in range(n + 1):
        known = [(size, sound) for size in range(1, min(_LONGEST, n - i) + 1)
                 for sound in _GRAPHEMES.get(word[i:i + size], ())]
        for j in range(m + 1):
            here = cost[i][j]
            if here == inf:
                continue
            steps = [(size, len(sound), _KNOWN) for size, sound in known
                     if phonemes.startswith(sound, j)]
            if i < n:
                steps.append((1, 0, _UNKNOWN))
                if j < m:
                    steps.append((1, 1, _UNKNOWN))
            if j < m:
                steps.append((0, 1, _EXTRA))
            for di, dj, price in steps:
                if here + price < cost[i + di][j + dj]:
                    cost[i + di][j + dj] = here + price
                    back[i + di][j + dj] = (di, dj)
    chunks = []
    i, j = n, m
    while i or j:
        di, dj = back[i][j]
        chunks.append((word[i - di:i], phonemes[j - dj:j]))
        i, j = i - di, j - dj
    chunks.reverse()
    return chunks
