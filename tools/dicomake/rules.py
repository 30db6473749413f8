"""Corrections of espeak-ng's French readings for the faults it is known to make, each
looking at the spelling through the alignment of align.py. A rule changes the phonemes of
some chunks; the summary of make-dico shows what each rule gains against Wiktionary's
readings of held-out words, and a rule stays only while that gain is positive."""

import re

from .align import align

VOWELS = frozenset("aeEioOuy29#5@31")
CONSONANTS = frozenset("pbtdkgfvszSZmnNGlR")
LIQUIDS = frozenset("Rl")
VOWEL_LETTERS = frozenset("aàâäeéèêëiîïoôöuûüùyÿœæ")


class Word:
    """What a rule may look at: the spelling (lower case, œ kept), its chunks (mutable
    [letters, phonemes] pairs), whether hunspell reads it as a verb form and whether as a
    noun, adjective or adverb, and a test of whether a spelling is a known word."""

    __slots__ = ("spelling", "chunks", "verb", "nominal", "known")

    def __init__(self, spelling, phonemes, verb=False, nominal=False, known=lambda w: False):
        self.spelling = spelling.lower()
        self.chunks = [list(c) for c in align(self.spelling, phonemes)]
        self.verb = verb
        self.nominal = nominal
        self.known = known

    def code(self):
        return "".join(p for _, p in self.chunks)

    def start(self, k):
        """Position in the spelling of chunk k's first letter."""
        return sum(len(c[0]) for c in self.chunks[:k])

    def before(self, k):
        """The phonemes before chunk k."""
        return "".join(c[1] for c in self.chunks[:k])

    def after(self, k):
        """The phonemes after chunk k."""
        return "".join(c[1] for c in self.chunks[k + 1:])


def _gn(word):
    """gn is the one phoneme ɲ (espeak says n j inside a word, or n before i), except at
    the start of a word, where both letters are said (gnome, gnose)."""
    for k, (letters, sound) in enumerate(word.chunks):
        if letters != "gn":
            continue
        if word.start(k) == 0:
            word.chunks[k][1] = "gn"
        elif sound in ("nj", "n"):
            word.chunks[k][1] = "N"


def _glide_after_cluster(word):
    """i before a vowel after a consonant and r or l is i plus the glide j (crier kʁi.je,
    client, ouvrier); espeak drops the glide."""
    for k, (letters, sound) in enumerate(word.chunks):
        if letters not in ("i", "y") or sound != "i":
            continue
        before, after = word.before(k), word.after(k)
        if len(before) >= 2 and before[-1] in LIQUIDS and before[-2] in CONSONANTS and \
                after[:1] in VOWELS and after[:1] != "":
            word.chunks[k][1] = "ij"


def _ou_after_cluster(word):
    """ou before a vowel after a consonant and r or l stays the vowel u (clouer, trouer,
    brouette), and a final ou is always u (joues, roues, jouent); espeak gives the glide."""
    for k, (letters, sound) in enumerate(word.chunks):
        if letters != "ou" or sound != "w":
            continue
        before, after = word.before(k), word.after(k)
        cluster = len(before) >= 2 and before[-1] in LIQUIDS and before[-2] in CONSONANTS
        if cluster or not after or after[0] not in VOWELS:
            word.chunks[k][1] = "u"


# Prefixes after which an s that begins the rest of the word keeps its sound (asocial,
# cosinus, présupposer), when the rest is a word of its own.
_S_PREFIXES = ("a", "anti", "auto", "bi", "bio", "co", "contre", "déca", "dé", "entre",
               "extra", "hémi", "hétéro", "homo", "hydro", "hypo", "infra", "intra",
               "iso", "macro", "mégalo", "micro", "mini", "mono", "multi", "néo", "octo",
               "para", "penta", "photo", "poly", "pré", "pro", "psycho", "radio", "re",
               "ré", "semi", "socio", "télé", "tétra", "tri", "ultra", "uni", "vivi",
               "vrai", "tourne", "nucléo", "ténos", "lipo", "gamo", "parasi")
# Short prefixes that also begin many words whose s is z (désert, présent, résonner):
# their rest must be longer to count.
_SHORT_PREFIX_REST = 7
_REST = 5
_GREEK_REST = 6


def _s_after_prefix(word):
    """A single s between vowels is z, except where a prefix ends before it (asocial,
    cosinus, présupposer); and an s before a voiced consonant stays s (asbeste,
    disgrâce, transvaser), where espeak voices it."""
    for k, (letters, sound) in enumerate(word.chunks):
        if letters != "s" or sound != "z":
            continue
        after = word.after(k)
        if after[:1] in ("b", "d", "g", "v", "Z"):
            word.chunks[k][1] = "s"
            continue
        at = word.start(k)
        prefix, rest = word.spelling[:at], word.spelling[at:]
        if not after or after[0] not in VOWELS:
            continue
        shortest = _SHORT_PREFIX_REST if prefix in ("dé", "ré", "pré", "re") else _REST
        if prefix in _S_PREFIXES and len(rest) >= shortest and word.known(rest):
            word.chunks[k][1] = "s"
        elif prefix not in _S_PREFIXES and len(prefix) >= 3 and prefix.endswith("o") and \
                len(rest) >= _GREEK_REST and word.known(rest):
            # A Greek or Latin first element in -o- (phyto-, éco-, vidéo-) before a word.
            word.chunks[k][1] = "s"


# Greek stems whose ch is k (choléra, chorale, psychologie, orchestre).
_GREEK_CH = re.compile(
    r"ch(?=[lrnmt])|chalco|chalaz|chol[eéio]|chor(?!iz)[aeéèiou]|chiro|^chit[io]|chondr|"
    r"chéno|chél|tachy|tachéo|trachéo|^trich[io]|troch|^stich|bronchos|psycho|psychia|"
    r"archéo|archang|orchestr|orchid|^écho(?!u)|^échin|^échid|lichen|inchoat|conch[oy]|"
    r"machaon|chaos|"
    r"chaot|chiasm|catéchu|euchar|dichot|isochor|spiroch|onycho|chianti|chœur|choeur|"
    r"^chrys|aurochs")


def _greek_ch(word):
    """ch of Greek words is k, where espeak says ʃ."""
    spans = [m.span() for m in _GREEK_CH.finditer(word.spelling)]
    for k, (letters, sound) in enumerate(word.chunks):
        if letters == "ch" and sound == "S":
            at = word.start(k)
            if any(start <= at < end for start, end in spans):
                word.chunks[k][1] = "k"


def _b_before_voiceless(word):
    """b before s or t is said p (absolu, obtenir, subtil)."""
    for k, (letters, sound) in enumerate(word.chunks):
        if letters == "b" and sound == "b" and word.after(k)[:1] in ("s", "t"):
            word.chunks[k][1] = "p"


_HIATUS_PREFIXES = ("anti", "semi", "multi", "poly", "pluri", "mini", "maxi", "archi")


def _hiatus_after_prefix(word):
    """The i of anti-, semi-, poly- ... stays a vowel before the vowel that follows it
    (antiacide, polyester), where espeak makes it a glide."""
    for prefix in _HIATUS_PREFIXES:
        if word.spelling.startswith(prefix) and len(word.spelling) > len(prefix) and \
                word.spelling[len(prefix)] in VOWEL_LETTERS:
            end = len(prefix)
            for k, (letters, sound) in enumerate(word.chunks):
                if word.start(k) + len(letters) == end and letters in ("i", "y") and \
                        sound == "j":
                    word.chunks[k][1] = "i"
            return


_ILL_AS_L = re.compile(
    r"^vill|^mill|^till|tranquill|illaire|^bacill|colibacill|codicill|oscill|pénicill|"
    r"distill|instill|xill|gill|pusill|vexill|cyrill|vanillin|achill|lapill|chinchill|"
    r"illion|^ill|pupill")


def _ill_as_l(word):
    """ll after i is l, not the glide j, in learned words (bacille, capillaire, distiller,
    million)."""
    spans = [m.span() for m in _ILL_AS_L.finditer(word.spelling)]
    for k, (letters, sound) in enumerate(word.chunks):
        if letters == "ll" and sound in ("j", "") and k and word.chunks[k - 1][0].endswith("i"):
            at = word.start(k)
            if any(start <= at < end for start, end in spans):
                word.chunks[k][1] = "l"


# A written ll inside a word after its first syllable's vowel: one l (villa, millésime,
# mollah, bulldog); only the learned il-, al-, col- at a word's start keep two at times.
_DOUBLE_L = re.compile(r"(?<=[^\W\d_][aeéiouy])ll")


def single_l(spelling, code):
    """code with the l l that a written ll gives said once, where French says one (villa,
    not vil.la as a syllable split writes it); None when nothing changes. Only a code
    with as many l l as the spelling has such ll is changed, and none where two words
    meet at an l (belles-lettres bɛl.lɛtʁ, celle-là)."""
    pieces = re.split(r"[-' ]", spelling.lower())
    found = sum(len(_DOUBLE_L.findall(p)) for p in pieces)
    if not found or code.count("ll") != found or \
            any(p.count("ll") != len(_DOUBLE_L.findall(p)) for p in pieces) or \
            any(p.startswith("l") for p in pieces[1:]):
        return None
    return code.replace("ll", "l")


def _single_l(word):
    """A written ll inside a word is one l (villa, bulldog); espeak says two."""
    fixed = single_l(word.spelling, word.code())
    if fixed is None:
        return
    for k, chunk in enumerate(word.chunks):
        if chunk[0] == "ll" and chunk[1].startswith("ll"):
            chunk[1] = chunk[1][1:]
        elif chunk == ["l", "l"] and k and word.chunks[k - 1] == ["l", "l"]:
            chunk[1] = ""


_TIE = re.compile(r"(?<=[aeéiouyp])ties?$|(?<=r)tie$")
_TIEN = re.compile(r"(?<=[aeéiouypr])tien(?:ne)?s?$")
_TIEN_OF_TENIR = re.compile(r"(?:^|main|sou|entre|chré|re|ob|dé)tien(?:ne)?s?$")
_TIE_WITH_T = re.compile(r"(?:sor|par|or|répar|^rô)ties?$")


def _tie(word):
    """t of the learned endings -tie and -tien is s (prophétie, calvitie, égyptien,
    martien), not in sortie, partie or the nouns of tenir (maintien, soutien)."""
    s = word.spelling
    if _TIE.search(s) and not word.verb and not _TIE_WITH_T.search(s):
        at = len(s) - (4 if s.endswith("s") else 3)
    elif _TIEN.search(s) and not _TIEN_OF_TENIR.search(s):
        at = s.rfind("tien")
    else:
        return
    for k, (letters, sound) in enumerate(word.chunks):
        if word.start(k) == at and letters == "t" and sound == "t":
            word.chunks[k][1] = "s"


_EN_AS_IN = re.compile(r"(?<=[éy])ens?$|^pent[aoèé]|^benz|^benth|^bengal|^bento|^hendéca|"
                       r"ensus$|^mendél|centèse|^pensum|^agenda|^memento|^placenta|"
                       r"^magenta|^rhododendron")


def _learned_en(word):
    """en of learned words and of -éen, -yen is ɛ̃ (pentagone, benzène, européen, aryen)."""
    spots = [m.start() for m in _EN_AS_IN.finditer(word.spelling)]
    if not spots:
        return
    for k, (letters, sound) in enumerate(word.chunks):
        if letters in ("en", "em") and sound == "@":
            at = word.start(k)
            if any(spot <= at <= spot + 10 for spot in spots):
                word.chunks[k][1] = "5"


def _aye(word):
    """-aye is a.j (cobaye, papaye), where espeak says ɛ.j."""
    s = word.spelling
    if not re.search(r"(?<!bb)ayes?$", s):
        return
    for k, (letters, sound) in enumerate(word.chunks):
        if letters == "ay" and sound == "Ej" and word.start(k) == s.rfind("ay"):
            word.chunks[k][1] = "aj"


def _zz(word):
    """zz between vowels is dz in the Italian words French keeps (pizza, mezzanine), and
    one z elsewhere (grizzly, blizzard): French says no double z."""
    chunks = word.chunks
    for k, (letters, sound) in enumerate(chunks):
        if letters == "zz" and sound in ("z", "zz"):
            first = k       # one chunk for both letters
        elif letters == sound == "z" and k + 1 < len(chunks) and chunks[k + 1] == ["z", "z"]:
            first = None    # one chunk a letter: the first z of the pair
        else:
            continue
        between = word.after(k + (first is None))[:1] in VOWELS and word.before(k)[-1:] in VOWELS
        if first is None:
            chunks[k][1] = "d" if between else ""
        else:
            chunks[k][1] = "dz" if between else "z"


def _ent_of_nouns(word):
    """The -ent of a noun, adjective or adverb is said ɑ̃ (fervent, froment, dûment);
    espeak sometimes treats it as the silent verb ending."""
    if word.nominal and not word.verb and word.spelling.endswith("ent") and \
            not word.code().endswith("@"):
        word.chunks[-1][1] += "@"


def _er_of_nouns(word):
    """A noun or adjective in -er that is no -ier, -yer, -ger, -cher, -iller says its r
    (amer, hiver, aster, laser); espeak reads it like an infinitive."""
    s = word.spelling
    if not word.nominal or word.verb or not s.endswith("er") or len(s) < 4 or \
            s[-3] in "iyghï" or s.endswith(("iller", "cher")):
        return
    if "-" in s and word.known(s.rsplit("-", 1)[1]):
        return  # garde-manger, laissez-passer: the verb stays a verb
    last = word.chunks[-1]
    if last[0] == "r" and last[1] == "" and word.code().endswith("e"):
        # After a doubled consonant it is an English -er, said œʁ (skipper, baby-sitter).
        english = s[-4] == s[-3] and s[-3] not in VOWEL_LETTERS
        word.chunks[-2][1] = word.chunks[-2][1][:-1] + ("9" if english else "E")
        last[1] = "R"


def _ose(word):
    """o before the z of a final -ose is closed (rose, chose, dose), where espeak says ɔ."""
    s = word.spelling
    if not re.search(r"[^o]oses?$", s):
        return
    at = s.rfind("ose")
    for k, (letters, sound) in enumerate(word.chunks):
        if word.start(k) == at and letters == "o" and sound == "O":
            word.chunks[k][1] = "o"


def _o_before_final_consonant(word):
    """o in a last syllable closed by a said consonant is open (votre, note, pentagone,
    robe), where espeak sometimes says it closed; not before the sound z (rose), in an
    -osse (fosse, grosse) or an -ome (gnome, chrome), nor where ô or au spells it."""
    m = re.search(r"(?<![aeo])o([bcdfgklnprtv]|[bcdfgkptv][rl]|ph|gn|qu)(?:e|es|ent)$",
                  word.spelling)
    if not m:
        return
    at = m.start()
    for k, (letters, sound) in enumerate(word.chunks):
        if word.start(k) == at and letters == "o" and sound == "o" and \
                word.after(k)[:1] in CONSONANTS:
            word.chunks[k][1] = "O"


def _quatre_vingt(word):
    """The t of vingt is silent in quatre-vingt-un ... quatre-vingt-dix-neuf, as in
    quatre-vingts, where espeak says it as in vingt-neuf."""
    s = word.spelling
    if not s.startswith("quatre-vingt-"):
        return
    at = len("quatre-ving")
    for k, (letters, sound) in enumerate(word.chunks):
        if word.start(k) == at and letters == "t" and sound == "t":
            word.chunks[k][1] = ""


def _p_of_dompter(word):
    """The p of dompter and its family is silent (domptage, indomptable), as in
    compter."""
    at = word.spelling.find("dompt")
    if at < 0:
        return
    for k, (letters, sound) in enumerate(word.chunks):
        if word.start(k) == at + 3 and letters == "p" and sound == "p":
            word.chunks[k][1] = ""


def _tieme(word):
    """-tième is t.jɛm (cinquantième, vingtième), where espeak says s.jɛm."""
    if not re.search(r"tièmes?$", word.spelling):
        return
    at = word.spelling.rfind("tième")
    for k, (letters, sound) in enumerate(word.chunks):
        if word.start(k) == at and letters == "t" and sound == "s":
            word.chunks[k][1] = "t"


def _verb_endings(word):
    """A verb form keeps its endings silent: -ent of the third person plural (ils
    couvent, président; not the stem's ent of il ment, sent), a final s, t, x, d (tu as,
    il but) but not the t that espeak already says before a silent -ent (ils partent);
    and -tions is t.jɔ̃ (nous portions), where espeak reads the noun."""
    if not word.verb or word.nominal:
        return
    s = word.spelling
    if s.endswith("ent") and word.known(s[:-3] + "entir"):
        return      # il ment, sent, consent: the -ent is the stem's
    if s.endswith("ent") and word.code().endswith("@"):
        for chunk in reversed(word.chunks):
            if chunk[1]:
                chunk[1] = chunk[1][:-1]
                break
    elif s.endswith("tions") and word.code().endswith("sj3"):
        at = s.rfind("tions")
        for k, (letters, sound) in enumerate(word.chunks):
            if word.start(k) == at and letters == "t" and sound == "s":
                word.chunks[k][1] = "t"
    elif s[-1:] in "stxd" and s[-2:-1] not in ("e", "") and not s.endswith("ent") and \
            word.chunks[-1][0] == s[-1] and word.chunks[-1][1] in "stzd" and word.chunks[-1][1]:
        word.chunks[-1][1] = ""


# Each rule with the name the summary gives it, in the order they are applied.
RULES = (
    ("gn is one phoneme", _gn),
    ("glide after consonant + r/l", _glide_after_cluster),
    ("ou after consonant + r/l, final ou", _ou_after_cluster),
    ("s after a prefix, before a voiced consonant", _s_after_prefix),
    ("Greek ch", _greek_ch),
    ("b before s, t", _b_before_voiceless),
    ("i of anti-, semi-, poly- before a vowel", _hiatus_after_prefix),
    ("ll of learned words", _ill_as_l),
    ("ll said once", _single_l),
    ("-tie, -tien", _tie),
    ("learned en", _learned_en),
    ("-aye", _aye),
    ("zz", _zz),
    ("-ent of nouns", _ent_of_nouns),
    ("-er of nouns", _er_of_nouns),
    ("-tième", _tieme),
    ("t of quatre-vingt-", _quatre_vingt),
    ("p of dompter", _p_of_dompter),
    ("-ose", _ose),
    ("o before a final consonant", _o_before_final_consonant),
    ("verb endings", _verb_endings),
)


def correct(spelling, phonemes, verb=False, nominal=False, known=lambda w: False, skip=(),
            fired=None):
    """espeak's phonemes for spelling with every rule applied but those named in skip;
    the names of the rules that changed something are added to fired (a set)."""
    word = Word(spelling, phonemes, verb, nominal, known)
    for name, rule in RULES:
        if name in skip:
            continue
        before = word.code() if fired is not None else None
        rule(word)
        if fired is not None and word.code() != before:
            fired.add(name)
    return word.code()
