// The within-one-phoneme decision, for forms of any length, within a search and across searches.
#include "lexicon/phonetic_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lexicon {
namespace {

struct CompareCase {
  std::string target;
  std::string entry;
  bool match;
};

class CompareEntryTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareEntryTest, DecidesByPosition) {
  const auto& c = GetParam();
  PhoneticComparison comparison;
  comparison.PrepareTarget(c.target);
  EXPECT_EQ(comparison.CompareEntry(c.entry), c.match) << c.target << " vs " << c.entry;
  EXPECT_EQ(WithinOnePhoneme(c.target, c.entry), c.match) << c.target << " vs " << c.entry;
}

// The passes look at 16 bytes of a form at once, past its end too: the bytes there are
// made to continue the target, so that a look that failed to stop at the form's end would
// see no difference.
TEST_P(CompareEntryTest, OneLookAtAFormDecidesTheSame) {
  const auto& c = GetParam();
  PhoneticComparison comparison;
  comparison.PrepareTarget(c.target);
  std::string padded = c.entry;
  if (c.target.size() > padded.size()) padded += c.target.substr(padded.size());
  padded += std::string(LOOK_BYTES, 'a');
  EXPECT_EQ(comparison.CompareEntryPadded(std::string_view(padded).substr(0, c.entry.size())),
            c.match)
      << c.target << " vs " << c.entry;
}

const std::string k50(50, 'a');
const std::string k15 = "abcdefghijklmno";
const std::string k60(60, 'a');

INSTANTIATE_TEST_SUITE_P(
    Forms, CompareEntryTest,
    testing::Values(
        // Against abcd: one phoneme changed, added or missing matches; two do not.
        CompareCase{"abcd", "abcd", true}, CompareCase{"abcd", "abxd", true},
        CompareCase{"abcd", "xbcy", false}, CompareCase{"abcd", "abcde", true},
        CompareCase{"abcd", "abc", true}, CompareCase{"abcd", "bcd", false},
        CompareCase{"abcd", "abcdef", false}, CompareCase{"abcd", "ab", false},
        // Empty forms.
        CompareCase{"", "", true}, CompareCase{"", "a", true}, CompareCase{"", "ab", false},
        CompareCase{"a", "", true}, CompareCase{"ab", "", false},
        // Case counts.
        CompareCase{"abcd", "ABcd", false}, CompareCase{"abcd", "Abcd", true},
        // Long forms are compared by the same rule, whatever their length.
        CompareCase{k50, k50, true}, CompareCase{k50, k50.substr(0, 48), false},
        CompareCase{k60, k60, true}, CompareCase{k60, k60 + "b", true},
        CompareCase{k60, k60.substr(0, 59) + "b", true},
        CompareCase{k60, "b" + k60.substr(1, 58) + "b", false},
        CompareCase{k60, k60 + "bb", false}, CompareCase{"ab", k60, false},
        CompareCase{std::string(49, 'a'), std::string(49, 'a'), true},
        CompareCase{std::string(49, 'a'), std::string(49, 'a') + "b", true},
        // Either side of the 16 phonemes one look covers.
        CompareCase{k15, k15 + "p", true}, CompareCase{k15 + "p", k15, true},
        CompareCase{k15 + "p", k15 + "x", true}, CompareCase{k15 + "p", "x" + k15, false},
        CompareCase{k15 + "p", k15 + "pq", true}, CompareCase{k15 + "p", k15 + "xq", false},
        CompareCase{k15 + "pq", k15 + "p", true}, CompareCase{k15 + "pq", k15, false},
        CompareCase{k15, "x" + k15.substr(1, 13) + "y", false}));

TEST(PhoneticComparisonTest, LongerEntriesBeforeNeverMakeAShortOneMatch) {
  PhoneticComparison comparison;
  comparison.PrepareTarget("abcdef");
  EXPECT_FALSE(comparison.CompareEntry("abcdxx"));
  // An entry two phonemes shorter than the target fails, whatever came before it.
  EXPECT_FALSE(comparison.CompareEntry("abcd"));
  EXPECT_TRUE(comparison.CompareEntry("abcde"));
}

TEST(PhoneticComparisonTest, ANewTargetLeavesNothingOfThePreviousOne) {
  PhoneticComparison comparison;
  comparison.PrepareTarget("abcdef");
  comparison.PrepareTarget("ab");
  // Nothing of abcdef may remain past the new target, or abcd would count no difference.
  EXPECT_FALSE(comparison.CompareEntry("abcd"));
  EXPECT_TRUE(comparison.CompareEntry("abc"));
}

}  // namespace
}  // namespace lexicon
