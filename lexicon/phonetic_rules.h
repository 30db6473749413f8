// The phonetic rules, every one in this one place: which forms each rule matches with a
// reading, and what it leaves out of a word's matches. sound is the full-screen program's
// own comparison; the others are the usual ones of rhyming dictionaries and of the
// neighbourhood counts of psycholinguistics. The look at every entry (ScanMatches) and the
// index (LexiconIndex) both answer by them.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace lexicon {

enum class Rule {
  SOUND,      // within one phoneme position (WithinOnePhoneme)
  NEIGHBOUR,  // exactly one phoneme replaced, inserted or deleted anywhere (OneEditApart)
  HOMOPHONE,  // the same phonetic form
  RHYME,      // the same rhyme part: the last vowel and everything after it
};

inline constexpr std::array<Rule, 4> RULES = {Rule::SOUND, Rule::NEIGHBOUR, Rule::HOMOPHONE,
                                              Rule::RHYME};

// The rule named name ("sound", "neighbour" or its US spelling, "homophone", "rhyme").
std::optional<Rule> RuleNamed(std::string_view name);

// The vowels of the phoneme code, the schwa # among them: a e E i o O u y 2 9 # 5 @ 3 1.
// The glides j w 8 are not vowels.
bool IsVowel(char phoneme);

// The last vowel of phonetic and everything after it; none when phonetic has no vowel.
std::optional<std::string_view> RhymePart(std::string_view phonetic);

// sound: the forms laid side by side, the positions that differ counted (a phoneme
// missing at the end of the shorter counts as one); fewer than MATCH_LIMIT is a match.
inline constexpr int MATCH_LIMIT = 2;
bool WithinOnePhoneme(std::string_view target, std::string_view entry);

// neighbour: entry is reading with exactly one phoneme replaced, inserted or deleted.
bool OneEditApart(std::string_view reading, std::string_view entry);

// Whether rule matches the phonetic form form with reading, before anything is left out.
bool Accepts(Rule rule, std::string_view reading, std::string_view form);

// The forms one phoneme apart that a rule matches, besides those it compares as wholes:
// none (homophone, rhyme); one phoneme replaced, or one more or less at the end (sound);
// one replaced, inserted or deleted anywhere (neighbour). The index files its keys by it.
enum class OneApart { NONE, REPLACED_OR_AT_THE_END, ANYWHERE };
OneApart OneApartOf(Rule rule);

// What a rule leaves out of a word's matches.
enum class LeftOut {
  NOTHING,         // sound: the word itself is among them, as in the full-screen listing
  THE_WORD,        // homophone, rhyme: the entries of the word's own written form
  ITS_HOMOPHONES,  // neighbour: every entry that sounds as one of the word's readings
};
LeftOut LeftOutBy(Rule rule);

// sound answers as the full-screen listing lists: it compares with the first entry of the
// written form (the one the full-screen lookup stops at), and every item an entry stands
// for is a line of its own, the empty entry of the items before the first entry among
// them. The other rules take every reading of a word, and an entry is one line.
bool AsTheListing(Rule rule);

// The entries a rule leaves out of one word's matches, decided alike for the scan and
// the index. word and readings must outlive it.
class Exclusion {
 public:
  // word: the written form asked for, none for a reading asked for; readings: the
  // phonetic forms compared with.
  Exclusion(Rule rule, std::optional<std::string_view> word,
            std::span<const std::string_view> readings)
      : left_out_(LeftOutBy(rule)), word_(word), readings_(readings) {}

  bool LeavesOut(std::string_view written, std::string_view phonetic) const;

 private:
  LeftOut left_out_;
  std::optional<std::string_view> word_;
  std::span<const std::string_view> readings_;
};

}  // namespace lexicon
