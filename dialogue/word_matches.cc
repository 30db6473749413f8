/*
 * Answers a word by passing over the lexicon. A first pass gathers the distinct phonetic forms
 * listed under the written word, and a second tests the entries against them by the rule's own
 * measure. That second pass runs in index order and adds an entry at most once, which keeps the
 * result in dictionary order. MatchLines needs the same rule again to count the result's lines.
 */
#include "dialogue/word_matches.h"

#include <algorithm>
#include <optional>

#include "dialogue/lexicon.h"
#include "dialogue/phonetic_comparison.h"

namespace dialogue {
namespace {

bool Contains(const std::vector<std::string_view>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

std::size_t MatchLines(const Lexicon& lexicon, Rule rule, const Matches& matches) {
  if (rule != Rule::SOUND) return matches.entries.size();
  // With leading set and 2 leading items, entries of 3 and 1 items make 6 lines.
  std::size_t lines = matches.leading ? lexicon.leading_items() : 0;
  for (const std::uint32_t e : matches.entries) lines += lexicon.Items(e);
  return lines;
}

void ScanMatches(const Lexicon& lexicon, Rule rule, std::string_view word, Matches& out) {
  out = Matches{};
  const std::size_t n = lexicon.size();
  std::vector<std::string_view> readings;
  for (std::size_t i = 0; i < n; ++i) {
    if (lexicon.Written(i) != word) continue;
    if (!Contains(readings, lexicon.Phonetic(i))) readings.push_back(lexicon.Phonetic(i));
    if (rule == Rule::SOUND) break;  // the first entry is the target
  }
  // found stays false here, which tells an unknown word from a known one without matches.
  if (readings.empty()) return;
  out.found = true;

  switch (rule) {
    case Rule::SOUND: {
      const std::string_view target = readings.front();
      out.leading = lexicon.leading_items() > 0 && WithinOnePhoneme(target, {});
      for (std::size_t i = 0; i < n; ++i) {
        if (WithinOnePhoneme(target, lexicon.Phonetic(i))) out.entries.push_back(i);
      }
      return;
    }
    case Rule::NEIGHBOUR:
      for (std::size_t i = 0; i < n; ++i) {
        const std::string_view phonetic = lexicon.Phonetic(i);
        // Sizes are unsigned, so the length test adds 1 where subtracting it would wrap at 0. A
        // form one edit from one reading but equal to another is a homophone and stays out.
        for (const std::string_view reading : readings) {
          // Most entries differ in length by more than one phoneme: the cheap test first.
          if (phonetic.size() + 1 >= reading.size() && phonetic.size() <= reading.size() + 1 &&
              OneEditApart(reading, phonetic) && !Contains(readings, phonetic)) {
            out.entries.push_back(i);
            // Another reading one edit away would add the same entry again.
            break;
          }
        }
      }
      return;
    case Rule::HOMOPHONE:
      for (std::size_t i = 0; i < n; ++i) {
        if (Contains(readings, lexicon.Phonetic(i)) && lexicon.Written(i) != word) {
          out.entries.push_back(i);
        }
      }
      return;
    case Rule::RHYME: {
      std::vector<std::string_view> parts;
      for (const std::string_view reading : readings) {
        if (const auto part = RhymePart(reading); part && !Contains(parts, *part)) {
          parts.push_back(*part);
        }
      }
      if (parts.empty()) return;
      for (std::size_t i = 0; i < n; ++i) {
        const auto part = RhymePart(lexicon.Phonetic(i));
        // Comparing the written form drops the word's own entries, whichever reading they carry.
        if (part && Contains(parts, *part) && lexicon.Written(i) != word) out.entries.push_back(i);
      }
      return;
    }
  }
}

}  // namespace dialogue
