// Whether an entry's phonetic form lies within one phoneme of the target's, position by
// position: the forms are laid side by side and the differing positions counted, a missing
// phoneme at the end of the shorter form counting as a difference; fewer than MATCH_LIMIT
// is a match.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "dialogue/padded_views.h"

namespace dialogue {

inline constexpr int MATCH_LIMIT = 2;

// The decision for any lengths: differing positions among the first min(n, p), plus
// |n - p|, below MATCH_LIMIT.
bool WithinOnePhoneme(std::string_view target, std::string_view entry);

// The comparison of a search: the target is prepared once, then every entry is compared
// with it by WithinOnePhoneme. Until a target is prepared it is the empty form.
class PhoneticComparison {
 public:
  void PrepareTarget(std::string_view phonetic) {
    target_.assign(phonetic);
    head_.fill(0);
    std::memcpy(head_.data(), phonetic.data(), std::min(phonetic.size(), LOOK_BYTES));
  }

  bool CompareEntry(std::string_view phonetic) const {
    // Two lengths more than one apart already differ in two positions.
    const std::size_t n = target_.size();
    if (phonetic.size() + 1 < n || phonetic.size() > n + 1) return false;
    return WithinOnePhoneme(target_, phonetic);
  }

  // The same for a form followed by at least LOOK_BYTES readable bytes, as the forms of
  // the item reader's views are. Forms of up to LOOK_BYTES phonemes, nearly all, are
  // decided in one look: the positions that differ, those past the shorter form among
  // them, are one bit each, and a match has at most one.
  bool CompareEntryPadded(std::string_view phonetic) const {
    const std::size_t n = target_.size();
    const std::size_t p = phonetic.size();
    if (std::max(n, p) > LOOK_BYTES) return CompareEntry(phonetic);
    static_assert(MATCH_LIMIT == 2);
    const unsigned same = SameBytes(head_.data(), phonetic.data()) & FirstBits(std::min(n, p));
    const unsigned differ = FirstBits(std::max(n, p)) & ~same;
    return (differ & (differ - 1)) == 0;
  }

 private:
  std::string target_;
  std::array<char, LOOK_BYTES> head_{};  // the target's first LOOK_BYTES, zeros after
};

}  // namespace dialogue
