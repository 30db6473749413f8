// Whether an entry's phonetic form lies within one phoneme of the target's, position by
// position: the forms are laid side by side in slot arrays and the differing positions
// counted; fewer than MATCH_LIMIT is a match.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dialogue {

inline constexpr int MATCH_LIMIT = 2;
inline constexpr int kSlotCount = 51;  // positions 0..50; position 0 is never used

class PhonemeSlots {
 public:
  // Empties both slot arrays, as at the start of every search.
  void Reset();
  // Fills the target slots from the target's phonetic form.
  void PrepareTarget(std::string_view phonetic);
  // Fills the entry slots from the entry's phonetic form and decides the match.
  bool CompareEntry(std::string_view phonetic);

 private:
  // A slot holds one character or nothing; kEmpty stands for the empty text.
  static constexpr int kEmpty = -1;
  std::array<int, kSlotCount> target_{};
  std::array<int, kSlotCount> entry_{};
  std::string target_form_;  // whole form, for positions past the slots
  int n_ = 0;
};

// The decision the slots come to, for any lengths: differing positions among the first
// min(n, p), plus |n - p|, below MATCH_LIMIT.
bool WithinOnePhoneme(std::string_view target, std::string_view entry);

}  // namespace dialogue
