// The within-one-phoneme decision, through the slot arrays and for forms past their size.
#include "dialogue/phonetic_comparison.h"

#include <gtest/gtest.h>

#include <string>

namespace dialogue {
namespace {

struct CompareCase {
  std::string target;
  std::string entry;
  bool match;
};

class CompareEntryTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareEntryTest, SlotsAndRuleAgree) {
  const auto& c = GetParam();
  PhonemeSlots slots;
  slots.Reset();
  slots.PrepareTarget(c.target);
  EXPECT_EQ(slots.CompareEntry(c.entry), c.match) << c.target << " vs " << c.entry;
  EXPECT_EQ(WithinOnePhoneme(c.target, c.entry), c.match) << c.target << " vs " << c.entry;
}

const std::string k50(50, 'a');
const std::string k60(60, 'a');

INSTANTIATE_TEST_SUITE_P(
    Forms, CompareEntryTest,
    testing::Values(
        // The worked examples against abcd.
        CompareCase{"abcd", "abcd", true}, CompareCase{"abcd", "abxd", true},
        CompareCase{"abcd", "xbcy", false}, CompareCase{"abcd", "abcde", true},
        CompareCase{"abcd", "abc", true}, CompareCase{"abcd", "bcd", false},
        CompareCase{"abcd", "abcdef", false}, CompareCase{"abcd", "ab", false},
        // Empty forms.
        CompareCase{"", "", true}, CompareCase{"", "a", true}, CompareCase{"", "ab", false},
        CompareCase{"a", "", true}, CompareCase{"ab", "", false},
        // Case counts.
        CompareCase{"abcd", "ABcd", false}, CompareCase{"abcd", "Abcd", true},
        // Forms at and past the slot capacity.
        CompareCase{k50, k50, true}, CompareCase{k50, k50.substr(0, 48), false},
        CompareCase{k60, k60, true}, CompareCase{k60, k60 + "b", true},
        CompareCase{k60, k60.substr(0, 59) + "b", true},
        CompareCase{k60, "b" + k60.substr(1, 58) + "b", false},
        CompareCase{k60, k60 + "bb", false}, CompareCase{"ab", k60, false},
        CompareCase{std::string(49, 'a'), std::string(49, 'a'), true},
        CompareCase{std::string(49, 'a'), std::string(49, 'a') + "b", true}));

TEST(PhonemeSlotsTest, LeftoversOfLongerEntriesNeverMakeAShortOneMatch) {
  PhonemeSlots slots;
  slots.Reset();
  slots.PrepareTarget("abcdef");
  EXPECT_FALSE(slots.CompareEntry("abcdxx"));
  // Slots 5 and 6 were just "x"; an entry two shorter than the target still fails.
  EXPECT_FALSE(slots.CompareEntry("abcd"));
  EXPECT_TRUE(slots.CompareEntry("abcde"));
}

TEST(PhonemeSlotsTest, ResetEmptiesTheTargetOfAPreviousSearch) {
  PhonemeSlots slots;
  slots.Reset();
  slots.PrepareTarget("abcdef");
  slots.Reset();
  slots.PrepareTarget("ab");
  // Slots 3..6 of the old target must be empty again, or abcd would count no difference.
  EXPECT_FALSE(slots.CompareEntry("abcd"));
  EXPECT_TRUE(slots.CompareEntry("abc"));
}

}  // namespace
}  // namespace dialogue
