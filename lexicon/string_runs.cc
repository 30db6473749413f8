/*
 * Groups filed values by string with a counting sort: one pass numbers the distinct keys and
 * counts their values, the counts become offsets, and a second pass puts each value into its key's
 * run. Find repeats the probe sequence of Build, so the two must take slot and tag from the hash
 * in the same way. Build replaces whatever an earlier call left.
 */
#include "lexicon/string_runs.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace lexicon {
namespace {

// The smallest power of two of at least n, and at least 2.
std::size_t TableSize(std::size_t n) { return std::bit_ceil(std::max<std::size_t>(n, 2)); }

}  // namespace

void StringRuns::Build(const std::vector<std::pair<std::string_view, std::uint32_t>>& filed) {
  // At most two thirds full, so that a lookup probes few slots.
  const std::size_t mask = TableSize(filed.size() + filed.size() / 2) - 1;
  keys_.clear();
  slots_.assign(mask + 1, Slot{});
  std::vector<std::uint32_t> ids(filed.size());
  std::vector<std::uint32_t> counts;
  for (std::size_t j = 0; j < filed.size(); ++j) {
    const std::string_view key = filed[j].first;
    const std::size_t hash = std::hash<std::string_view>{}(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t slot = hash & mask;
    // Stops at a free slot or at the key itself. Two keys can share a tag, so the text decides.
    while (slots_[slot].id != NONE && (slots_[slot].tag != tag || keys_[slots_[slot].id] != key)) {
      slot = (slot + 1) & mask;
    }
    if (slots_[slot].id == NONE) {
      slots_[slot] = {static_cast<std::uint32_t>(keys_.size()), tag};
      keys_.push_back(key);
      counts.push_back(0);
    }
    ids[j] = slots_[slot].id;
    ++counts[ids[j]];
  }
  // Counts of 2, 1 and 3 give starts 0, 2, 3, 6: one more than the keys, so that the last run has
  // an end too.
  starts_.assign(keys_.size() + 1, 0);
  for (std::size_t id = 0; id < keys_.size(); ++id) starts_[id + 1] = starts_[id] + counts[id];
  values_.resize(filed.size());
  std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (std::size_t j = 0; j < filed.size(); ++j) values_[next[ids[j]]++] = filed[j].second;
}

std::uint32_t StringRuns::Find(std::string_view key) const {
  // Before a Build there are no slots, and size() - 1 would wrap round.
  if (slots_.empty()) return NONE;
  const std::size_t mask = slots_.size() - 1;
  const std::size_t hash = std::hash<std::string_view>{}(key);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t slot = hash & mask; slots_[slot].id != NONE; slot = (slot + 1) & mask) {
    if (slots_[slot].tag == tag && keys_[slots_[slot].id] == key) return slots_[slot].id;
  }
  return NONE;
}

}  // namespace lexicon
