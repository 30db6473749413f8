/*
 * Answers a query without an index: the query becomes one or more readings, and an entry is kept
 * when the rule accepts its phonetic form for at least one of them and the exclusion does not
 * leave it out. An answer holds entry numbers, not lines. MatchLines adds up the lines, which can
 * outnumber the entries when the rule goes by the listing.
 */
#include "lexicon/word_matches.h"

#include <algorithm>
#include <optional>

#include "lexicon/lexicon.h"

namespace lexicon {
namespace {

bool Contains(const std::vector<std::string_view>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// The readings compared for query, each once, in dictionary order; none for a word that
// is not in the lexicon.
std::vector<std::string_view> Readings(const Lexicon& lexicon, Rule rule, Query query) {
  // Not looked up, so a query by reading counts as found even when no entry has it.
  if (query.kind == Query::Kind::READING) return {query.text};
  std::vector<std::string_view> readings;
  for (std::size_t i = 0; i < lexicon.size(); ++i) {
    if (lexicon.Written(i) != query.text) continue;
    if (!Contains(readings, lexicon.Phonetic(i))) readings.push_back(lexicon.Phonetic(i));
    if (AsTheListing(rule)) break;
  }
  return readings;
}

}  // namespace

std::size_t LinesOf(const Lexicon& lexicon, Rule rule, std::uint32_t entry) {
  return AsTheListing(rule) ? lexicon.Items(entry) : 1;
}

std::size_t MatchLines(const Lexicon& lexicon, Rule rule, const Matches& matches) {
  std::size_t lines = matches.leading ? lexicon.leading_items() : 0;
  for (const std::uint32_t e : matches.entries) lines += LinesOf(lexicon, rule, e);
  return lines;
}

void ScanMatches(const Lexicon& lexicon, Rule rule, Query query, Matches& out) {
  // Clears an earlier answer, so that the return for an unknown word leaves found false and no
  // entries.
  out = Matches{};
  const std::vector<std::string_view> readings = Readings(lexicon, rule, query);
  if (readings.empty()) return;
  out.found = true;
  const std::optional<std::string_view> word =
      query.kind == Query::Kind::WORD ? std::optional(query.text) : std::nullopt;
  const Exclusion exclusion(rule, word, readings);
  // The items before the first entry are tested as an empty phonetic form. Under such a rule there
  // is just one reading, so front() is the whole set.
  out.leading = AsTheListing(rule) && lexicon.leading_items() > 0 &&
                Accepts(rule, readings.front(), {});
  for (std::uint32_t i = 0; i < lexicon.size(); ++i) {
    const std::string_view phonetic = lexicon.Phonetic(i);
    const bool accepted = std::any_of(readings.begin(), readings.end(), [&](std::string_view r) {
      return Accepts(rule, r, phonetic);
    });
    if (accepted && !exclusion.LeavesOut(lexicon.Written(i), phonetic)) out.entries.push_back(i);
  }
}

}  // namespace lexicon
