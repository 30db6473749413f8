"""What make-dico prints on stdout when it is done: what each file holds, where its
readings and frequencies come from, what was left out and why, and the checks of the
readings and of the frequency estimate against what they stand in for."""

import hashlib

from . import frequency, lexicon, measures, output, phonemes, readings, words


def _count(table, key, n=1):
    table[key] = table.get(key, 0) + n


def _percent(part, whole):
    return f"{100.0 * part / max(whole, 1):.1f} %"


def _dropped(title, dropped):
    lines = [title]
    for reason in sorted(dropped, key=lambda r: (-dropped[r], r)):
        lines.append(f"  {dropped[reason]:7d}  {reason}")
    return lines


def _digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def _by_source(entries):
    used = {}
    for e in entries:
        _count(used, e.reading_source)
    return ", ".join(f"{name} {used.get(name, 0)}"
                     for name in lexicon.READING_SOURCES.values())


class Report:
    def __init__(self):
        self.lines = []
        self.notes = []

    def frequencies(self, forms):
        for name, law in forms.laws.items():
            self.lines.append(f"frequency from the {name} rank: {law} per million words "
                              "(fitted to the Littré's counts of its words)")
        self.lines.append(f"unlisted forms bound by the lists' cut-off: {forms.bound:.2f} "
                          "per million")
        self.notes.append("rank lists: " + ", ".join(
            f"{name} sha256 {digest[:16]}" for name, digest in forms.digests.items()))

    def fixed(self, forms, reader, read, unread, chosen, dico_dropped):
        self._word_list_coverage(forms, read, unread)
        lexicon_dropped = {}
        for reason in forms.left_out.values():
            _count(lexicon_dropped, reason)
        for reason in unread.values():
            _count(lexicon_dropped, reason)
        for name, pairs in (("lexicon", read), ("dico.txt", chosen)):
            english = sum(1 for c, kept in pairs for r in kept
                          if r.source == readings.ESPEAK and c.spoken in reader.english_read)
            self.lines.append(f"{name}: written forms with more than one entry (homographs) "
                              f"{sum(1 for _, kept in pairs if len(kept) > 1)}; of espeak's "
                              f"readings, said by its English voice in French sounds {english}")
        for name, pairs in (("dico.txt", chosen), ("lexicon", read)):
            check = measures.HeldOutCheck()
            for c, kept in pairs:
                if kept[0].source == readings.WIKTIONARY and measures.held_out(c.form):
                    check.add(reader, c, kept[0].group)
            lines = check.lines()
            self.lines.append(f"{name}: " + lines[0])
            self.lines.extend(lines[1:] if name == "dico.txt" else lines[1:2])
        self._rank_list_coverage(forms, chosen)
        self._common_forms(forms, read, chosen)
        self._frequency_check(forms, read)
        self.lines.extend(_dropped("left out of the lexicon:", lexicon_dropped))
        self.lines.extend(_dropped("left out of dico.txt besides:", dico_dropped))

    def listed(self, entries, dropped, dico_dropped):
        self.lines.extend(_dropped("left out of both files:", dropped))
        self.lines.extend(_dropped("left out of dico.txt besides:", dico_dropped))

    def _word_list_coverage(self, forms, read, unread):
        """The wfrench forms that hunspell reads as a word, and how many the lexicon
        reads."""
        in_list = set(forms.word_list)
        read_forms = {c.form for c, _ in read}
        accepted = [c for c in forms.candidates
                    if c.form in in_list and any(g.analyses for g in c.groups)]
        held = sum(1 for c in accepted if c.form in read_forms)
        self.lines.append(f"word list: {len(forms.word_list)} forms, {len(accepted)} of them "
                          f"words to hunspell; the lexicon reads {held} "
                          f"({_percent(held, len(accepted))})")
        missing = {}
        for c in accepted:
            if c.form not in read_forms:
                _count(missing, unread.get(c.form, words.NOT_A_WORD))
        self.lines.extend("  left out: " + line.strip() for line in _dropped("", missing)[1:])
        others = {}
        for form in forms.word_list:
            if form in forms.left_out:
                _count(others, forms.left_out[form])
        self.lines.extend("  not words to hunspell: " + line.strip()
                          for line in _dropped("", others)[1:])

    def _rank_list_coverage(self, forms, chosen):
        written = {c.written for c, _ in chosen}
        is_candidate = {c.form for c in forms.candidates}.__contains__
        for name, ranked in forms.rank_lists.items():
            french, held = measures.coverage(ranked, is_candidate, written)
            self.lines.append(f"dico.txt holds {held} of the {french} French forms of the "
                              f"{name} rank list ({_percent(held, french)})")

    def _common_forms(self, forms, read, chosen):
        in_dico = {c.form for c, _ in chosen}
        common = [c for c, _ in read if forms.found[c.form].per_million >= 1.0]
        held = sum(1 for c in common if c.form in in_dico)
        unwritable = sum(1 for c in common if c.written is None)
        self.lines.append(f"forms used at least once per million words: {len(common)}; "
                          f"dico.txt holds {held} ({_percent(held, len(common))}; "
                          f"{unwritable} it cannot write)")
        sources = {}
        for c, kept in read:
            _count(sources, forms.found[c.form].source)
        self.lines.append("lexicon forms by frequency source: " + ", ".join(
            f"{s} {sources.get(s, 0)}" for s in frequency.SOURCES))

    def _frequency_check(self, forms, read):
        held = {f for f in forms.listed if measures.held_out(f)}
        model = frequency.Model(forms.candidates, frequency.observed(
            {f: v for f, v in forms.listed.items() if f not in held}, forms.littre))
        first = {c.form: kept[0].code for c, kept in read}
        check = measures.FrequencyCheck()
        for c in forms.candidates:
            if c.form in held:
                from_lemma = model.estimate(c)
                check.add(first.get(c.form, c.groups[0].code),
                          max(from_lemma, forms.littre.get(c.form, 0.0)), from_lemma,
                          forms.listed[c.form].per_million)
        self.lines.extend(check.lines())

    def print(self, args, lexicon_entries, dico_entries, padding, versions, espeak):
        print(f"wrote {args.out}: {len(dico_entries) + padding} lines, "
              f"sha256 {_digest(args.out)}")
        print(f"wrote {args.lexicon_out}: {len(lexicon_entries)} rows of "
              f"{len({e.form for e in lexicon_entries})} written forms, "
              f"sha256 {_digest(args.lexicon_out)}")
        print(f"dico.txt: {len(dico_entries)} words" +
              (f" + {padding} padding lines" if padding else ""))
        print("readings by source: lexicon " + _by_source(lexicon_entries) +
              "; dico.txt " + _by_source(dico_entries))
        for line in self.lines:
            print(line)
        _entry_figures(dico_entries)
        for note in self.notes:
            print(note)
        print(f"espeak-ng {espeak.version}; " + ", ".join(
            f"{name} {version or 'missing'}" for name, version in versions.items()))


def _entry_figures(entries):
    """Phonemes, classes and initial letters of dico.txt's entries."""
    phonetic = [e.phonetic for e in entries]
    used = {}
    for form in phonetic:
        for c in form:
            _count(used, c)
    classes = {}
    initials = {}
    for e in entries:
        _count(classes, e.code)
        _count(initials, output.letters(e.form)[0][:1])
    if phonetic:
        print(f"dico.txt: phonemes per word: mean {sum(map(len, phonetic)) / len(phonetic):.2f}, "
              f"longest {max(map(len, phonetic))}")
    print("phoneme codes used: " + " ".join(
        f"{c}:{used[c]}" for c in sorted(used, key=phonemes.CODES.find)))
    print("word classes: " + " ".join(f"{k}:{classes[k]}" for k in sorted(classes)))
    print("initial letters: " + " ".join(f"{k}:{initials[k]}" for k in sorted(initials)))
