/*
 * Decides whether two phonetic forms match under a rule, and which entries are then left out.
 * Accepts hands each rule to its own comparison, while OneApartOf, LeftOutBy and AsTheListing
 * state how the rules differ, for callers to act on. An Exclusion applies the choice of LeftOutBy
 * to one entry at a time.
 */
#include "lexicon/phonetic_rules.h"

#include <algorithm>
#include <utility>

namespace lexicon {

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
    for (const char v : std::string_view("aeEioOuy29#5@31")) {
      vowels[static_cast<unsigned char>(v)] = true;
    }
    return vowels;
  }();
  // The cast keeps the index within 0 to 255 where char is signed.
  return VOWELS[static_cast<unsigned char>(phoneme)];
}

std::optional<std::string_view> RhymePart(std::string_view phonetic) {
  // Read from the end, so the first vowel met is the last of the form: maRS gives aRS, and tabl#
  // only #.
  for (std::size_t i = phonetic.size(); i-- > 0;) {
    if (IsVowel(phonetic[i])) return phonetic.substr(i);
  }
  return std::nullopt;
}

bool WithinOnePhoneme(std::string_view target, std::string_view entry) {
  const std::size_t common = std::min(target.size(), entry.size());
  // The difference in length counts first: pa against pat starts at 1 and still matches, but at
  // against pat reaches 2 at its first phoneme and fails.
  std::size_t differences = std::max(target.size(), entry.size()) - common;
  for (std::size_t k = 0; k < common && differences < MATCH_LIMIT; ++k) {
    if (target[k] != entry[k]) ++differences;
  }
  return differences < MATCH_LIMIT;
}

bool OneEditApart(std::string_view reading, std::string_view entry) {
  std::string_view shorter = reading, longer = entry;
  if (shorter.size() > longer.size()) std::swap(shorter, longer);
  const std::size_t n = shorter.size();
  if (longer.size() - n > 1) return false;
  // i stops at the first difference, or at n. For pat and paRt it is 2, and skipping the R leaves
  // t on both sides.
  std::size_t i = 0;
  while (i < n && shorter[i] == longer[i]) ++i;
  // Equal forms leave i at n: the test of i < n rejects them and keeps substr from throwing on a
  // start past the end.
  if (longer.size() == n) {
    // One replacement: the first difference, and none after it.
    return i < n && shorter.substr(i + 1) == longer.substr(i + 1);
  }
  // One insertion: longer with its first differing phoneme taken out is shorter.
  return shorter.substr(i) == longer.substr(i + 1);
}

bool Accepts(Rule rule, std::string_view reading, std::string_view form) {
  switch (rule) {
    case Rule::SOUND:
      return WithinOnePhoneme(reading, form);
    case Rule::NEIGHBOUR:
      return OneEditApart(reading, form);
    case Rule::HOMOPHONE:
      return reading == form;
    case Rule::RHYME: {
      const auto part = RhymePart(reading);
      // part is tested first because two forms without a vowel would otherwise compare equal as
      // empty optionals.
      return part && RhymePart(form) == part;
    }
  }
  return false;
}

OneApart OneApartOf(Rule rule) {
  switch (rule) {
    case Rule::SOUND:
      return OneApart::REPLACED_OR_AT_THE_END;
    case Rule::NEIGHBOUR:
      return OneApart::ANYWHERE;
    case Rule::HOMOPHONE:
    case Rule::RHYME:
      break;
  }
  return OneApart::NONE;
}

LeftOut LeftOutBy(Rule rule) {
  switch (rule) {
    case Rule::SOUND:
      break;
    case Rule::NEIGHBOUR:
      return LeftOut::ITS_HOMOPHONES;
    case Rule::HOMOPHONE:
    case Rule::RHYME:
      return LeftOut::THE_WORD;
  }
  return LeftOut::NOTHING;
}

bool AsTheListing(Rule rule) { return rule == Rule::SOUND; }

bool Exclusion::LeavesOut(std::string_view written, std::string_view phonetic) const {
  switch (left_out_) {
    case LeftOut::NOTHING:
      return false;
    case LeftOut::THE_WORD:
      // When a reading was asked for, word_ is empty and equals no written form, so nothing is
      // left out.
      return word_ == written;
    case LeftOut::ITS_HOMOPHONES:
      return std::find(readings_.begin(), readings_.end(), phonetic) != readings_.end();
  }
  return false;
}

}  // namespace lexicon
