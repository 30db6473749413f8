// An index of the lexicon built once, for answering many words: the entries filed under
// their written form and under their phonetic form (one group per distinct form), the
// groups filed under keys that one edit away forms share, and for rhyme the entries filed
// under their rhyme part. A word's answer then costs a few lookups instead of a look at
// every entry; it is the same answer ScanMatches gives.
//
// Keys: a form p of n phonemes is filed under n replacement keys (p without phoneme i,
// with i) and n deletion keys (p without phoneme i). A form one replacement away from q
// shares a replacement key with it; a form with one phoneme more has q as a deletion key;
// a form with one phoneme less is q without one of its phonemes, looked up directly. Keys
// are hashes, and every form found through one is checked against the rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/sound_rules.h"
#include "dialogue/word_matches.h"

namespace dialogue {

class Lexicon;

// Distinct strings, each with the values filed under it in the order they were filed.
class StringRuns {
 public:
  // Files value under key for each pair; the keys' text must outlive this.
  void Build(const std::vector<std::pair<std::string_view, std::uint32_t>>& filed);
  // The number of the distinct string key, or NONE.
  std::uint32_t Find(std::string_view key) const;
  std::span<const std::uint32_t> Values(std::uint32_t id) const {
    return {values_.data() + starts_[id], values_.data() + starts_[id + 1]};
  }
  std::string_view Key(std::uint32_t id) const { return keys_[id]; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(keys_.size()); }

  static constexpr std::uint32_t NONE = UINT32_MAX;

 private:
  std::vector<std::string_view> keys_;
  std::vector<std::uint32_t> slots_;  // open addressing: key numbers, NONE when free
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> values_;
};

class LexiconIndex {
 public:
  // Builds what rule needs; lexicon must outlive the index.
  LexiconIndex(const Lexicon& lexicon, Rule rule);

  // The answer for word (CP437), the same as ScanMatches with this index's rule.
  void Find(std::string_view word, Matches& out);

 private:
  struct Key {
    std::uint64_t hash;
    std::uint32_t group;
  };
  // Adds the groups of the forms one edit from reading that the rule accepts.
  void CollectEdits(std::string_view reading);
  void Collect(std::uint32_t group);
  // Calls found(group) for each group filed under hash.
  template <typename Found>
  void ForEachKeyed(std::uint64_t hash, Found found) const;

  const Lexicon& lexicon_;
  Rule rule_;
  StringRuns written_;
  StringRuns groups_;                      // phonetic forms
  StringRuns rhymes_;                      // rhyme parts (rule rhyme only)
  std::vector<std::uint32_t> key_starts_;  // by the hash's top bits
  std::vector<Key> keys_;
  int key_shift_ = 64;
  // The groups collected for the current word, and a stamp per group against doubles.
  std::vector<std::uint32_t> collected_;
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
  std::string scratch_;
};

}  // namespace dialogue
