"""The entries of the fixed build: candidates in rank order, each with the readings it
gets, until the file is full; every initial letter keeps at least INITIAL_FLOOR entries,
so that even x and y have words to browse."""

from . import output, readings, selection, words

LESS_FREQUENT = "less frequent than the last entry"
INITIAL_FLOOR = 20


def _initial(candidate):
    return output.letters(candidate.form)[0][:1]


def choose(ranked, reader, frequency, family, ratios, limit, dropped, progress=None):
    """[(candidate, [readings.Reading])] for the first candidates of ranked that have a
    reading, limit entries in all; a candidate without one is counted in dropped."""
    unique = selection.unique_family_frequencies(ranked, frequency)

    def read(c):
        shares = selection.shares(c, frequency, family, ratios)
        found, problems = readings.entries_for(
            c, reader, shares, selection.second_entry(c, frequency, unique))
        if not found:
            reason = problems[0] if problems else words.NOT_A_WORD
            dropped[reason] = dropped.get(reason, 0) + 1
        return found

    chosen = []
    count = 0
    used = 0
    for c in ranked:
        if count >= limit:
            break
        used += 1
        found = read(c)
        if not found:
            continue
        chosen.append((c, found))
        count += len(found)
        if progress and len(chosen) % 1000 == 0:
            progress.update(min(count, limit))
    per_initial = {}
    for c, found in chosen:
        per_initial[_initial(c)] = per_initial.get(_initial(c), 0) + len(found)
    # Letters below the floor take the next candidates of their own, in rank order; the
    # least frequent entries of the other letters make room.
    short = {letter for letter in "abcdefghijklmnopqrstuvwxyz"
             if per_initial.get(letter, 0) < INITIAL_FLOOR}
    extra = []
    for c in ranked[used:]:
        if not short:
            break
        letter = _initial(c)
        if letter not in short:
            continue
        used += 1
        found = read(c)
        if not found:
            continue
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
    dropped[LESS_FREQUENT] = dropped.get(LESS_FREQUENT, 0) + len(ranked) - used + left_out
    return chosen + extra
