"""The entries of the fixed build: every candidate with the readings it gets (the
lexicon), and the commonest of those that dico.txt can write, until it is full; there
every initial letter keeps at least INITIAL_FLOOR entries, so that even x and y have
words to browse."""

from . import frequency, output, readings, selection, words

LESS_FREQUENT = "less frequent than the last entry"
INITIAL_FLOOR = 20


def _initial(candidate):
    return output.letters(candidate.form)[0][:1]


def read_all(candidates, reader, found, model, seen, unread, progress=None):
    """[(candidate, [readings.Reading])] for every candidate that has a reading, in
    candidate order. found: {form: frequency.Frequency}; seen: what the sources saw
    ({form: per million}). unread gets each candidate without a reading, with the
    reason."""
    per_million = {form: f.per_million for form, f in found.items()}
    unique = selection.unique_family_frequencies(candidates, seen)
    read = []
    for n, c in enumerate(candidates):
        shares = frequency.row_shares(c, per_million[c.form], model)
        kept, problems = readings.entries_for(
            c, reader, shares, selection.second_entry(c, per_million, unique))
        if kept:
            read.append((c, kept))
        else:
            unread[c.form] = problems[0] if problems else words.NOT_A_WORD
        if progress and n % 2000 == 0:
            progress.update(n)
    return read


def commonest_first(read, found):
    """The read candidates in the order dico.txt takes them: by frequency (a bound tie by
    the value before the bound), then shorter first, then a fixed hash."""
    def key(item):
        c = item[0]
        f = found[c.form]
        return (-f.per_million, -f.unbounded, len(c.form), words.stable_hash(c.form))
    return sorted(read, key=key)


def choose(ranked, limit, dropped):
    """The first entries of ranked (commonest_first) that dico.txt can write, limit in
    all, as [(candidate, [readings.Reading])]; what is left out is counted in dropped."""
    writable = []
    for c, found in ranked:
        if c.written is None:
            reason = words.dico_problem(c.form)
            dropped[reason] = dropped.get(reason, 0) + 1
        else:
            writable.append((c, found))
    chosen = []
    count = 0
    for c, found in writable:
        if count >= limit:
            break
        chosen.append((c, found))
        count += len(found)
    used = len(chosen)
    per_initial = {}
    for c, found in chosen:
        per_initial[_initial(c)] = per_initial.get(_initial(c), 0) + len(found)
    # Letters below the floor take the next candidates of their own, in rank order; the
    # least frequent entries of the other letters make room.
    short = {letter for letter in "abcdefghijklmnopqrstuvwxyz"
             if per_initial.get(letter, 0) < INITIAL_FLOOR}
    extra = []
    for c, found in writable[used:]:
        if not short:
            break
        letter = _initial(c)
        if letter not in short:
            continue
        used += 1
        extra.append((c, found))
        count += len(found)
        per_initial[letter] = per_initial.get(letter, 0) + len(found)
        if per_initial[letter] >= INITIAL_FLOOR:
            short.discard(letter)
    left_out = 0
    while count > limit:
        k = len(chosen) - 1
        while per_initial[_initial(chosen[k][0])] - len(chosen[k][1]) < INITIAL_FLOOR:
            k -= 1
        c, found = chosen.pop(k)
        count -= len(found)
        per_initial[_initial(c)] -= len(found)
        left_out += 1
        if count < limit:   # a homograph: keep as many of its readings as fit
            chosen.insert(k, (c, found[:limit - count]))
            count = limit
            left_out -= 1
    dropped[LESS_FREQUENT] = dropped.get(LESS_FREQUENT, 0) + len(writable) - used + left_out
    return chosen + extra
