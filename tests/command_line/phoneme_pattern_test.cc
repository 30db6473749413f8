#include "command_line/phoneme_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_line {
namespace {

struct Matching {
  std::string where;
  std::vector<std::string> matched;
  std::vector<std::string> missed;
};

// V and C stand for the code's vowels and consonants, outside brackets and in them, and
// the patterns people write (with repeats, groups and intervals) are taken.
TEST(PhonemePattern, MatchesWhatItSays) {
  const std::vector<Matching> cases = {
      {"^CV", {"b3", "pOm"}, {"ete", "a"}},      {"^(CV){2}$", {"lap5", "papa"}, {"lap", "b3"}},
      {"[^V]+$", {"bOl", "lak"}, {"b3", "ete"}}, {"V.*V.*V", {"abeseda"}, {"ete"}},
      {"^[ptkV]", {"pOm", "ete"}, {"b3"}},       {"a{1,30}b", {"aaab"}, {"b"}},
      {"(ab|cd)+e", {"cdabe"}, {"ae"}},          {"^[[:alpha:]]+$", {"bOl"}, {"b3"}},
  };
  for (const Matching& c : cases) {
    SCOPED_TRACE(c.where);
    const PhonemePattern pattern(c.where);
    ASSERT_TRUE(pattern.valid()) << pattern.problem().value_or("");
    for (const std::string& form : c.matched) EXPECT_TRUE(pattern.Matches(form)) << form;
    for (const std::string& form : c.missed) EXPECT_FALSE(pattern.Matches(form)) << form;
  }
}

struct Costly {
  std::string where;
  bool taken;
  bool matches_Y7;
};

// Patterns of a few bytes that made regcomp and regexec ask for gigabytes or run for
// minutes (repeats of repeats, a nullable repeat after an anchor, back-references): each
// is answered at once, either refused with a reason or matched.
TEST(PhonemePattern, NoPatternCostsMuchTimeOrMemory) {
  const std::vector<Costly> cases = {
      {"a" + std::string(30, '+'), true, false},
      {"\xc3\x89" + std::string(29, '+') + "T", true, false},
      {"^Y" + std::string(20, '*') + "+*****7", true, true},
      {"^(Y**){20}7", true, true},
      {"^((Y*)*+){200}7", true, true},
      {"^" + std::string(20, '(') + "Y)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*+*****7", true, true},
      {"(a?){900}Y", true, true},
      {"((a{100}){100}){100}", false, false},
      {"a{20000}", false, false},
      {"(.*)(.*)(.*)(.*)\\4\\3\\2\\1", false, false},
      {"(.)\\1", false, false},
  };
  for (const Costly& c : cases) {
    SCOPED_TRACE(c.where);
    const PhonemePattern pattern(c.where);
    ASSERT_EQ(pattern.valid(), c.taken) << pattern.problem().value_or("");
    if (!c.taken) {
      EXPECT_FALSE(pattern.problem()->empty());
      continue;
    }
    EXPECT_EQ(pattern.Matches("Y7"), c.matches_Y7);
    EXPECT_FALSE(pattern.Matches(std::string(60, 'b')));
  }
  // A long pattern without repeats is taken.
  EXPECT_TRUE(PhonemePattern(std::string(3000, 'a')).valid());
}

}  // namespace
}  // namespace command_line
