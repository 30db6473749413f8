// Building the index and answering from it; see lexicon_index.h.
#include "dialogue/lexicon_index.h"

#include <algorithm>

#include "dialogue/lexicon.h"
#include "dialogue/phonetic_comparison.h"

namespace dialogue {

// Files the entry numbers in rising order under both forms, then derives the per-group tables,
// which need groups_ built first. The homophone rule needs nothing beyond these.
LexiconIndex::LexiconIndex(const Lexicon& lexicon, Rule rule) : lexicon_(lexicon), rule_(rule) {
  const std::size_t n = lexicon.size();
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(n);
  for (std::uint32_t i = 0; i < n; ++i) filed[i] = {lexicon.Written(i), i};
  written_.Build(filed);
  for (std::uint32_t i = 0; i < n; ++i) filed[i] = {lexicon.Phonetic(i), i};
  groups_.Build(filed);

  group_of_.resize(n);
  group_lines_.assign(groups_.size(), 0);
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    for (const std::uint32_t e : groups_.Values(g)) {
      group_of_[e] = g;
      // For sound, an entry counts once per item it stands for: one followed by two items without
      // a separator adds 3 there, and 1 under the other rules.
      group_lines_[g] += rule == Rule::SOUND ? lexicon.Items(e) : 1;
    }
  }
  // Zero means not collected yet, as CollectGroups raises stamp_ before using it.
  stamps_.assign(groups_.size(), 0);

  if (rule == Rule::SOUND || rule == Rule::NEIGHBOUR) {
    links_ = LinkNeighbours(groups_.Keys(), rule);
  } else if (rule == Rule::RHYME) {
    filed.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      if (const auto part = RhymePart(lexicon.Phonetic(i))) filed.emplace_back(*part, i);
    }
    rhymes_.Build(filed);
  }
}

void LexiconIndex::Collect(std::uint32_t group) {
  if (stamps_[group] == stamp_) return;
  stamps_[group] = stamp_;
  collected_.push_back(group);
}

// Needs at least one entry in own. A new stamp value makes all earlier marks stale without
// clearing the table for each word. When the counter wraps to 0, marks left from long ago could
// match again, so the table is cleared and counting restarts at 1.
void LexiconIndex::CollectGroups(std::span<const std::uint32_t> own) {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  collected_.clear();
  switch (rule_) {
    case Rule::SOUND: {
      // The first entry is the target, and its own group matches too.
      const std::uint32_t target = group_of_[own.front()];
      Collect(target);
      for (const std::uint32_t g : links_.Of(target)) Collect(g);
      return;
    }
    case Rule::NEIGHBOUR:
      // The readings' own groups are stamped first, so that no homophone is collected.
      for (const std::uint32_t e : own) stamps_[group_of_[e]] = stamp_;
      for (const std::uint32_t e : own) {
        for (const std::uint32_t g : links_.Of(group_of_[e])) Collect(g);
      }
      return;
    case Rule::HOMOPHONE:
      for (const std::uint32_t e : own) Collect(group_of_[e]);
      return;
    case Rule::RHYME:
      return;
  }
}

// Readings without a rhyme part add nothing, and two readings with the same part add it once, so
// its run is not listed or counted twice.
void LexiconIndex::FindRhymes(std::span<const std::uint32_t> own,
                              std::vector<std::uint32_t>& parts) const {
  parts.clear();
  for (const std::uint32_t e : own) {
    const auto part = RhymePart(lexicon_.Phonetic(e));
    const std::uint32_t p = part ? rhymes_.Find(*part) : StringRuns::NONE;
    if (p != StringRuns::NONE && std::find(parts.begin(), parts.end(), p) == parts.end()) {
      parts.push_back(p);
    }
  }
}

void LexiconIndex::Find(std::string_view word, Matches& out) {
  out = Matches{};
  const std::uint32_t id = written_.Find(word);
  if (id == StringRuns::NONE) return;
  out.found = true;
  const std::span<const std::uint32_t> own = written_.Values(id);

  if (rule_ == Rule::RHYME) {
    // The runs are in dictionary order, and so are the word's own entries in them, which
    // are left out as they come.
    std::vector<std::uint32_t> parts;
    FindRhymes(own, parts);
    for (const std::uint32_t p : parts) {
      const std::size_t before = out.entries.size();
      // Starts afresh for each run, since any of the word's entries may lie in it. With own 4, 9
      // and a run 2, 4, 7, 9, the entries 2 and 7 are kept.
      auto skip = own.begin();
      for (const std::uint32_t e : rhymes_.Values(p)) {
        while (skip != own.end() && *skip < e) ++skip;
        if (skip == own.end() || *skip != e) out.entries.push_back(e);
      }
      // Both halves are already in order, the earlier runs' entries and this run's, so merging
      // keeps the whole list in dictionary order.
      std::inplace_merge(out.entries.begin(), out.entries.begin() + before, out.entries.end());
    }
    return;
  }

  if (rule_ == Rule::SOUND) {
    // Items before the first entry stand for the empty entry, so they match when the target's
    // phonetic form is within one phoneme of nothing.
    out.leading =
        lexicon_.leading_items() > 0 && WithinOnePhoneme(lexicon_.Phonetic(own.front()), {});
  }
  CollectGroups(own);
  for (const std::uint32_t g : collected_) {
    for (const std::uint32_t e : groups_.Values(g)) {
      // Only homophones drop the word by its written form: for sound the target's group belongs to
      // the answer, and for neighbour the word's own groups were never collected.
      if (rule_ != Rule::HOMOPHONE || lexicon_.Written(e) != word) out.entries.push_back(e);
    }
  }
  // Groups come in the order collected, not in dictionary order. An entry is in one group only, so
  // sorting leaves no doubles.
  std::sort(out.entries.begin(), out.entries.end());
}

// Follows the same steps as Find but adds up sizes, so a change to one must be made in the other.
// A known word without matches gives 0, an unknown one gives none.
std::optional<std::size_t> LexiconIndex::Count(std::string_view word) {
  const std::uint32_t id = written_.Find(word);
  if (id == StringRuns::NONE) return std::nullopt;
  const std::span<const std::uint32_t> own = written_.Values(id);
  std::size_t count = 0;
  if (rule_ == Rule::RHYME) {
    std::vector<std::uint32_t> parts;
    FindRhymes(own, parts);
    for (const std::uint32_t p : parts) count += rhymes_.Values(p).size();
    // Each of the word's entries with a rhyme part is in one of those runs.
    for (const std::uint32_t e : own) count -= RhymePart(lexicon_.Phonetic(e)) ? 1 : 0;
    return count;
  }
  if (rule_ == Rule::SOUND && lexicon_.leading_items() > 0 &&
      WithinOnePhoneme(lexicon_.Phonetic(own.front()), {})) {
    // Each leading item is a line of its own, where Find only sets a flag.
    count += lexicon_.leading_items();
  }
  CollectGroups(own);
  for (const std::uint32_t g : collected_) count += group_lines_[g];
  // Homophones: the word's own entries are in its groups, and are not counted.
  if (rule_ == Rule::HOMOPHONE) count -= own.size();
  return count;
}

}  // namespace dialogue
