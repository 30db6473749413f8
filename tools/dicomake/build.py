"""The fixed dictionary's entries: candidates taken in score order, each with the
readings of the words it spells, until the file is full."""

from . import readings, selection, words

LESS_FREQUENT = "less frequent than the last entry"


def choose(ranked, reader, frequency, family, ratios, limit, dropped, progress=None):
    """[(candidate, [readings.Reading])] for the first candidates of ranked that have a
    reading, limit entries in all; a candidate without one is counted in dropped."""
    unique = selection.unique_family_frequencies(ranked, frequency)
    chosen = []
    count = 0
    used = 0
    for c in ranked:
        if count >= limit:
            break
        used += 1
        shares = selection.shares(c, frequency, family, ratios)
        found, problems = readings.entries_for(
            c, reader, shares, selection.second_entry(c, frequency, unique))
        if not found:
            reason = problems[0] if problems else words.NOT_A_WORD
            dropped[reason] = dropped.get(reason, 0) + 1
            continue
        found = found[:limit - count]
        chosen.append((c, found))
        count += len(found)
        if progress and len(chosen) % 1000 == 0:
            progress.update(count)
    dropped[LESS_FREQUENT] = dropped.get(LESS_FREQUENT, 0) + len(ranked) - used
    return chosen
