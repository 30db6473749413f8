"""What the summary reports about the readings: how the fallback path (lemma + ending,
espeak + rules) agrees with Wiktionary on forms held out from it, what each espeak rule
gains there, and how much of each rank list's French vocabulary the dictionary holds."""

from . import readings, rules, words

HELD_OUT_FOLDS = 5  # a fifth of the Wiktionary forms is held out, by a hash of the form


def held_out(form):
    """Whether form belongs to the fixed fifth that the check holds out."""
    return int(words.stable_hash(form), 16) % HELD_OUT_FOLDS == 0


class Agreement:
    """Counts of readings compared with Wiktionary's."""

    def __init__(self):
        self.total = 0
        self.exact = 0
        self.loose = 0

    def add(self, code, accepted):
        self.total += 1
        if code in accepted:
            self.exact += 1
            self.loose += 1
        elif readings.loose(code) in {readings.loose(a) for a in accepted}:
            self.loose += 1

    def percent(self, count):
        return 100.0 * count / self.total if self.total else 0.0

    def __str__(self):
        return (f"{self.percent(self.exact):.1f} % exact, {self.percent(self.loose):.1f} % "
                f"loose ({self.exact} and {self.loose} of {self.total} forms)")


class HeldOutCheck:
    """The fallback path on the held-out fifth of the forms whose entry reads from
    Wiktionary: each is derived as if Wiktionary lacked it and compared with all of
    Wiktionary's variants for it."""

    def __init__(self):
        self.fallback = Agreement()
        self.espeak = Agreement()
        self.unread = 0
        self.by_source = {}
        self.rule_gain = {name: [0, 0] for name, _ in rules.RULES}

    def add(self, reader, candidate, group):
        accepted = reader.checked(candidate.spoken, group,
                                  only_fitting=not group.own or
                                  any(o.own for o in candidate.groups if o is not group))
        if not accepted:
            return
        code, source = reader.fallback(candidate.form, candidate.spoken, group)
        if code is None:
            self.unread += 1
            return
        self.fallback.add(code, accepted)
        self.by_source.setdefault(source, Agreement()).add(code, accepted)
        plain, _ = reader.espeak_code(candidate.spoken)
        self.espeak.add(plain, accepted)
        if source != readings.ESPEAK:
            return
        for name in reader.fired(candidate.spoken, group.verb, group.nominal):
            without, _ = reader.corrected(candidate.spoken, group.verb, group.nominal, (name,))
            gain = self.rule_gain[name]
            gain[0] += (code in accepted) - (without in accepted)
            loose = {readings.loose(a) for a in accepted}
            gain[1] += (readings.loose(code) in loose) - (readings.loose(without) in loose)

    def lines(self):
        out = [f"fallback path on held-out Wiktionary forms: {self.fallback}; "
               f"{self.unread} more had no fallback reading",
               f"  espeak alone on the same forms: {self.espeak}"]
        for source in readings.SOURCES:
            if source in self.by_source:
                out.append(f"  by {source}: {self.by_source[source]}")
        out.append("  what each espeak rule gains there (forms, exact / loose):")
        for name, (exact, loose) in self.rule_gain.items():
            out.append(f"    {exact:+5d} {loose:+5d}  {name}")
        return out


def coverage(rank_list, is_french, written):
    """(French forms of the rank list, how many of them dico.txt holds); is_french tells
    a French form as the word list spells it."""
    french = 0
    held = 0
    seen = set()
    for word in rank_list:
        word = words.normal_spelling(word)
        if word in seen or words.shape_problem(word):
            continue
        seen.add(word)
        if not is_french(word):
            continue
        french += 1
        held += words.written_form(word) in written
    return french, held


def _ranks(values):
    """The rank of each value (1 for the smallest), ties sharing their mean rank."""
    order = sorted(range(len(values)), key=values.__getitem__)
    ranks = [0.0] * len(values)
    start = 0
    while start < len(order):
        end = start
        while end + 1 < len(order) and values[order[end + 1]] == values[order[start]]:
            end += 1
        for k in range(start, end + 1):
            ranks[order[k]] = (start + end) / 2 + 1
        start = end + 1
    return ranks


def spearman(xs, ys):
    """Spearman's rank correlation of two equally long lists, or None when one of them
    holds a single value."""
    if len(xs) != len(ys):
        raise ValueError("lists of different lengths")
    a = _ranks(xs)
    b = _ranks(ys)
    n = len(a)
    if n < 2:
        return None
    ma = sum(a) / n
    mb = sum(b) / n
    cov = sum((p - ma) * (q - mb) for p, q in zip(a, b))
    va = sum((p - ma) ** 2 for p in a)
    vb = sum((q - mb) ** 2 for q in b)
    return cov / (va * vb) ** 0.5 if va > 0 and vb > 0 else None


FEWEST_COMPARED = 10


class FrequencyCheck:
    """The estimate of unlisted forms on the held-out fifth of the listed ones: each is
    estimated from what the rest tell (its lemma's other forms, the shares learned without
    the held-out fifth, its Littré count) and compared, by rank, with what its list
    says. The cut-off bound is not applied: it holds for unlisted forms only."""

    def __init__(self):
        self.rows = []   # (class, estimate, from the lemma alone, listed)

    def add(self, code, estimate, from_lemma, listed):
        self.rows.append((code, estimate, from_lemma, listed))

    def correlation(self, code=None, column=1):
        """(Spearman's rho, forms) over the forms of one class or all; rho is None below
        FEWEST_COMPARED forms."""
        rows = [r for r in self.rows if code is None or r[0] == code]
        if len(rows) < FEWEST_COMPARED:
            return None, len(rows)
        return spearman([r[column] for r in rows], [r[3] for r in rows]), len(rows)

    def lines(self):
        def shown(rho):
            return "n/a" if rho is None else f"{rho:.3f}"
        rho, n = self.correlation()
        alone, _ = self.correlation(column=2)
        out = [f"frequency estimate on {n} held-out listed forms: Spearman {shown(rho)} "
               f"(from the lemma alone {shown(alone)})"]
        classes = sorted({r[0] for r in self.rows}, key=words.class_rank)
        out.append("  by word class: " + ", ".join(
            "{} {} ({})".format(k, shown(self.correlation(k)[0]), self.correlation(k)[1])
            for k in classes))
        return out
