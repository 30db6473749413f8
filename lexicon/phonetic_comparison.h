// The full-screen search's comparison: sound's WithinOnePhoneme with the target prepared
// once, and a form of the passes' padded views decided in one look.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "lexicon/padded_views.h"
#include "lexicon/phonetic_rules.h"

namespace lexicon {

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

}  // namespace lexicon
