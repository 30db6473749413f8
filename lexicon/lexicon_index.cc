// Building the index and answering from it; see lexicon_index.h.
#include "lexicon/lexicon_index.h"

#include <algorithm>

#include "lexicon/lexicon.h"

namespace lexicon {

LexiconIndex::LexiconIndex(const Lexicon& lexicon, Rule rule, KeyMix mix)
    : lexicon_(lexicon), rule_(rule) {
  const std::size_t n = lexicon.size();
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(n);
  for (std::uint32_t i = 0; i < n; ++i) filed[i] = {lexicon.Written(i), i};
  written_.Build(filed);
  for (std::uint32_t i = 0; i < n; ++i) filed[i] = {lexicon.Phonetic(i), i};
  groups_.Build(filed);
  group_of_.resize(n);
  // The grouping turned round, so that Resolve gets from an entry to its group without another
  // string lookup.
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    for (const std::uint32_t e : groups_.Values(g)) group_of_[e] = g;
  }

  runs_ = &groups_;
  if (rule == Rule::RHYME) {
    filed.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      if (const auto key = RunKey(lexicon.Phonetic(i))) filed.emplace_back(*key, i);
    }
    rhymes_.Build(filed);
    runs_ = &rhymes_;
  }
  // An entry without a rhyme part keeps NONE, which Collected tests before it uses the run as an
  // index into stamps_.
  run_of_.assign(n, StringRuns::NONE);
  run_lines_.assign(runs_->size(), 0);
  for (std::uint32_t r = 0; r < runs_->size(); ++r) {
    for (const std::uint32_t e : runs_->Values(r)) {
      run_of_[e] = r;
      run_lines_[r] += LinesOf(lexicon, rule, e);
    }
  }
  stamps_.assign(runs_->size(), 0);
  // Let go before the links are found, which take the most memory of all.
  filed.clear();
  filed.shrink_to_fit();
  // The links number the groups by their place in Keys(), and CollectRuns takes those numbers as
  // runs, so a rule with links must have runs_ pointing at groups_.
  if (OneApartOf(rule) != OneApart::NONE) links_ = LinkNeighbours(groups_.Keys(), rule, mix);
}

std::optional<std::string_view> LexiconIndex::RunKey(std::string_view phonetic) const {
  if (rule_ == Rule::RHYME) return RhymePart(phonetic);
  return phonetic;
}

// The links are looked up by group, so under a rule that has them a reading without a group would
// gather nothing.
bool LexiconIndex::Answers(Query query) const {
  return query.kind == Query::Kind::WORD || OneApartOf(rule_) == OneApart::NONE ||
         groups_.Find(query.text) != StringRuns::NONE;
}

// Queries share this state, so it is emptied first. The views kept here point into the query's
// text or the lexicon's, so the query's text must stay valid until the answer is done.
bool LexiconIndex::Resolve(Query query) {
  readings_.clear();
  own_groups_.clear();
  word_.reset();
  if (query.kind == Query::Kind::READING) {
    readings_.push_back(query.text);
    if (const std::uint32_t g = groups_.Find(query.text); g != StringRuns::NONE) {
      own_groups_.push_back(g);
    }
    return true;
  }
  const std::uint32_t id = written_.Find(query.text);
  if (id == StringRuns::NONE) return false;
  word_ = query.text;
  for (const std::uint32_t e : written_.Values(id)) {
    const std::uint32_t g = group_of_[e];
    if (std::find(own_groups_.begin(), own_groups_.end(), g) != own_groups_.end()) continue;
    own_groups_.push_back(g);
    // Where AsTheListing holds, only the first entry's form is compared, yet each distinct group
    // is still recorded above, since Count looks there for entries to take off.
    if (readings_.empty() || !AsTheListing(rule_)) readings_.push_back(lexicon_.Phonetic(e));
  }
  return true;
}

void LexiconIndex::Collect(std::uint32_t run) {
  if (run == StringRuns::NONE || stamps_[run] == stamp_) return;
  stamps_[run] = stamp_;
  collected_.push_back(run);
}

bool LexiconIndex::Collected(std::uint32_t entry) const {
  const std::uint32_t run = run_of_[entry];
  return run != StringRuns::NONE && stamps_[run] == stamp_;
}

// A run is collected when its stamp equals the current number, so a new query raises the number
// instead of clearing every stamp. When the counter wraps to 0, old stamps could match again, so
// they are reset and counting restarts at 1.
void LexiconIndex::CollectRuns() {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  collected_.clear();
  for (const std::string_view reading : readings_) {
    const auto key = RunKey(reading);
    const std::uint32_t run = key ? runs_->Find(*key) : StringRuns::NONE;
    // The reading's own run is gathered only if the rule accepts a form against itself; the linked
    // runs below are taken either way.
    if (Accepts(rule_, reading, reading)) Collect(run);
    // The rules that link forms one phoneme apart gather from the groups.
    if (OneApartOf(rule_) == OneApart::NONE || run == StringRuns::NONE) continue;
    for (const std::uint32_t linked : links_.Of(run)) Collect(linked);
  }
}

void LexiconIndex::Find(Query query, Matches& out) {
  out = Matches{};
  if (!Resolve(query)) return;
  out.found = true;
  const Exclusion exclusion(rule_, word_, readings_);
  out.leading =
      AsTheListing(rule_) && lexicon_.leading_items() > 0 && Accepts(rule_, readings_.front(), {});
  CollectRuns();
  // Each run's entries are in dictionary order: merged in as they come.
  for (const std::uint32_t run : collected_) {
    const std::size_t before = out.entries.size();
    for (const std::uint32_t e : runs_->Values(run)) {
      if (!exclusion.LeavesOut(lexicon_.Written(e), lexicon_.Phonetic(e))) out.entries.push_back(e);
    }
    // An entry is in one run at most, so merging brings no doubles: 2, 9 followed by 4, 11 becomes
    // 2, 4, 9, 11.
    std::inplace_merge(out.entries.begin(), out.entries.begin() + before, out.entries.end());
  }
}

std::optional<std::size_t> LexiconIndex::Count(Query query) {
  if (!Resolve(query)) return std::nullopt;
  const Exclusion exclusion(rule_, word_, readings_);
  std::size_t count = 0;
  if (AsTheListing(rule_) && Accepts(rule_, readings_.front(), {})) {
    count += lexicon_.leading_items();
  }
  CollectRuns();
  // The totals were summed when the index was built, so a run costs one addition however many
  // entries it has.
  for (const std::uint32_t run : collected_) count += run_lines_[run];
  // What the rule leaves out shares a phonetic form with the query (its own entries, or
  // its readings' homophones): those of them that were collected are taken off again.
  for (const std::uint32_t group : own_groups_) {
    for (const std::uint32_t e : groups_.Values(group)) {
      // Only lines that were added may come off, or the unsigned count could wrap below zero. The
      // groups are distinct and an entry is in just one, so none is taken off twice: 12 lines
      // collected with one left-out entry of 2 give 10.
      if (Collected(e) && exclusion.LeavesOut(lexicon_.Written(e), lexicon_.Phonetic(e))) {
        count -= LinesOf(lexicon_, rule_, e);
      }
    }
  }
  return count;
}

}  // namespace lexicon
