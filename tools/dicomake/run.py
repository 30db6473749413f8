"""A run of make-dico: the arguments, the inputs, the two builds (the fixed sources, or a
word list of one's own) and the files they write. Every input that is missing ends the
run with one line that names it and the command that installs it."""

import argparse
import os
import shutil
import subprocess
import sys
from typing import NamedTuple

from . import (build, frequency, lexicon, output, phonemes, readings, selection, sources,
               summary, wiktionary, words)
from .errors import MissingInput
from .progress import Progress

TOOLS = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
ROOT = os.path.dirname(TOOLS)
PACKAGES = ["wfrench", "hunspell", "hunspell-fr", "espeak-ng", "libespeak-ng1",
            "stardict-xmlittre"] + [f"dict-freedict-fra-{p}" for p in wiktionary.PACKAGES]
PAST_THE_LIMIT = f"past the first {output.ENTRY_COUNT} usable words"


def parse_arguments(argv=None):
    parser = argparse.ArgumentParser(
        prog="make-dico", description="Builds the phonetic dictionary dico.txt and the "
        "lexicon lexicon.tsv from the same readings.")
    parser.add_argument("--words", metavar="FILE",
                        help="build from this word list (UTF-8, one word a line) "
                             "instead of the fixed sources")
    parser.add_argument("--out", metavar="FILE",
                        help="where to write dico.txt (default data/dico.txt; required "
                             "with --words)")
    parser.add_argument("--lexicon-out", metavar="FILE",
                        help="where to write the lexicon (default lexicon.tsv in the folder "
                             "of --out: data/lexicon.tsv)")
    parser.add_argument("--cache", metavar="DIR",
                        default=os.path.join(ROOT, "build", "make-dico-cache"),
                        help="where npm installs the rank-list package (default %(default)s)")
    parser.add_argument("--no-install", action="store_true",
                        help="never install packages; name what is missing and stop")
    args = parser.parse_args(argv)
    if args.words and not args.out:
        parser.error("--words needs --out")
    if not args.out:
        args.out = os.path.join(ROOT, "data", "dico.txt")
    if not args.lexicon_out:
        args.lexicon_out = os.path.join(os.path.dirname(args.out), "lexicon.tsv")
    return args


def missing_packages(names):
    return [n for n in names if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", n], capture_output=True, text=True,
        check=False).stdout != "install ok installed"]


def ensure_packages(args):
    """Installs missing Debian packages as root (tools/install-deps); otherwise raises
    MissingInput naming them. npm is needed only while the rank lists are not cached."""
    missing = missing_packages(PACKAGES)
    if not sources.rank_lists_present(args.cache) and not shutil.which("npm"):
        missing.append("npm")
    if not missing:
        return
    command = [os.path.join(TOOLS, "install-deps"), "build", "dictionary"]
    if not args.no_install and os.geteuid() == 0:
        if subprocess.run(command, check=False).returncode == 0:
            return
    raise MissingInput("missing Debian packages: " + " ".join(missing) +
                       "; install them with: sudo apt-get install " + " ".join(missing))


class Forms(NamedTuple):
    """What both builds read: the sources, the candidates and their frequencies."""
    word_list: list
    wiktionary: dict
    analyses: dict
    rank_lists: dict        # {name: [word, ...]}
    digests: dict
    candidates: list
    left_out: dict          # {form: why it is no candidate}
    found: dict             # {form: frequency.Frequency}
    model: frequency.Model
    seen: dict              # {form: per million} the sources saw
    listed: dict
    littre: dict            # {word: per million}
    laws: dict
    bound: float


def french_forms(lists, progress, also=()):
    """The candidates of the fixed sources and their frequencies; lists: the rank lists
    (sources.npm_rank_lists); also: more words to ask hunspell about."""
    progress.stage("word list")
    forms = sources.read_word_list()
    progress.done(f"{len(forms)} forms; rank lists: " +
                  ", ".join(f"{name} {len(w)}" for name, (w, _) in lists.items()))
    progress.stage("Wiktionary readings (FreeDict)")
    wikt, _, skipped = wiktionary.read()
    progress.done(f"{len(wikt)} headwords, {skipped} unusable readings skipped")
    progress.stage("Littré word counts", 100)
    littre = frequency.per_million(sources.littre_counts(progress=progress))
    progress.done(f"{len(littre)} words")
    # Every spelling that may be a word: the word list, the rank lists, Wiktionary.
    extra = {words.normal_spelling(w) for ranked, _ in lists.values() for w in ranked}
    extra.update(selection.common_headwords(wikt))
    all_forms = sorted(set(forms) | {w for w in extra if not words.shape_problem(w)})
    asked = selection.hunspell_inputs(
        [f for f in dict.fromkeys(all_forms + list(also)) if not words.shape_problem(f)])
    progress.stage("hunspell readings", len(asked))
    analyses = sources.analyse(asked, progress)
    progress.done(f"{len(asked)} spellings")
    progress.stage("frequencies")
    left_out = {}
    candidates = selection.candidates(all_forms, analyses, wikt, left_out)
    ranks = {name: frequency.ranks(w, name) for name, (w, _) in lists.items()}
    laws = {name: frequency.fit_law(r, littre) for name, r in ranks.items()}
    listed = frequency.listed(ranks, laws)
    bound = frequency.cut_off(ranks, laws)
    found, model, seen = frequency.frequencies(candidates, listed, littre, bound)
    progress.done(f"{len(candidates)} candidates")
    return Forms(forms, wikt, analyses, {name: w for name, (w, _) in lists.items()},
                 {name: digest for name, (_, digest) in lists.items()}, candidates, left_out,
                 found, model, seen, listed, littre, laws, bound)


def known_word(analyses, wiktionary_entries):
    """Whether a spelling is a word hunspell or Wiktionary knows (the rest of asocial)."""
    def known(spelling):
        return bool(analyses.get(spelling)) or spelling in wiktionary_entries
    return known


def entries_of(read, found):
    """[output.Entry] of read candidates, [(candidate, [readings.Reading])]. The sources
    count spellings, not words: the rows of a homograph have its written form's
    frequency."""
    return [output.Entry(r.code, r.phonetic, c.spoken, c.written, found[c.form].per_million,
                         found[c.form].source, lexicon.READING_SOURCES[r.source], r.lemma)
            for c, kept in read for r in kept]


def fixed_build(args, forms, espeak, progress, report):
    reader = readings.Reader(forms.wiktionary, forms.analyses, espeak,
                             known_word(forms.analyses, forms.wiktionary),
                             english=selection.everyday(forms.rank_lists[frequency.SUBTITLES]))
    progress.stage("pronunciations", len(forms.candidates))
    unread = {}
    read = build.read_all(forms.candidates, reader, forms.found, forms.model, forms.seen,
                          unread, progress)
    progress.done(f"{sum(len(k) for _, k in read)} readings of {len(read)} forms")
    dico_dropped = {}
    chosen = build.choose(build.commonest_first(read, forms.found), output.ENTRY_COUNT,
                          dico_dropped)
    progress.stage("checks")
    report.fixed(forms, reader, read, unread, chosen, dico_dropped)
    progress.done("held-out readings and frequencies, coverage")
    return entries_of(read, forms.found), entries_of(chosen, forms.found)


def read_word_file(path):
    try:
        with open(path, encoding="utf-8") as f:
            return [line.strip() for line in f]
    except OSError as e:
        raise MissingInput(f"cannot read the word list {path}: {e.strerror or e}") from None
    except UnicodeDecodeError as e:
        raise MissingInput(f"the word list {path} is not UTF-8 (byte {e.start})") from None


def usable_words(given, dropped):
    """The words of a list that can be entries, each once, in list order."""
    usable = []
    seen = set()
    for word in given:
        if not word:
            continue
        problem = words.shape_problem(word)
        if problem in (words.ABBREVIATION, words.ELISION):
            problem = None  # the list's own choice; only what cannot be written is left out
        if not problem and words.spelled_out(word) in seen:
            problem = words.DUPLICATE
        if problem:
            dropped[problem] = dropped.get(problem, 0) + 1
            continue
        seen.add(words.spelled_out(word))
        usable.append(word)
    return usable


def list_build(args, given, forms, espeak, progress, report):
    """One entry a usable word: all of them in the lexicon, the first ENTRY_COUNT that
    dico.txt can write in dico.txt."""
    dropped = {}
    dico_dropped = {}
    usable = usable_words(given, dropped)
    reader = readings.Reader(forms.wiktionary, forms.analyses, espeak,
                             known_word(forms.analyses, forms.wiktionary))
    lexicon_entries = []
    dico_entries = []
    progress.stage("pronunciations", len(usable))
    for n, word in enumerate(usable):
        found, spoken = selection.readings_of(word, forms.analyses)
        if not found and selection.with_ligature(word) in forms.wiktionary:
            spoken = selection.with_ligature(word)
        groups = readings.groups_of(spoken, found, forms.wiktionary.get(spoken) or [])
        # One entry per listed word: the word that is its own lemma (nuit the noun, not
        # a form of nuire), else the first by class.
        groups.sort(key=lambda g: (not g.own, g.verb, words.class_rank(g.code), g.lemma))
        group = groups[0] if groups else readings.Group(spoken, [], words.UNKNOWN_CLASS, True)
        code, source = reader.reading(word, spoken, group, False)
        if code is None:
            dropped[source] = dropped.get(source, 0) + 1
            continue
        f = frequency.of_word(word, forms.found, forms.listed, forms.littre)
        written = None if words.dico_problem(word) else words.written_form(word)
        entry = output.Entry(group.code, code, word, written, f.per_million, f.source,
                             lexicon.READING_SOURCES[source], group.lemma)
        lexicon_entries.append(entry)
        if written is None:
            reason = words.dico_problem(word)
            dico_dropped[reason] = dico_dropped.get(reason, 0) + 1
        elif len(dico_entries) == output.ENTRY_COUNT:
            dico_dropped[PAST_THE_LIMIT] = dico_dropped.get(PAST_THE_LIMIT, 0) + 1
        else:
            dico_entries.append(entry)
        if n % 1000 == 0:
            progress.update(n)
    progress.done(f"{len(lexicon_entries)} entries")
    report.listed(lexicon_entries, dropped, dico_dropped)
    return lexicon_entries, dico_entries


def write_files(args, lexicon_entries, dico_entries, padding, progress):
    for path in (args.out, args.lexicon_out):
        progress.stage("writing " + os.path.basename(path))
        try:
            if path == args.out:
                output.write(path, dico_entries, padding)
            else:
                lexicon.write(path, lexicon_entries)
        except OSError as e:
            raise MissingInput(f"cannot write {path}: {e.strerror or e}") from None
        progress.done()


def build_files(args):
    given = read_word_file(args.words) if args.words else None
    ensure_packages(args)
    versions = sources.package_versions()
    changed = [f"{n} {versions[n]} (made with {v})" for n, v in sources.PACKAGES.items()
               if versions[n] != v]
    if changed and not args.words:
        print("make-dico: warning: other package versions than the shipped files were "
              "made with, so the bytes may differ: " + "; ".join(changed), file=sys.stderr)
    lists = sources.npm_rank_lists(args.cache, install=not args.no_install)
    progress = Progress()
    espeak = phonemes.Espeak()
    report = summary.Report()
    forms = french_forms(lists, progress, also=given or ())
    report.frequencies(forms)
    if given is None:
        lexicon_entries, dico_entries = fixed_build(args, forms, espeak, progress, report)
    else:
        lexicon_entries, dico_entries = list_build(args, given, forms, espeak, progress,
                                                   report)
    padding = output.ENTRY_COUNT - len(dico_entries)
    if given is None and padding:
        print(f"make-dico: only {len(dico_entries)} entries could be made", file=sys.stderr)
        return 1
    if padding:
        print(f"make-dico: {len(dico_entries)} usable words; padding with {padding} lines "
              "(class ZZ, phonetic form ~~, written ~00001 ...) that match no word",
              file=sys.stderr)
    write_files(args, lexicon_entries, dico_entries, padding, progress)
    report.print(args, lexicon_entries, dico_entries, padding, versions, espeak)
    return 0


def main(argv=None):
    args = parse_arguments(argv)
    try:
        return build_files(args)
    except MissingInput as e:
        print(f"make-dico: {e}", file=sys.stderr)
        return 2
