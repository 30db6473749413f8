// The definitions the tests check the lexicon's rules and measures against, written the
// plain way: an edit distance by dynamic programming, the rhyme part by a search for the
// last vowel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace test_definitions {

inline constexpr const char* VOWELS = "aeEioOuy29#5@31";

// Phonemes replaced, inserted or deleted between a and b.
inline std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The last vowel and what follows it; empty without a vowel.
inline std::string LastVowelOn(const std::string& form) {
  const std::size_t at = form.find_last_of(VOWELS);
  return at == std::string::npos ? std::string() : form.substr(at);
}

// The phonemes a and b share at their end.
inline std::size_t CommonEnd(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

}  // namespace test_definitions
