"""The bytes of lexicon.tsv: every form with its readings, one row per reading, tab
separated, UTF-8, LF, a header row, in the order of dico.txt."""

from . import frequency, output, readings

COLUMNS = ("written", "phonetic", "class", "per_million", "frequency_source",
           "reading_source", "lemma")
# Where a reading came from, as the file names it.
READING_SOURCES = {readings.WIKTIONARY: "checked", readings.DERIVED: "derived",
                   readings.ESPEAK: "synthesised"}
_ESCAPES = str.maketrans({"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"})


def field(text):
    """A field as the file writes it: a backslash, tab, LF or CR as \\\\, \\t, \\n, \\r,
    so that every row is one line of exactly the header's columns."""
    return text.translate(_ESCAPES)


def row(entry):
    return "\t".join(field(v) for v in (
        entry.form, entry.phonetic, entry.code, frequency.formatted(entry.per_million),
        entry.frequency_source, entry.reading_source, entry.lemma)) + "\n"


def write(path, entries):
    """Writes the header and the entries' rows in order; returns the number of rows."""
    ordered = output.in_order(entries)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(COLUMNS) + "\n")
        f.writelines(row(e) for e in ordered)
    return len(ordered)
