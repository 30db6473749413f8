/*
 * Builds an index over the phonetic and written forms of a lexicon and answers from it the
 * competitor counts and frequency statistics of one word. Entries with the same phonetic form make
 * a group, and the neighbour links, the two sorted key lists and the group frequencies are all
 * indexed by group. A query turns the word's entries into their distinct groups and readings, then
 * gathers homophones, neighbours, cohort and rhymes from those. The counts share one set of
 * stamps, so a new tally has to begin with Restart, and queries change the object even though the
 * index stays as built.
 */
#include "lexicon/lexicon_measures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "lexicon/lexicon.h"

namespace lexicon {
namespace {

// The 1 added keeps a frequency of 0 finite: 0 gives 0, 9 gives 1 and 99 gives 2.
double LogFrequency(double f) { return std::log10(1 + f); }

std::string Reversed(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

// The part of reading its cohort shares: the first onset phonemes, or all of a shorter one.
std::string OnsetPart(std::string_view reading, std::size_t onset) {
  return std::string(reading.substr(0, std::min(onset, reading.size())));
}

// The end its rhymes share, reversed: the rhyme part, or the last rhyme phonemes when
// that is more; none without a vowel or when the reading is shorter than rhyme.
std::optional<std::string> RhymeEnd(std::string_view reading, std::size_t rhyme) {
  const auto part = RhymePart(reading);
  if (!part) return std::nullopt;
  // With a rhyme part of 2 phonemes and rhyme 3, the last 3 are taken. The result is reversed
  // because endings_ holds reversed forms, which turns a shared ending into a shared start that
  // Range can find.
  const std::size_t size = std::max(part->size(), rhyme);
  if (size > reading.size()) return std::nullopt;
  return Reversed(reading.substr(reading.size() - size));
}

}  // namespace

// The steps depend on each other: the links and both sorted lists are made from groups_, the
// written frequencies need written_of_, the group frequencies need the written ones, and the
// stamps need the number of units.
LexiconMeasures::LexiconMeasures(const Lexicon& lexicon, std::vector<double> frequencies,
                                 CountUnit unit, RelationParameters parameters)
    : lexicon_(lexicon), frequencies_(std::move(frequencies)), unit_(unit),
      parameters_(parameters) {
  const std::size_t n = lexicon.size();
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(n);
  for (std::uint32_t e = 0; e < n; ++e) filed[e] = {lexicon.Phonetic(e), e};
  groups_.Build(filed);
  // First, while little else is held: finding the links takes the most memory, for a while.
  links_ = LinkNeighbours(groups_.Keys(), Rule::NEIGHBOUR);
  for (std::uint32_t e = 0; e < n; ++e) filed[e] = {lexicon.Written(e), e};
  written_.Build(filed);
  group_of_.resize(n);
  written_of_.resize(n);
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    for (const std::uint32_t e : groups_.Values(g)) group_of_[e] = g;
  }
  for (std::uint32_t w = 0; w < written_.size(); ++w) {
    for (const std::uint32_t e : written_.Values(w)) written_of_[e] = w;
  }
  if (!frequencies_.empty()) {
    // A written form takes the highest frequency among its entries rather than their sum: entries
    // of 3 and 5 give 5.
    written_frequency_.assign(written_.size(), 0);
    for (std::uint32_t e = 0; e < n; ++e) {
      double& f = written_frequency_[written_of_[e]];
      f = std::max(f, frequencies_[e]);
    }
    group_frequency_.assign(groups_.size(), 0);
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
      // A written form can have several entries in one group, and its frequency must be added
      // once. Entries of forms A, A and B, with written frequencies 5 and 2, give the group 7 and
      // not 12.
      std::vector<std::uint32_t> seen;
      for (const std::uint32_t e : groups_.Values(g)) {
        if (std::find(seen.begin(), seen.end(), written_of_[e]) != seen.end()) continue;
        seen.push_back(written_of_[e]);
        group_frequency_[g] += written_frequency_[written_of_[e]];
      }
    }
  }
  // In place: the reversed keys are views of the text they are built in.
  Sort(onsets_, false);
  Sort(endings_, true);
  rank_.resize(groups_.size());
  // The inverse of onsets_.groups, so that Measure finds a reading's place in sorted order without
  // a search.
  for (std::uint32_t r = 0; r < onsets_.groups.size(); ++r) rank_[onsets_.groups[r]] = r;
  // Stamps start at 0, as stamp_ does, so until the first Restart raises stamp_ to 1 all units
  // would pass for counted already.
  for (auto& stamps : stamps_) stamps.assign(Units(), 0);
}

void LexiconMeasures::Sort(SortedForms& sorted, bool reversed) const {
  std::vector<std::string_view> keys(groups_.size());
  if (reversed) {
    std::size_t size = 0;
    for (std::uint32_t g = 0; g < groups_.size(); ++g) size += groups_.Key(g).size();
    sorted.reversed.reserve(size);
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
      const std::string_view key = groups_.Key(g);
      sorted.reversed.append(key.rbegin(), key.rend());
    }
    std::size_t at = 0;
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
      // The views are cut only once the whole text is appended, in the same group order, so no
      // later growth can move the bytes under them. The text must stay unchanged from here on.
      keys[g] = std::string_view(sorted.reversed).substr(at, groups_.Key(g).size());
      at += keys[g].size();
    }
  } else {
    for (std::uint32_t g = 0; g < groups_.size(); ++g) keys[g] = groups_.Key(g);
  }
  sorted.groups.resize(groups_.size());
  std::iota(sorted.groups.begin(), sorted.groups.end(), 0);
  std::sort(sorted.groups.begin(), sorted.groups.end(),
            [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  sorted.keys.reserve(groups_.size());
  for (const std::uint32_t g : sorted.groups) sorted.keys.push_back(keys[g]);
}

// Returns a half-open range of positions, empty when no key starts with part. For the keys ba, ka,
// kat, ki and the part ka it is 1 to 3. An empty part would match all keys.
std::pair<std::size_t, std::size_t> LexiconMeasures::Range(const SortedForms& sorted,
                                                           std::string_view part) const {
  const auto begin = std::lower_bound(sorted.keys.begin(), sorted.keys.end(), part);
  // The keys that start with part follow one another from the first.
  const auto end = std::partition_point(begin, sorted.keys.end(),
                                        [&](std::string_view k) { return k.starts_with(part); });
  return {static_cast<std::size_t>(begin - sorted.keys.begin()),
          static_cast<std::size_t>(end - sorted.keys.begin())};
}

// The id returned indexes a stamp set and the unit's frequency table, so its cases must agree with
// those of Units, which sizes the stamp sets.
std::uint32_t LexiconMeasures::UnitOf(std::uint32_t e) const {
  switch (unit_) {
    case CountUnit::WORD:
      return written_of_[e];
    case CountUnit::PRONUNCIATION:
      return group_of_[e];
    case CountUnit::ENTRY:
      break;
  }
  return e;
}

std::size_t LexiconMeasures::Units() const {
  switch (unit_) {
    case CountUnit::WORD:
      return written_.size();
    case CountUnit::PRONUNCIATION:
      return groups_.size();
    case CountUnit::ENTRY:
      break;
  }
  return lexicon_.size();
}

void LexiconMeasures::Restart() {
  // Raising the stamp makes all earlier marks stale without touching the arrays. When it wraps to
  // 0, old marks could equal new stamps, so the sets are cleared and counting resumes at 1.
  if (++stamp_ == 0) {
    for (auto& stamps : stamps_) std::fill(stamps.begin(), stamps.end(), 0);
    stamp_ = 1;
  }
}

// Only the first entry of a unit since the last Restart adds to the tally. The frequency added is
// the unit's, not the entry's, so it doesn't matter which entry comes first.
void LexiconMeasures::Count(std::uint32_t e, Tally& tally, int set) {
  const std::uint32_t unit = UnitOf(e);
  std::uint32_t& stamp = stamps_[set][unit];
  if (stamp == stamp_) return;
  stamp = stamp_;
  ++tally.count;
  if (frequencies_.empty()) return;
  switch (unit_) {
    case CountUnit::WORD:
      tally.frequencies.push_back(written_frequency_[unit]);
      break;
    case CountUnit::PRONUNCIATION:
      tally.frequencies.push_back(group_frequency_[unit]);
      break;
    case CountUnit::ENTRY:
      tally.frequencies.push_back(frequencies_[unit]);
      break;
  }
}

std::size_t LexiconMeasures::WithParts(SortedForms& sorted, const std::vector<std::string>& parts,
                                       std::span<const std::uint32_t> own) {
  if (parts.empty() || own.empty()) return 0;
  const std::uint32_t own_written = written_of_[own.front()];
  // The index is recognised by its address, so callers must pass the member itself and not a copy.
  const bool reversed = &sorted == &endings_;
  const auto has_part = [&](std::uint32_t e, std::string_view part) {
    const std::string_view form = lexicon_.Phonetic(e);
    if (!reversed) return form.starts_with(part);
    // Needed before std::equal, which would otherwise run past the start of a form shorter than
    // part. The part is already reversed, so it is compared with the form read backwards: kat ends
    // in the part ta.
    if (form.size() < part.size()) return false;
    return std::equal(part.begin(), part.end(), form.rbegin());
  };
  if (std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return p == parts[0]; })) {
    // One part: the range's units counted once for every word that shares it, the word's
    // own share taken off.
    auto [at, fresh] = sorted.counted.try_emplace(parts[0], 0);
    // The kept count includes the word's own units, which is what lets other words with the same
    // part reuse it.
    if (fresh) {
      Restart();
      Tally all;
      const auto [begin, end] = Range(sorted, parts[0]);
      for (std::size_t k = begin; k < end; ++k) {
        for (const std::uint32_t e : groups_.Values(sorted.groups[k])) Count(e, all);
      }
      at->second = all.count;
    }
    std::size_t mine = 0;
    // The count above may just have stamped these same units; without a new start they would add
    // nothing to mine.
    Restart();
    for (const std::uint32_t e : own) {
      // An entry can lack the part, since an empty reading, or one without a rhyme end, put
      // nothing in parts. It was not in the range and must not be taken off.
      if (!has_part(e, parts[0])) continue;
      if (unit_ == CountUnit::PRONUNCIATION) {
        // A pronunciation is the word's alone when every entry of it is the word's.
        const auto group = groups_.Values(group_of_[e]);
        if (!std::all_of(group.begin(), group.end(),
                         [&](std::uint32_t o) { return written_of_[o] == own_written; })) {
          continue;
        }
      }
      Tally tally;
      Count(e, tally);
      mine += tally.count;
    }
    // Cannot go below zero: an entry that has the part lies in the range, so its unit was counted
    // there. A range of 12 units with 1 of the word's own gives 11.
    return at->second - mine;
  }
  // Readings of different parts: their ranges together, each unit once.
  Restart();
  Tally tally;
  for (const std::string& part : parts) {
    const auto [begin, end] = Range(sorted, part);
    for (std::size_t k = begin; k < end; ++k) {
      for (const std::uint32_t e : groups_.Values(sorted.groups[k])) {
        // There is no Restart between parts, so overlapping ranges, such as those of ka and kat,
        // count a shared unit once.
        if (written_of_[e] != own_written) Count(e, tally);
      }
    }
  }
  return tally.count;
}

LexiconMeasures::NeighbourTallies LexiconMeasures::Neighbours(
    std::span<const std::uint32_t> own_groups, std::span<const std::string_view> readings) {
  Restart();
  NeighbourTallies tallies;
  // In the same order as KINDS; the index k also picks the stamp set, k + 1, with set 0 kept for
  // the total.
  Tally* kinds[] = {&tallies.substitutions, &tallies.additions, &tallies.deletions};
  constexpr Relation KINDS[] = {Relation::SUBSTITUTION, Relation::ADDITION, Relation::DELETION};
  for (std::size_t i = 0; i < own_groups.size(); ++i) {
    for (const std::uint32_t linked : links_.Of(own_groups[i])) {
      // The homophones of every reading are left out.
      if (std::find(own_groups.begin(), own_groups.end(), linked) != own_groups.end()) continue;
      const std::string_view form = groups_.Key(linked);
      // The kinds it is of: by its size for one reading, by every reading for several.
      bool of_kind[3];
      for (int k = 0; k < 3; ++k) {
        // A longer form is an addition (1), a shorter one a deletion (2), an equal one a
        // substitution (0). With several readings a form can be of more than one kind, so the
        // kinds may add up to more than the total.
        of_kind[k] = readings.size() == 1
                         ? (form.size() > readings[0].size() ? 1 : form.size() < readings[0].size() ? 2 : 0) == k
                         : std::any_of(readings.begin(), readings.end(), [&](std::string_view r) {
                             return Relates(KINDS[k], parameters_, r, form);
                           });
      }
      // No check for the word's own written form is needed: own holds all its entries, so their
      // groups are all in own_groups and were passed over above.
      for (const std::uint32_t e : groups_.Values(linked)) {
        Count(e, tallies.all);
        for (int k = 0; k < 3; ++k) {
          if (of_kind[k]) Count(e, *kinds[k], k + 1);
        }
      }
    }
  }
  return tallies;
}

// The result can go straight to Measure, which answers an empty span with default measures.
std::span<const std::uint32_t> LexiconMeasures::EntriesWritten(std::string_view written) const {
  const std::uint32_t id = written_.Find(written);
  if (id == StringRuns::NONE) return {};
  return written_.Values(id);
}

WordMeasures LexiconMeasures::Measure(std::span<const std::uint32_t> own) {
  WordMeasures m;
  if (own.empty()) return m;
  const std::uint32_t own_written = written_of_[own.front()];
  std::vector<std::uint32_t> own_groups;
  std::vector<std::string_view> readings;
  for (const std::uint32_t e : own) {
    // Entries that sound alike give one reading. Besides saving work, this keeps a word with one
    // pronunciation on the single-reading path in Neighbours.
    if (std::find(own_groups.begin(), own_groups.end(), group_of_[e]) != own_groups.end()) continue;
    own_groups.push_back(group_of_[e]);
    readings.push_back(lexicon_.Phonetic(e));
  }
  const std::string_view first = readings.front();
  m.syllables = Syllables(first);

  // In units of pronunciations, the homophones in one group share its unit, so each of the word's
  // groups adds at most 1 here.
  Restart();
  Tally homophones;
  for (const std::uint32_t g : own_groups) {
    for (const std::uint32_t e : groups_.Values(g)) {
      if (written_of_[e] != own_written) Count(e, homophones);
    }
  }
  m.homophones = homophones.count;

  const NeighbourTallies tallies = Neighbours(own_groups, readings);
  const Tally& neighbours = tallies.all;
  m.neighbours = neighbours.count;
  m.substitutions = tallies.substitutions.count;
  m.additions = tallies.additions.count;
  m.deletions = tallies.deletions.count;

  std::vector<std::string> parts;
  for (const std::string_view r : readings) {
    // An empty part would match the whole lexicon, so empty readings are left out.
    if (!r.empty()) parts.push_back(OnsetPart(r, parameters_.onset));
  }
  m.cohort = WithParts(onsets_, parts, own);
  parts.clear();
  for (const std::string_view r : readings) {
    if (auto end = RhymeEnd(r, parameters_.rhyme)) parts.push_back(std::move(*end));
  }
  m.rhymes = WithParts(endings_, parts, own);

  // The longest start the first reading shares with another pronunciation: with one of
  // the forms beside it in sorted order.
  const std::uint32_t rank = rank_[group_of_[own.front()]];
  // For kat between ka and kit, the shared starts are 2 and 1 long, so the uniqueness point is 3.
  // With nothing shared it is 1.
  std::size_t shared = 0;
  if (rank > 0) shared = std::max(shared, SharedOnset(first, onsets_.keys[rank - 1]));
  if (rank + 1 < onsets_.keys.size()) {
    shared = std::max(shared, SharedOnset(first, onsets_.keys[rank + 1]));
  }
  m.uniqueness_point = shared + 1;

  if (!frequencies_.empty()) {
    double f = 0;
    for (const std::uint32_t e : own) f = std::max(f, frequencies_[e]);
    m.frequency = f;
    double sum = 0;
    for (const double n : neighbours.frequencies) {
      sum += LogFrequency(n);
      // Strictly greater, so a neighbour of equal frequency doesn't count.
      if (n > f) ++m.more_frequent_neighbours;
    }
    if (!neighbours.frequencies.empty()) {
      m.neighbour_log_frequency = sum / static_cast<double>(neighbours.frequencies.size());
    }
    const double total = LogFrequency(f) + sum;
    // With f = 9 and neighbours of 99 and 9, the logs are 1, 2 and 1, giving 1 / 4 = 0.25. When
    // the word and its neighbours all have frequency 0, or it has none, the total is 0 and 1.0
    // stands in for 0 / 0.
    m.fwcp = total > 0 ? LogFrequency(f) / total : 1.0;
  }
  return m;
}

}  // namespace lexicon
