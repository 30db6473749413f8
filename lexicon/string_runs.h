// Distinct strings, each with the numbers filed under it in the order they were filed: a
// hash table of the strings, and one run of numbers per string side by side.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace lexicon {

class StringRuns {
 public:
  static constexpr std::uint32_t NONE = UINT32_MAX;

  // Files value under key for each pair, in order; the keys' text must outlive this.
  void Build(const std::vector<std::pair<std::string_view, std::uint32_t>>& filed);
  // The number of the distinct string key (numbered in order of first filing), or NONE.
  std::uint32_t Find(std::string_view key) const;
  std::span<const std::uint32_t> Values(std::uint32_t id) const {
    return {values_.data() + starts_[id], values_.data() + starts_[id + 1]};
  }
  std::string_view Key(std::uint32_t id) const { return keys_[id]; }
  std::span<const std::string_view> Keys() const { return keys_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(keys_.size()); }

 private:
  struct Slot {
    std::uint32_t id = NONE;  // NONE when free
    std::uint32_t tag = 0;    // bits of the key's hash, checked before the key itself
  };
  std::vector<std::string_view> keys_;
  std::vector<Slot> slots_;  // open addressing
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> values_;
};

}  // namespace lexicon
