// The rules one at a time on phonetic forms: which forms each matches with a reading, the
// vowels the rhyme is cut at, and what each leaves out of a word's matches.
#include "lexicon/phonetic_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexicon {
namespace {

TEST(VowelTest, TheSchwaAndTheNasalsAreVowelsTheGlidesAreNot) {
  for (const char v : std::string_view("aeEioOuy29#5@31")) EXPECT_TRUE(IsVowel(v)) << v;
  for (const char c : std::string_view("jw8pbtdkgfvszSZmnNlrGx")) EXPECT_FALSE(IsVowel(c)) << c;
  EXPECT_FALSE(IsVowel('\0'));
  EXPECT_FALSE(IsVowel('\xff'));
}

struct RhymeCase {
  std::string phonetic;
  std::optional<std::string> part;
};

TEST(RhymePartTest, TheLastVowelAndAllAfterIt) {
  const RhymeCase cases[] = {
      {"s#", "#"},    // ce: the schwa is the word's only vowel
      {"d#", "#"},    // de
      {"bol", "ol"},  // consonants after the vowel belong to it
      {"kado", "o"},  // the last vowel, not the first
      {"fij", "ij"},  // fille: a glide is no vowel, so it stays after the i
      {"wa", "a"},    // a glide before the vowel is not part of it
      {"b", std::nullopt}, {"jw", std::nullopt}, {"", std::nullopt},
  };
  for (const RhymeCase& c : cases) {
    const std::optional<std::string_view> part = RhymePart(c.phonetic);
    EXPECT_EQ(part ? std::optional<std::string>(*part) : std::nullopt, c.part) << c.phonetic;
  }
}

struct AcceptCase {
  Rule rule;
  std::string reading;
  std::string form;
  bool accepted;
};

TEST(AcceptsTest, EachRuleMatchesItsOwnForms) {
  const AcceptCase cases[] = {
      // sound: side by side, one position at most; one more or less only at the end.
      {Rule::SOUND, "bo", "bo", true},
      {Rule::SOUND, "bo", "po", true},
      {Rule::SOUND, "bo", "bol", true},
      {Rule::SOUND, "bo", "b", true},
      {Rule::SOUND, "bo", "o", false},    // one less at the start shifts every position
      {Rule::SOUND, "bo", "blo", false},  // an insertion inside likewise
      {Rule::SOUND, "bo", "pu", false},
      {Rule::SOUND, "b", "", true},  // the empty entry of the items before the first
      // neighbour: one replacement, insertion or deletion anywhere; not the form itself.
      {Rule::NEIGHBOUR, "bo", "po", true},
      {Rule::NEIGHBOUR, "bo", "o", true},
      {Rule::NEIGHBOUR, "bo", "blo", true},
      {Rule::NEIGHBOUR, "bo", "bol", true},
      {Rule::NEIGHBOUR, "bo", "bo", false},
      {Rule::NEIGHBOUR, "bo", "pu", false},
      {Rule::NEIGHBOUR, "bol", "blo", false},  // two positions swapped are two edits
      {Rule::NEIGHBOUR, "bo", "bolo", false},
      {Rule::NEIGHBOUR, "aa", "a", true},  // either of two equal phonemes deleted
      // homophone: the same form, and nothing else.
      {Rule::HOMOPHONE, "bo", "bo", true},
      {Rule::HOMOPHONE, "bo", "po", false},
      {Rule::HOMOPHONE, "bo", "bO", false},
      // rhyme: the same last vowel and all after it; no vowel rhymes with nothing.
      {Rule::RHYME, "s#", "d#", true},  // ce, de
      {Rule::RHYME, "bo", "kado", true},
      {Rule::RHYME, "bo", "bO", false},
      {Rule::RHYME, "bol", "sol", true},
      {Rule::RHYME, "bol", "bo", false},
      {Rule::RHYME, "fij", "bij", true},
      {Rule::RHYME, "fij", "fi", false},
      {Rule::RHYME, "b", "b", false},
  };
  for (const AcceptCase& c : cases) {
    EXPECT_EQ(Accepts(c.rule, c.reading, c.form), c.accepted)
        << static_cast<int>(c.rule) << " " << c.reading << " ~ " << c.form;
  }
}

struct ExclusionCase {
  Rule rule;
  std::optional<std::string> word;  // none: a reading was asked for
  std::string written;
  std::string phonetic;
  bool left_out;
};

// Asked: the word beau, read bo, or the reading bo itself.
TEST(ExclusionTest, EachRuleLeavesOutItsOwn) {
  const ExclusionCase cases[] = {
      // sound leaves nothing out: the word is in its own listing.
      {Rule::SOUND, "beau", "beau", "bo", false},
      {Rule::SOUND, "beau", "bot", "bo", false},
      // homophone and rhyme: the word's own entries, by their written form.
      {Rule::HOMOPHONE, "beau", "beau", "bo", true},
      {Rule::HOMOPHONE, "beau", "bot", "bo", false},
      {Rule::HOMOPHONE, std::nullopt, "beau", "bo", false},
      {Rule::RHYME, "beau", "beau", "bo", true},
      {Rule::RHYME, "beau", "beau", "bOt", true},  // another reading of the same word
      {Rule::RHYME, "beau", "pot", "po", false},
      {Rule::RHYME, std::nullopt, "beau", "bo", false},
      // neighbour: every entry that sounds as a reading, whatever its spelling.
      {Rule::NEIGHBOUR, "beau", "beau", "bo", true},
      {Rule::NEIGHBOUR, "beau", "bot", "bo", true},
      {Rule::NEIGHBOUR, "beau", "pot", "po", false},
      {Rule::NEIGHBOUR, std::nullopt, "bot", "bo", true},
  };
  const std::vector<std::string_view> readings = {"bo"};
  for (const ExclusionCase& c : cases) {
    const std::optional<std::string_view> word =
        c.word ? std::optional<std::string_view>(*c.word) : std::nullopt;
    const Exclusion exclusion(c.rule, word, readings);
    EXPECT_EQ(exclusion.LeavesOut(c.written, c.phonetic), c.left_out)
        << static_cast<int>(c.rule) << " " << c.word.value_or("(reading)") << ": " << c.written
        << "/" << c.phonetic;
  }
}

TEST(ExclusionTest, NeighbourLeavesOutTheHomophonesOfEveryReading) {
  const std::vector<std::string_view> readings = {"fi", "fis"};  // fils
  const Exclusion exclusion(Rule::NEIGHBOUR, "fils", readings);
  EXPECT_TRUE(exclusion.LeavesOut("fit", "fi"));
  EXPECT_TRUE(exclusion.LeavesOut("fisse", "fis"));
  EXPECT_FALSE(exclusion.LeavesOut("fil", "fil"));
}

TEST(RuleNamedTest, TheNamesOfTheCommandLine) {
  EXPECT_EQ(RuleNamed("sound"), Rule::SOUND);
  EXPECT_EQ(RuleNamed("neighbour"), Rule::NEIGHBOUR);
  EXPECT_EQ(RuleNamed("neighbor"), Rule::NEIGHBOUR);
  EXPECT_EQ(RuleNamed("homophone"), Rule::HOMOPHONE);
  EXPECT_EQ(RuleNamed("rhyme"), Rule::RHYME);
  for (const char* other : {"", "Sound", "rhymes", "sound "}) {
    EXPECT_EQ(RuleNamed(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace lexicon
