// An index of the lexicon built once, for answering many queries: the entries filed under
// their written form and under their phonetic form (one group per distinct form), and
// what the rule needs besides: for the rules that match forms one phoneme apart the links
// between the groups (NeighbourLinks), for rhyme the entries filed under their rhyme part.
// A query's answer then costs a few lookups instead of a look at every entry; it is the
// answer ScanMatches gives, by the same rules and the same Exclusion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lexicon/neighbour_links.h"
#include "lexicon/phonetic_rules.h"
#include "lexicon/string_runs.h"
#include "lexicon/word_matches.h"

namespace lexicon {

class Lexicon;

class LexiconIndex {
 public:
  // Builds what rule needs; lexicon must outlive the index. mix: see LinkNeighbours.
  LexiconIndex(const Lexicon& lexicon, Rule rule, KeyMix mix = nullptr);

  // Whether the index can answer query: every word, and every reading but one that is no
  // entry's phonetic form under a rule that matches forms one phoneme apart (the links
  // know the lexicon's forms only).
  bool Answers(Query query) const;
  // The answer for query (one that Answers), the same as ScanMatches with this rule.
  void Find(Query query, Matches& out);
  // MatchLines of that answer, without listing the matches; none for a word not found.
  std::optional<std::size_t> Count(Query query);
  // The entries filed by written form, for a front end's own lookups.
  const StringRuns& WrittenForms() const { return written_; }

 private:
  // What a form's entry is filed under in runs_: its rhyme part for rhyme (none without a
  // vowel), else the form itself.
  std::optional<std::string_view> RunKey(std::string_view phonetic) const;
  // The query's readings and the groups of its phonetic forms, for the current query;
  // false for a word not in the lexicon.
  bool Resolve(Query query);
  // The runs of the answer, each once, into collected_, and stamped.
  void CollectRuns();
  void Collect(std::uint32_t run);
  bool Collected(std::uint32_t entry) const;

  const Lexicon& lexicon_;
  Rule rule_;
  StringRuns written_;
  StringRuns groups_;                    // by phonetic form
  std::vector<std::uint32_t> group_of_;  // of each entry
  StringRuns rhymes_;                    // rhyme: by rhyme part
  // Where the answer's entries are gathered from: the rhyme parts' runs for rhyme, the
  // groups for the other rules; each entry's run (NONE when it is in none), and the
  // lines of all a run's entries.
  const StringRuns* runs_ = nullptr;
  std::vector<std::uint32_t> run_of_;
  std::vector<std::size_t> run_lines_;
  NeighbourLinks links_;  // between groups, for the rules that match one phoneme apart

  // The current query: its written form (a word's), the readings compared, and the groups
  // of all its forms (a word's every entry's, or the reading's), where the only entries it
  // may leave out are; the runs collected, and a stamp per run against doubles.
  std::optional<std::string_view> word_;
  std::vector<std::string_view> readings_;
  std::vector<std::uint32_t> own_groups_;
  std::vector<std::uint32_t> collected_;
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
};

}  // namespace lexicon
