#include "lexicon/lexicon_measures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "lexicon/lexicon.h"

namespace lexicon {
namespace {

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
  const std::size_t size = std::max(part->size(), rhyme);
  if (size > reading.size()) return std::nullopt;
  return Reversed(reading.substr(reading.size() - size));
}

}  // namespace

LexiconMeasures::LexiconMeasures(const Lexicon& lexicon, std::vector<double> frequencies,
                                 CountUnit unit, RelationParameters parameters)
    : lexicon_(lexicon), frequencies_(std::move(frequencies)), unit_(unit),
      parameters_(parameters) {
  const std::size_t n = lexicon.size();
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(n);
  for (std::uint32_t e = 0; e < n; ++e) filed[e] = {lexicon.Phonetic(e), e};
  groups_.Build(filed);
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
    written_frequency_.assign(written_.size(), 0);
    for (std::uint32_t e = 0; e < n; ++e) {
      double& f = written_frequency_[written_of_[e]];
      f = std::max(f, frequencies_[e]);
    }
    group_frequency_.assign(groups_.size(), 0);
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
      std::vector<std::uint32_t> seen;
      for (const std::uint32_t e : groups_.Values(g)) {
        if (std::find(seen.begin(), seen.end(), written_of_[e]) != seen.end()) continue;
        seen.push_back(written_of_[e]);
        group_frequency_[g] += written_frequency_[written_of_[e]];
      }
    }
  }
  links_ = LinkNeighbours(groups_.Keys(), Rule::NEIGHBOUR);
  onsets_ = Sort(false);
  endings_ = Sort(true);
  rank_.resize(groups_.size());
  for (std::uint32_t r = 0; r < onsets_.groups.size(); ++r) rank_[onsets_.groups[r]] = r;
  written_stamp_.assign(written_.size(), 0);
  group_stamp_.assign(groups_.size(), 0);
  entry_stamp_.assign(n, 0);
}

LexiconMeasures::SortedForms LexiconMeasures::Sort(bool reversed) const {
  SortedForms sorted;
  std::vector<std::uint32_t> order(groups_.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::string> keys(groups_.size());
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    keys[g] = reversed ? Reversed(groups_.Key(g)) : std::string(groups_.Key(g));
  }
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  for (const std::uint32_t g : order) {
    sorted.keys.push_back(std::move(keys[g]));
    sorted.groups.push_back(g);
  }
  return sorted;
}

std::pair<std::size_t, std::size_t> LexiconMeasures::Range(const SortedForms& sorted,
                                                           std::string_view part) const {
  const auto begin = std::lower_bound(sorted.keys.begin(), sorted.keys.end(), part,
                                      [](const std::string& k, std::string_view p) { return k < p; });
  auto end = begin;
  // The keys that start with part follow one another from the first.
  const auto past = std::partition_point(begin, sorted.keys.end(), [&](const std::string& k) {
    return std::string_view(k).starts_with(part);
  });
  end = past;
  return {static_cast<std::size_t>(begin - sorted.keys.begin()),
          static_cast<std::size_t>(end - sorted.keys.begin())};
}

void LexiconMeasures::Restart() {
  if (++stamp_ == 0) {
    std::fill(written_stamp_.begin(), written_stamp_.end(), 0);
    std::fill(group_stamp_.begin(), group_stamp_.end(), 0);
    std::fill(entry_stamp_.begin(), entry_stamp_.end(), 0);
    stamp_ = 1;
  }
}

void LexiconMeasures::Count(std::uint32_t e, Tally& tally) {
  const bool has = !frequencies_.empty();
  if (written_stamp_[written_of_[e]] != stamp_) {
    written_stamp_[written_of_[e]] = stamp_;
    ++tally.words;
    if (has && unit_ == CountUnit::WORD) tally.frequencies.push_back(written_frequency_[written_of_[e]]);
  }
  if (group_stamp_[group_of_[e]] != stamp_) {
    group_stamp_[group_of_[e]] = stamp_;
    ++tally.pronunciations;
    if (has && unit_ == CountUnit::PRONUNCIATION) {
      tally.frequencies.push_back(group_frequency_[group_of_[e]]);
    }
  }
  if (entry_stamp_[e] != stamp_) {
    entry_stamp_[e] = stamp_;
    ++tally.entries;
    if (has && unit_ == CountUnit::ENTRY) tally.frequencies.push_back(frequencies_[e]);
  }
}

std::size_t LexiconMeasures::InUnit(const Tally& tally) const {
  switch (unit_) {
    case CountUnit::WORD:
      return tally.words;
    case CountUnit::PRONUNCIATION:
      return tally.pronunciations;
    case CountUnit::ENTRY:
      break;
  }
  return tally.entries;
}

std::size_t LexiconMeasures::WithParts(SortedForms& sorted, const std::vector<std::string>& parts,
                                       std::span<const std::uint32_t> own) {
  if (parts.empty() || own.empty()) return 0;
  const std::uint32_t own_written = written_of_[own.front()];
  const bool reversed = &sorted == &endings_;
  const auto has_part = [&](std::uint32_t e, const std::string& part) {
    const std::string_view form = lexicon_.Phonetic(e);
    return reversed ? Reversed(form).starts_with(part) : form.starts_with(part);
  };
  if (std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return p == parts[0]; })) {
    // One part: the range's units counted once for every word that shares it, the word's
    // own share taken off.
    auto [at, fresh] = sorted.counted.try_emplace(parts[0]);
    if (fresh) {
      Restart();
      const auto [begin, end] = Range(sorted, parts[0]);
      for (std::size_t k = begin; k < end; ++k) {
        for (const std::uint32_t e : groups_.Values(sorted.groups[k])) Count(e, at->second);
      }
      at->second.frequencies.clear();
    }
    Tally mine;
    Restart();
    for (const std::uint32_t e : own) {
      if (!has_part(e, parts[0])) continue;
      ++mine.entries;
      mine.words = 1;
      // A pronunciation is the word's alone when every entry of it is the word's.
      const auto group = groups_.Values(group_of_[e]);
      const bool alone = std::all_of(group.begin(), group.end(),
                                     [&](std::uint32_t o) { return written_of_[o] == own_written; });
      if (alone && group_stamp_[group_of_[e]] != stamp_) {
        group_stamp_[group_of_[e]] = stamp_;
        ++mine.pronunciations;
      }
    }
    const Tally& all = at->second;
    Tally left;
    left.words = all.words - mine.words;
    left.pronunciations = all.pronunciations - mine.pronunciations;
    left.entries = all.entries - mine.entries;
    return InUnit(left);
  }
  // Readings of different parts: their ranges together, each unit once.
  Restart();
  Tally tally;
  for (const std::string& part : parts) {
    const auto [begin, end] = Range(sorted, part);
    for (std::size_t k = begin; k < end; ++k) {
      for (const std::uint32_t e : groups_.Values(sorted.groups[k])) {
        if (written_of_[e] != own_written) Count(e, tally);
      }
    }
  }
  return InUnit(tally);
}

LexiconMeasures::Tally LexiconMeasures::Neighbours(std::span<const std::uint32_t> own_groups,
                                                   Relation kind,
                                                   std::span<const std::string_view> readings) {
  Restart();
  Tally tally;
  for (const std::uint32_t g : own_groups) {
    for (const std::uint32_t linked : links_.Of(g)) {
      // The homophones of every reading are left out.
      if (std::find(own_groups.begin(), own_groups.end(), linked) != own_groups.end()) continue;
      const std::string_view form = groups_.Key(linked);
      if (kind != Relation::NEIGHBOUR) {
        const bool of_kind = std::any_of(readings.begin(), readings.end(), [&](std::string_view r) {
          return Relates(kind, parameters_, r, form);
        });
        if (!of_kind) continue;
      }
      for (const std::uint32_t e : groups_.Values(linked)) Count(e, tally);
    }
  }
  return tally;
}

WordMeasures LexiconMeasures::Measure(std::span<const std::uint32_t> own) {
  WordMeasures m;
  if (own.empty()) return m;
  const std::uint32_t own_written = written_of_[own.front()];
  std::vector<std::uint32_t> own_groups;
  std::vector<std::string_view> readings;
  for (const std::uint32_t e : own) {
    if (std::find(own_groups.begin(), own_groups.end(), group_of_[e]) != own_groups.end()) continue;
    own_groups.push_back(group_of_[e]);
    readings.push_back(lexicon_.Phonetic(e));
  }
  const std::string_view first = readings.front();
  m.syllables = Syllables(first);

  Restart();
  Tally homophones;
  for (const std::uint32_t g : own_groups) {
    for (const std::uint32_t e : groups_.Values(g)) {
      if (written_of_[e] != own_written) Count(e, homophones);
    }
  }
  m.homophones = InUnit(homophones);

  const Tally neighbours = Neighbours(own_groups, Relation::NEIGHBOUR, readings);
  m.neighbours = InUnit(neighbours);
  m.substitutions = InUnit(Neighbours(own_groups, Relation::SUBSTITUTION, readings));
  m.additions = InUnit(Neighbours(own_groups, Relation::ADDITION, readings));
  m.deletions = InUnit(Neighbours(own_groups, Relation::DELETION, readings));

  std::vector<std::string> parts;
  for (const std::string_view r : readings) {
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
      if (n > f) ++m.more_frequent_neighbours;
    }
    if (!neighbours.frequencies.empty()) {
      m.neighbour_log_frequency = sum / static_cast<double>(neighbours.frequencies.size());
    }
    const double total = LogFrequency(f) + sum;
    m.fwcp = total > 0 ? LogFrequency(f) / total : 1.0;
  }
  return m;
}

}  // namespace lexicon
