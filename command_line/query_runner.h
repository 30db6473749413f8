// Runs a Query against a lexicon and returns its answer as values: the word resolved, its
// matches as rows of the unit asked for (filtered, ordered, limited), or why there are
// none. Printing is apart (answer_text.h), so that any front end can run queries.
//
// The four rules of the full-screen program are answered by MatchFinder (a scan for a few
// words, an index after); the other relations by a look at every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line/query.h"
#include "lexicon/competitors.h"
#include "lexicon/lexicon_measures.h"
#include "lexicon/match_finder.h"
#include "lexicon/string_runs.h"

namespace lexicon {
class Lexicon;
}

namespace command_line {

class PhonemePattern;

// One row of an answer: a match in the unit asked for.
struct MatchRow {
  std::uint32_t entry;  // the first entry of the row's unit
  // ENTRY under sound: the items that stand for the entry (a line each); else 1.
  std::size_t lines = 1;
  // PRONUNCIATION: every entry among the matches with that phonetic form, entry first.
  std::vector<std::uint32_t> entries;
  std::size_t shared_final = 0;         // phonemes shared at the end with the word
  std::optional<lexicon::Edit> change;  // the one edit from the word, when there is one
  // Whole-lexicon minimal pairs: the other word of the pair (entry has a, other b).
  std::optional<std::uint32_t> other;
};

struct Answer {
  enum class Status {
    FOUND,
    NOT_FOUND,  // suggestions hold the closest spellings
    NOT_UTF8,
    NOT_IN_CP437,  // a character the dictionary's character set lacks
    NOT_A_CODE,    // /CODE/ with a symbol that is no phoneme
    TOO_LONG,      // longer than any entry (WORD_LIMIT)
  };
  Status status = Status::FOUND;
  std::vector<std::uint32_t> suggestions;
  // The word's own entries (none for a pronunciation) and the phonetic forms compared.
  std::vector<std::uint32_t> own;
  std::vector<std::string> readings;
  // Under sound in the ENTRY unit: the lines of the empty entry that the items before
  // the first entry stand for, when it matches (the full-screen listing shows them).
  std::size_t leading_lines = 0;
  // A COUNT answer counted without listing its rows (no filter, order or limit to apply):
  // the count, beside leading_lines and the rows' lines.
  std::size_t counted = 0;
  std::vector<MatchRow> rows;
  // A TABLE answer: the word's measures.
  std::optional<lexicon::WordMeasures> measures;
};

class QueryRunner {
 public:
  // lexicon must outlive the runner.
  explicit QueryRunner(const lexicon::Lexicon& lexicon);
  ~QueryRunner();

  const lexicon::Lexicon& lexicon() const { return lexicon_; }

  // The answer to query, whose where (if any) is a valid pattern (PhonemePattern).
  Answer Run(const Query& query);
  // Builds the measures a table of query takes (its unit and parameters) unless they are
  // built already: what Run does first for a table.
  void PrepareMeasures(const Query& query);
  // Whether some entry has a frequency.
  bool HasFrequencies() const;
  // Whether entry passes the filters of query.
  bool Kept(const Query& query, std::uint32_t entry);

 private:
  struct Target;
  bool Resolve(const Query& query, Answer& answer, std::string& written);
  std::vector<std::uint32_t> EntriesWritten(std::string_view cp437);
  std::vector<std::uint32_t> EntriesCaseless(const std::string& utf8);
  std::vector<std::uint32_t> Suggestions(const std::string& word);
  lexicon::MatchFinder& FinderFor(lexicon::Rule rule);
  void Collect(const Query& query, const std::optional<std::string>& written, Answer& answer);
  // Counts the matches into answer.counted when a count needs no rows; false otherwise.
  bool CountAlone(const Query& query, const std::optional<std::string>& written, Answer& answer);
  void CollectPairs(const Query& query, Answer& answer);
  std::vector<double> Frequencies() const;
  // The frequency of a row: the highest of its entries'.
  double FrequencyOf(const MatchRow& row) const;
  void Order(const Query& query, Answer& answer) const;

  const lexicon::Lexicon& lexicon_;
  std::map<lexicon::Rule, lexicon::MatchFinder> finders_;
  // Written forms looked up: by a scan for the first few words, by their runs after.
  std::size_t lookups_ = 0;
  std::optional<lexicon::StringRuns> written_;
  std::vector<std::string> caseless_text_;
  std::optional<lexicon::StringRuns> caseless_;
  std::size_t not_found_ = 0;
  std::unique_ptr<class SpellingIndex> spelling_;
  // The measures' index, for the unit and parameters it was built for.
  std::optional<lexicon::LexiconMeasures> measures_;
  std::optional<std::pair<Unit, lexicon::RelationParameters>> measured_as_;
  std::string pattern_text_;
  std::unique_ptr<PhonemePattern> pattern_;
};

}  // namespace command_line
