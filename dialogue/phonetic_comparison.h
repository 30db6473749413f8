// Whether an entry's phonetic form lies within one phoneme of the target's, position by
// position: the forms are laid side by side and the differing positions counted, a missing
// phoneme at the end of the shorter form counting as a difference; fewer than MATCH_LIMIT
// is a match.
#pragma once

#include <string>
#include <string_view>

namespace dialogue {

inline constexpr int MATCH_LIMIT = 2;

// The decision for any lengths: differing positions among the first min(n, p), plus
// |n - p|, below MATCH_LIMIT.
bool WithinOnePhoneme(std::string_view target, std::string_view entry);

// The comparison of a search: the target is prepared once, then every entry is compared
// with it by WithinOnePhoneme. Until a target is prepared it is the empty form.
class PhoneticComparison {
 public:
  void PrepareTarget(std::string_view phonetic) { target_.assign(phonetic); }
  bool CompareEntry(std::string_view phonetic) const { return WithinOnePhoneme(target_, phonetic); }

 private:
  std::string target_;
};

}  // namespace dialogue
