#include "dialogue/sound_rules.h"

#include <array>
#include <utility>

namespace dialogue {

std::optional<Rule> RuleNamed(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Rule>, 5> NAMES{{
      {"sound", Rule::SOUND},
      {"neighbour", Rule::NEIGHBOUR},
      {"neighbor", Rule::NEIGHBOUR},
      {"homophone", Rule::HOMOPHONE},
      {"rhyme", Rule::RHYME},
  }};
  for (const auto& [known, rule] : NAMES) {
    if (known == name) return rule;
  }
  return std::nullopt;
}

bool IsVowel(char phoneme) {
  // A table rather than a search of the list: rhyme looks at every phoneme of every entry.
  static constexpr std::array<bool, 256> VOWELS = [] {
    std::array<bool, 256> vowels{};
    for (const char v : std::string_view("aeEioOuy29#5@31")) vowels[static_cast<unsigned char>(v)] = true;
    return vowels;
  }();
  return VOWELS[static_cast<unsigned char>(phoneme)];
}

std::optional<std::string_view> RhymePart(std::string_view phonetic) {
  for (std::size_t i = phonetic.size(); i-- > 0;) {
    if (IsVowel(phonetic[i])) return phonetic.substr(i);
  }
  return std::nullopt;
}

bool OneEditApart(std::string_view reading, std::string_view entry) {
  std::string_view shorter = reading, longer = entry;
  if (shorter.size() > longer.size()) std::swap(shorter, longer);
  const std::size_t n = shorter.size();
  if (longer.size() - n > 1) return false;
  std::size_t i = 0;
  while (i < n && shorter[i] == longer[i]) ++i;
  if (longer.size() == n) {
    // One replacement: the first difference, and none after it.
    return i < n && shorter.substr(i + 1) == longer.substr(i + 1);
  }
  // One insertion: longer with its first differing phoneme taken out is shorter.
  return shorter.substr(i) == longer.substr(i + 1);
}

}  // namespace dialogue
