#include "dialogue/phonetic_comparison.h"

#include <algorithm>

namespace dialogue {

void PhonemeSlots::Reset() {
  target_.fill(kEmpty);
  entry_.fill(kEmpty);
  target_form_.clear();
  n_ = 0;
}

void PhonemeSlots::PrepareTarget(std::string_view phonetic) {
  n_ = static_cast<int>(phonetic.size());
  target_form_.assign(phonetic);
  const int filled = std::min(n_, kSlotCount - 1);
  for (int i = 1; i <= filled; ++i) target_[i] = static_cast<unsigned char>(phonetic[i - 1]);
}

bool PhonemeSlots::CompareEntry(std::string_view phonetic) {
  const int p = static_cast<int>(phonetic.size());
  // Forms too long for the slots are decided by the same rule without the arrays.
  if (p + 2 > kSlotCount - 1 || n_ > kSlotCount - 1) return WithinOnePhoneme(target_form_, phonetic);
  for (int k = 1; k <= p + 2; ++k)
    entry_[k] = k <= p ? static_cast<unsigned char>(phonetic[k - 1]) : kEmpty;
  const int m = std::max(n_, p);
  int differences = 0;
  for (int k = 1; k <= m && differences < MATCH_LIMIT; ++k)
    if (entry_[k] != target_[k]) ++differences;
  return differences < MATCH_LIMIT;
}

bool WithinOnePhoneme(std::string_view target, std::string_view entry) {
  const size_t common = std::min(target.size(), entry.size());
  size_t differences = std::max(target.size(), entry.size()) - common;
  for (size_t k = 0; k < common && differences < MATCH_LIMIT; ++k)
    if (target[k] != entry[k]) ++differences;
  return differences < MATCH_LIMIT;
}

}  // namespace dialogue
