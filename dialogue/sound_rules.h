// The rules of the command-line mode: which entries sound like a word, decided on two
// phonetic forms. sound is the full-screen program's own comparison; the others are the
// usual ones of rhyming dictionaries and of the neighbourhood counts of psycholinguistics.
#pragma once

#include <optional>
#include <string_view>

namespace dialogue {

enum class Rule {
  SOUND,      // within one phoneme position (WithinOnePhoneme)
  NEIGHBOUR,  // exactly one phoneme replaced, inserted or deleted anywhere
  HOMOPHONE,  // the same phonetic form
  RHYME,      // the same rhyme part: the last vowel and everything after it
};

// The rule named name ("sound", "neighbour" or its US spelling, "homophone", "rhyme").
std::optional<Rule> RuleNamed(std::string_view name);

// The vowels of the phoneme code, the schwa # among them: a e E i o O u y 2 9 # 5 @ 3 1.
// The glides j w 8 are not vowels.
bool IsVowel(char phoneme);

// The last vowel of phonetic and everything after it; none when phonetic has no vowel.
std::optional<std::string_view> RhymePart(std::string_view phonetic);

// True when entry is reading with exactly one phoneme replaced, inserted or deleted.
bool OneEditApart(std::string_view reading, std::string_view entry);

}  // namespace dialogue
