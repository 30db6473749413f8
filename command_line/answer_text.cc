/*
 * Turns a query's Answer into the text the user reads: TSV rows appended to a caller's string, the
 * header naming their columns, and the message for a word without an answer. AppendRows picks one
 * of three layouts from query.report: a table row of measures, a count, or one line per match
 * built by AppendMatch. HeaderRow makes the same choices separately, so a column added, moved or
 * made optional in one has to change in the other too. The functions keep no state between calls
 * and write to no stream; the caller flushes.
 */
#include "command_line/answer_text.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "command_line/word_encoding.h"
#include "command_line/word_lines.h"
#include "encoding/printable.h"
#include "lexicon/lexicon.h"
#include "lexicon/phoneme_code.h"

namespace command_line {
namespace {

// Bytes of a word too long to be one that its message shows, at most.
constexpr std::size_t TOO_LONG_SHOWN = 40;

// Phonetic forms in match rows, table rows and changes pass through here, so --ipa switches them
// all together. Without it, the code's bytes are shown as their CP437 glyphs in UTF-8.
void AppendPhonemes(std::string& out, const Query& query, std::string_view code) {
  if (query.ipa) {
    out += lexicon::IpaFromCode(code);
  } else {
    AppendUtf8FromCp437(out, code);
  }
}

// What changed from the word to a match: "p>b initial", "+R final", "-t medial".
void AppendChange(std::string& out, const Query& query, const lexicon::Edit& edit,
                  std::size_t size) {
  // The conversion takes a string, so a single phoneme is wrapped in one of length one.
  const auto phoneme = [&](char c) {
    std::string one(1, c);
    AppendPhonemes(out, query, one);
  };
  // An addition has only a new phoneme and a deletion only an old one, so each case reads the one
  // field that applies. The default shows both: phoneme 'p' and replacement 'b' give "p>b".
  switch (edit.kind) {
    case lexicon::Relation::ADDITION:
      out += '+';
      phoneme(edit.replacement);
      break;
    case lexicon::Relation::DELETION:
      out += '-';
      phoneme(edit.phoneme);
      break;
    default:
      phoneme(edit.phoneme);
      out += '>';
      phoneme(edit.replacement);
  }
  out += ' ';
  out += lexicon::PlaceName(lexicon::PlaceOf(edit.position, size));
}

// Decides whether a row has the last column at all. HeaderRow and AppendMatch both ask it, which
// keeps the heading and the cell together. A contrast has the column even without --long;
// otherwise --long is needed, and a relation that is a single edit.
bool ShowsChange(const Query& query) {
  using lexicon::Relation;
  if (query.contrast) return true;
  if (!query.long_rows) return false;
  switch (query.relation) {
    case Relation::SOUND:
    case Relation::NEIGHBOUR:
    case Relation::SUBSTITUTION:
    case Relation::ADDITION:
    case Relation::DELETION:
      return true;
    default:
      return false;
  }
}

// The distinct classes of entries, comma-separated.
void AppendClasses(std::string& out, const lexicon::Lexicon& lexicon,
                   std::span<const std::uint32_t> entries) {
  std::vector<std::string_view> seen;
  for (const std::uint32_t e : entries) {
    const std::string_view c = lexicon.WordClass(e);
    // Classes keep the order in which they first appear: NM, none, VB, NM gives "NM,VB".
    if (c.empty() || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    // Tests seen and not out, because out already holds the earlier cells of the row.
    if (!seen.empty()) out += ',';
    out += c;
    seen.push_back(c);
  }
}

// Four significant digits (measures), or six (frequencies: 20100, not 2.01e+04).
std::string Decimal(std::optional<double> value, int digits = 4) {
  // A missing value becomes an empty cell, which stays distinct from a measured 0.
  if (!value) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, *value);
  return text;
}

// The highest frequency of entries; empty when none has one.
std::string Frequency(const lexicon::Lexicon& lexicon, std::span<const std::uint32_t> entries) {
  std::optional<double> f;
  for (const std::uint32_t e : entries) {
    // Entries without a frequency are passed over and do not count as 0: none, 3.2 and 12 give
    // "12", while a lone 0 gives "0".
    if (const auto pm = lexicon.PerMillion(e)) f = std::max<double>(f.value_or(0), *pm);
  }
  return Decimal(f, 6);
}

void AppendMatch(const lexicon::Lexicon& lexicon, const Query& query, const Answer& answer,
                 const MatchRow& row, std::string& out) {
  // A pronunciation comes first, followed by all its written forms joined by commas. The other
  // units start with the written form and add phonemes only on request.
  if (query.unit == Unit::PRONUNCIATION) {
    AppendPhonemes(out, query, lexicon.Phonetic(row.entry));
    out += '\t';
    for (std::size_t i = 0; i < row.entries.size(); ++i) {
      if (i > 0) out += ',';
      AppendDictionaryText(out, lexicon.Written(row.entries[i]), lexicon.encoding());
    }
  } else {
    AppendDictionaryText(out, lexicon.Written(row.entry), lexicon.encoding());
    if (query.phonemes) {
      out += '\t';
      AppendPhonemes(out, query, lexicon.Phonetic(row.entry));
    }
  }
  if (query.long_rows) {
    out += '\t';
    // A row that lists no entries stands for row.entry alone, so a span of one over that field
    // serves in place of a copied vector.
    AppendClasses(out, lexicon,
                  row.entries.empty() ? std::span(&row.entry, 1) : std::span(row.entries));
    out += '\t';
    out +=
        Frequency(lexicon, row.entries.empty() ? std::span(&row.entry, 1) : std::span(row.entries));
  }
  if (row.other) {
    out += '\t';
    AppendDictionaryText(out, lexicon.Written(*row.other), lexicon.encoding());
    if (query.phonemes) {
      out += '\t';
      AppendPhonemes(out, query, lexicon.Phonetic(*row.other));
    }
  }
  if (ShowsChange(query)) {
    out += '\t';
    // A pair's own members: the position where the first has a; a word's match: the edit
    // from the word.
    if (row.change) {
      // PlaceName needs the length of the form the edit position counts in: the first member's for
      // a pair, otherwise that of the word's first reading. With no reading the length is 0.
      const std::size_t size = row.other                 ? lexicon.Phonetic(row.entry).size()
                               : answer.readings.empty() ? 0
                                                         : answer.readings.front().size();
      if (query.contrast) {
        out += lexicon::PlaceName(lexicon::PlaceOf(row.change->position, size));
      } else {
        AppendChange(out, query, *row.change, size);
      }
    }
  }
  out += '\n';
}

constexpr std::string_view TABLE_COLUMNS =
    "written\tphonemes\tclass\tfrequency\tsyllables\thomophones\tneighbours\t"
    "substitutions\tadditions\tdeletions\tmore_frequent_neighbours\t"
    "neighbour_log_frequency\tfwcp\tcohort\tuniqueness_point\trhymes";

void AppendTableRow(const lexicon::Lexicon& lexicon, const Query& query, const Answer& answer,
                    std::string& out) {
  if (!answer.measures) {
    // A row all the same, so that the table lines up with its words.
    out += ShownWord(query.word);
    // One tab for each tab of the heading gives the same number of cells, and keeps doing so when
    // a column is added to TABLE_COLUMNS.
    for (const char c : TABLE_COLUMNS) {
      if (c == '\t') out += '\t';
    }
    out += '\n';
    return;
  }
  const lexicon::WordMeasures& m = *answer.measures;
  // The row shows the first of the word's own entries but the classes of all of them, so an answer
  // with measures must have at least one entry in own.
  const std::uint32_t e = answer.own.front();
  AppendDictionaryText(out, lexicon.Written(e), lexicon.encoding());
  out += '\t';
  AppendPhonemes(out, query, lexicon.Phonetic(e));
  out += '\t';
  AppendClasses(out, lexicon, answer.own);
  // These 13 cells follow written, phonemes and class in the order of TABLE_COLUMNS, 16 in all.
  // The count of more frequent neighbours is left empty when the word has no frequency to compare
  // with.
  for (const std::string& cell :
       {Decimal(m.frequency, 6), std::to_string(m.syllables), std::to_string(m.homophones),
        std::to_string(m.neighbours), std::to_string(m.substitutions), std::to_string(m.additions),
        std::to_string(m.deletions),
        m.frequency ? std::to_string(m.more_frequent_neighbours) : std::string(),
        Decimal(m.neighbour_log_frequency), Decimal(m.fwcp), std::to_string(m.cohort),
        std::to_string(m.uniqueness_point), std::to_string(m.rhymes)}) {
    out += '\t';
    out += cell;
  }
  out += '\n';
}

}  // namespace

std::string ShownWord(std::string_view word) {
  if (word.empty()) return "''";
  return encoding::Printable(word);
}

std::string HeaderRow(const Query& query, bool prefixed) {
  // A table has a fixed set of columns and starts with the written form, so prefixed is ignored
  // here.
  if (query.report == Report::TABLE) return std::string(TABLE_COLUMNS) + '\n';
  std::string row = prefixed ? "word\t" : "";
  if (query.report == Report::COUNT) return row + "count\n";
  if (query.unit == Unit::PRONUNCIATION) {
    row += "phonemes\twritten";
  } else {
    row += "written";
    if (query.phonemes) row += "\tphonemes";
  }
  if (query.long_rows) row += "\tclass\tfrequency";
  if (query.contrast && query.whole_lexicon) {
    row += "\tpair";
    if (query.phonemes) row += "\tpair_phonemes";
  }
  if (ShowsChange(query)) row += query.contrast ? "\tposition" : "\tchange";
  return row + '\n';
}

void AppendRows(const lexicon::Lexicon& lexicon, const Query& query, const Answer& answer,
                std::string_view prefix, std::string& out) {
  if (query.report == Report::TABLE) {
    AppendTableRow(lexicon, query, answer, out);
    return;
  }
  if (query.report == Report::COUNT) {
    out += prefix;
    if (answer.status == Answer::Status::FOUND) {
      // Lines are counted as the list would print them: a row with lines of 2 adds 2, and leading
      // lines add one each. The counted field is added on top.
      std::size_t count = answer.leading_lines + answer.counted;
      for (const MatchRow& row : answer.rows) count += row.lines;
      out += std::to_string(count);
    }
    out += '\n';
    return;
  }
  if (answer.status != Answer::Status::FOUND) return;
  // Leading lines have an empty written cell, and an empty phonemes cell when that column was
  // asked for.
  for (std::size_t i = 0; i < answer.leading_lines; ++i) {
    out += prefix;
    if (query.phonemes) out += '\t';
    out += '\n';
  }
  for (const MatchRow& row : answer.rows) {
    for (std::size_t i = 0; i < row.lines; ++i) {
      out += prefix;
      AppendMatch(lexicon, query, answer, row, out);
    }
  }
}

std::string NotFoundMessage(const lexicon::Lexicon& lexicon, const Query& query,
                            const Answer& answer) {
  using Status = Answer::Status;
  const std::string& word = query.word;
  std::string message;
  switch (answer.status) {
    case Status::FOUND:
      return message;
    case Status::TOO_LONG: {
      // The cut moves back while it would fall on a UTF-8 continuation byte. If a two-byte letter
      // occupies bytes 39 and 40, shown drops from 40 to 39 and the whole letter is left out.
      std::size_t shown = TOO_LONG_SHOWN;
      while (shown > 0 && (static_cast<unsigned char>(word[shown]) & 0xC0) == 0x80) --shown;
      return ShownWord(word.substr(0, shown)) + "...: not in the dictionary (more than " +
             std::to_string(WORD_LIMIT) + " bytes, longer than any entry)";
    }
    case Status::NOT_UTF8:
      return ShownWord(word) + ": not valid UTF-8";
    case Status::NOT_A_CODE:
      return ShownWord(word) + (query.ipa ? ": not a French pronunciation in IPA"
                                          : ": not a pronunciation in the phoneme code");
    case Status::NOT_IN_CP437:
    case Status::NOT_FOUND:
      break;
  }
  message = ShownWord(word) + ": not in the dictionary";
  // Only suggestions with something to show: an empty "did you mean" says nothing.
  std::vector<std::string> close;
  for (const std::uint32_t e : answer.suggestions) {
    std::string written;
    AppendDictionaryText(written, lexicon.Written(e), lexicon.encoding());
    if (!written.empty()) close.push_back(std::move(written));
  }
  for (std::size_t i = 0; i < close.size(); ++i) {
    // The first separator also covers a lone suggestion: one gives "did you mean a?", two "a or
    // b?", three "a, b or c?".
    message += i == 0 ? "; did you mean " : i + 1 == close.size() ? " or " : ", ";
    message += close[i];
    if (i + 1 == close.size()) message += '?';
  }
  return message;
}

}  // namespace command_line
