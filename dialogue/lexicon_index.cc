// Building the index and answering from it; see lexicon_index.h.
#include "dialogue/lexicon_index.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "dialogue/lexicon.h"
#include "dialogue/phonetic_comparison.h"

namespace dialogue {
namespace {

constexpr std::uint64_t REPLACEMENT_SEED = 0x6a09e667f3bcc909;
constexpr std::uint64_t DELETION_SEED = 0xbb67ae8584caa73b;
constexpr std::uint64_t POSITION_STEP = 0x9e3779b97f4a7c15;

// The final mix of splitmix64: every bit of the key moves the top bits the table uses.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9;
  x ^= x >> 27;
  x *= 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

// A hash of the phonemes of form but the one at skip (none when skip is past the end).
std::uint64_t HashWithout(std::string_view form, std::size_t skip, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (std::size_t k = 0; k < form.size(); ++k) {
    if (k != skip) h = (h ^ static_cast<unsigned char>(form[k])) * 0x100000001b3;
  }
  return Mix(h);
}

std::uint64_t ReplacementKey(std::string_view form, std::size_t i) {
  return HashWithout(form, i, REPLACEMENT_SEED + (i + 1) * POSITION_STEP);
}

// The key of form without phoneme i; with i past the end, the key form itself matches.
std::uint64_t DeletionKey(std::string_view form, std::size_t i) {
  return HashWithout(form, i, DELETION_SEED);
}

// The smallest power of two of at least n, and at least 2.
std::size_t TableSize(std::size_t n) { return std::bit_ceil(std::max<std::size_t>(n, 2)); }

// Equal but at position i, where they differ.
bool DifferOnlyAt(std::string_view a, std::string_view b, std::size_t i) {
  return a.size() == b.size() && a[i] != b[i] && a.substr(0, i) == b.substr(0, i) &&
         a.substr(i + 1) == b.substr(i + 1);
}

}  // namespace

void StringRuns::Build(const std::vector<std::pair<std::string_view, std::uint32_t>>& filed) {
  const std::size_t capacity = TableSize(2 * filed.size());
  const std::size_t mask = capacity - 1;
  keys_.clear();
  slots_.assign(capacity, NONE);
  std::vector<std::uint32_t> ids(filed.size());
  std::vector<std::uint32_t> counts;
  for (std::size_t j = 0; j < filed.size(); ++j) {
    const std::string_view key = filed[j].first;
    std::size_t slot = std::hash<std::string_view>{}(key)&mask;
    while (slots_[slot] != NONE && keys_[slots_[slot]] != key) slot = (slot + 1) & mask;
    if (slots_[slot] == NONE) {
      slots_[slot] = static_cast<std::uint32_t>(keys_.size());
      keys_.push_back(key);
      counts.push_back(0);
    }
    ids[j] = slots_[slot];
    ++counts[ids[j]];
  }
  starts_.assign(keys_.size() + 1, 0);
  for (std::size_t id = 0; id < keys_.size(); ++id) starts_[id + 1] = starts_[id] + counts[id];
  values_.resize(filed.size());
  std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (std::size_t j = 0; j < filed.size(); ++j) values_[next[ids[j]]++] = filed[j].second;
}

std::uint32_t StringRuns::Find(std::string_view key) const {
  if (slots_.empty()) return NONE;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(key)&mask;
  while (slots_[slot] != NONE) {
    if (keys_[slots_[slot]] == key) return slots_[slot];
    slot = (slot + 1) & mask;
  }
  return NONE;
}

LexiconIndex::LexiconIndex(const Lexicon& lexicon, Rule rule) : lexicon_(lexicon), rule_(rule) {
  const std::size_t n = lexicon.size();
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(n);
  for (std::size_t i = 0; i < n; ++i) filed[i] = {lexicon.Written(i), i};
  written_.Build(filed);
  for (std::size_t i = 0; i < n; ++i) filed[i] = {lexicon.Phonetic(i), i};
  groups_.Build(filed);
  stamps_.assign(groups_.size(), 0);

  if (rule == Rule::RHYME) {
    filed.clear();
    for (std::size_t i = 0; i < n; ++i) {
      if (const auto part = RhymePart(lexicon.Phonetic(i))) filed.emplace_back(*part, i);
    }
    rhymes_.Build(filed);
  }
  if (rule != Rule::SOUND && rule != Rule::NEIGHBOUR) return;

  // Every replacement key; deletion keys for every phoneme (neighbour) or the last one only
  // (sound: a form one phoneme longer only at the end). Deleting either of two equal
  // phonemes side by side gives the same form, so the second gives no key.
  std::vector<Key> keys;
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    const std::string_view form = groups_.Key(g);
    for (std::size_t i = 0; i < form.size(); ++i) {
      keys.push_back({ReplacementKey(form, i), g});
      const bool deletion =
          rule == Rule::NEIGHBOUR ? i == 0 || form[i] != form[i - 1] : i + 1 == form.size();
      if (deletion) keys.push_back({DeletionKey(form, i), g});
    }
  }
  const std::size_t buckets = TableSize(keys.size());
  key_shift_ = 64 - std::countr_zero(buckets);
  key_starts_.assign(buckets + 1, 0);
  for (const Key& key : keys) ++key_starts_[(key.hash >> key_shift_) + 1];
  for (std::size_t b = 0; b < buckets; ++b) key_starts_[b + 1] += key_starts_[b];
  keys_.resize(keys.size());
  std::vector<std::uint32_t> next(key_starts_.begin(), key_starts_.end() - 1);
  for (const Key& key : keys) keys_[next[key.hash >> key_shift_]++] = key;
}

template <typename Found>
void LexiconIndex::ForEachKeyed(std::uint64_t hash, Found found) const {
  const std::size_t bucket = hash >> key_shift_;
  for (std::uint32_t k = key_starts_[bucket]; k < key_starts_[bucket + 1]; ++k) {
    if (keys_[k].hash == hash) found(keys_[k].group);
  }
}

void LexiconIndex::Collect(std::uint32_t group) {
  if (group == StringRuns::NONE || stamps_[group] == stamp_) return;
  stamps_[group] = stamp_;
  collected_.push_back(group);
}

void LexiconIndex::CollectEdits(std::string_view reading) {
  const std::size_t m = reading.size();
  for (std::size_t i = 0; i < m; ++i) {
    ForEachKeyed(ReplacementKey(reading, i), [&](std::uint32_t g) {
      if (DifferOnlyAt(groups_.Key(g), reading, i)) Collect(g);
    });
  }
  if (rule_ == Rule::SOUND) {
    if (m > 0) Collect(groups_.Find(reading.substr(0, m - 1)));
  } else {
    for (std::size_t i = 0; i < m; ++i) {
      if (i > 0 && reading[i] == reading[i - 1]) continue;
      scratch_.assign(reading.substr(0, i));
      scratch_.append(reading.substr(i + 1));
      Collect(groups_.Find(scratch_));
    }
  }
  ForEachKeyed(DeletionKey(reading, m), [&](std::uint32_t g) {
    const std::string_view form = groups_.Key(g);
    if (form.size() != m + 1) return;
    if (rule_ == Rule::SOUND ? form.starts_with(reading) : OneEditApart(reading, form)) {
      Collect(g);
    }
  });
}

void LexiconIndex::Find(std::string_view word, Matches& out) {
  out = Matches{};
  const std::uint32_t id = written_.Find(word);
  if (id == StringRuns::NONE) return;
  out.found = true;
  const std::span<const std::uint32_t> own = written_.Values(id);
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  collected_.clear();

  switch (rule_) {
    case Rule::SOUND: {
      const std::string_view target = lexicon_.Phonetic(own.front());
      out.leading = lexicon_.leading_items() > 0 && WithinOnePhoneme(target, {});
      Collect(groups_.Find(target));
      CollectEdits(target);
      break;
    }
    case Rule::NEIGHBOUR:
      // The readings' own groups are stamped first, so that no homophone is collected.
      for (const std::uint32_t e : own) stamps_[groups_.Find(lexicon_.Phonetic(e))] = stamp_;
      for (const std::uint32_t e : own) CollectEdits(lexicon_.Phonetic(e));
      break;
    case Rule::HOMOPHONE:
      for (const std::uint32_t e : own) Collect(groups_.Find(lexicon_.Phonetic(e)));
      break;
    case Rule::RHYME: {
      std::vector<std::uint32_t> parts;
      for (const std::uint32_t e : own) {
        const auto part = RhymePart(lexicon_.Phonetic(e));
        const std::uint32_t p = part ? rhymes_.Find(*part) : StringRuns::NONE;
        if (p == StringRuns::NONE || std::find(parts.begin(), parts.end(), p) != parts.end()) {
          continue;
        }
        parts.push_back(p);
        for (const std::uint32_t entry : rhymes_.Values(p)) {
          if (lexicon_.Written(entry) != word) out.entries.push_back(entry);
        }
      }
      std::sort(out.entries.begin(), out.entries.end());
      return;
    }
  }

  for (const std::uint32_t g : collected_) {
    for (const std::uint32_t entry : groups_.Values(g)) {
      if (rule_ != Rule::HOMOPHONE || lexicon_.Written(entry) != word) {
        out.entries.push_back(entry);
      }
    }
  }
  std::sort(out.entries.begin(), out.entries.end());
}

}  // namespace dialogue
