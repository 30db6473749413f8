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
      {"(ab|cd)+e", {"cdabe"}, {"ae"}},          {"\\V", {"xVx"}, {"a"}},
  };
  for (const Matching& c : cases) {
    SCOPED_TRACE(c.where);
    PhonemePattern pattern(c.where);
    ASSERT_TRUE(pattern.valid()) << pattern.problem().value_or("");
    for (const std::string& form : c.matched) EXPECT_TRUE(pattern.Matches(form)) << form;
    for (const std::string& form : c.missed) EXPECT_FALSE(pattern.Matches(form)) << form;
  }
}

// Repeats of repeats make regcomp copy its tree again at each one: these few bytes asked
// for gigabytes. They are refused with a reason before they are compiled, and a pattern
// regcomp refuses gets regcomp's own reason.
TEST(PhonemePattern, RefusesPatternsWhoseRepeatsWouldExhaustMemory) {
  for (const std::string& where : {
           std::string("a") + std::string(30, '+'),
           std::string("\xc3\x89") + std::string(29, '+') + "T",
           std::string("V*") + std::string(40, '+'),
           std::string("((a{100}){100}){100}"),
           std::string("a{20000}"),
           std::string(16, '(') + "a+" + std::string("+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+"),
           std::string("(a|b{500}|c){30}"),
       }) {
    SCOPED_TRACE(where);
    const PhonemePattern pattern(where);
    ASSERT_FALSE(pattern.valid());
    EXPECT_TRUE(pattern.problem()->starts_with("Regular expression too big")) << *pattern.problem();
  }
  // A reference back to a group makes regexec try each of the group's splits: minutes over
  // the lexicon for a pattern of a few bytes. A backslash and a digit in brackets are none.
  for (const char* where : {"(.)\\1", "(.*)(.*)(.*)(.*)\\4\\3\\2\\1", "^(V)C\\1$"}) {
    SCOPED_TRACE(where);
    const PhonemePattern pattern(where);
    ASSERT_FALSE(pattern.valid());
    EXPECT_TRUE(pattern.problem()->starts_with("Back-references are not taken"));
  }
  EXPECT_TRUE(PhonemePattern("[\\1]a\\.").valid());
  const PhonemePattern unbalanced("(");
  ASSERT_FALSE(unbalanced.valid());
  EXPECT_FALSE(unbalanced.problem()->starts_with("Regular expression too big"));
  // Long but flat patterns, and brackets full of repeat signs, are no repeats of repeats.
  for (const std::string& where :
       {std::string(2000, 'a'), std::string("[+*?{}]") + "+" + std::string(3, '?'),
        std::string("a{900}"), std::string("(a{5,9}){90}")}) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(PhonemePattern(where).valid());
  }
}

}  // namespace
}  // namespace command_line
