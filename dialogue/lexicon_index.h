// An index of the lexicon built once, for answering many words: the entries filed under
// their written form and under their phonetic form (one group per distinct form), and
// what the rule needs besides: for sound and neighbour the links between the groups one
// phoneme apart (NeighbourLinks), for rhyme the entries filed under their rhyme part. A
// word's answer then costs a few lookups instead of a look at every entry; it is the same
// answer ScanMatches gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dialogue/neighbour_links.h"
#include "dialogue/sound_rules.h"
#include "dialogue/string_runs.h"
#include "dialogue/word_matches.h"

namespace dialogue {

class Lexicon;

class LexiconIndex {
 public:
  // Builds what rule needs; lexicon must outlive the index.
  LexiconIndex(const Lexicon& lexicon, Rule rule);

  // The answer for word (CP437), the same as ScanMatches with this index's rule.
  void Find(std::string_view word, Matches& out);
  // MatchLines of that answer, without listing the matches; none when word is not found.
  std::optional<std::size_t> Count(std::string_view word);

 private:
  // The groups of the answer for the word whose entries are own, each once, into
  // collected_ (not for rhyme).
  void CollectGroups(std::span<const std::uint32_t> own);
  void Collect(std::uint32_t group);
  // The rhyme parts of the readings among own, each once.
  void FindRhymes(std::span<const std::uint32_t> own, std::vector<std::uint32_t>& parts) const;

  const Lexicon& lexicon_;
  Rule rule_;
  StringRuns written_;
  StringRuns groups_;                      // by phonetic form
  std::vector<std::uint32_t> group_of_;    // of each entry
  std::vector<std::size_t> group_lines_;   // MatchLines of all a group's entries
  NeighbourLinks links_;                   // sound and neighbour
  StringRuns rhymes_;                      // rhyme
  // The groups collected for the current word, and a stamp per group against doubles.
  std::vector<std::uint32_t> collected_;
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
};

}  // namespace dialogue
