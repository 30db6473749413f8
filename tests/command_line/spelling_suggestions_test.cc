// The spelling distance of the "did you mean" suggestions, and which written forms a
// lexicon suggests: accents and letter case first, the distance limits, ties and doubles.
#include "command_line/spelling_suggestions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "tests/support/string_source.h"

namespace command_line {
namespace {

struct DistanceCase {
  std::u32string a, b;
  int limit;
  int distance;
};

TEST(SpellingDistanceTest, CountsEditsUpToTheLimit) {
  const DistanceCase cases[] = {
      {U"bon", U"bon", 2, 0},
      {U"bon", U"don", 2, 1},     // replaced
      {U"bon", U"bond", 2, 1},    // inserted
      {U"bond", U"bon", 2, 1},    // deleted
      {U"mre", U"mer", 2, 1},     // two neighbours swapped
      {U"abcd", U"badc", 2, 2},   // two swaps
      {U"chat", U"chien", 2, 3},  // beyond the limit: limit + 1
      {U"chat", U"chien", 5, 3},
      {U"a", U"abcd", 2, 3},  // lengths alone too far apart
      {U"", U"ab", 2, 2},
      {U"\u00e9t\u00e9", U"et\u00e9", 2, 1},  // letters are code points, not bytes
  };
  for (const DistanceCase& c : cases) {
    EXPECT_EQ(SpellingDistance(c.a, c.b, c.limit), c.distance)
        << std::string(c.a.begin(), c.a.end()) << " / " << c.limit;
  }
}

using e2e::StringSource;
using lexicon::Lexicon;
using lexicon::ReadLexicon;

std::vector<std::string> Suggested(const Lexicon& lexicon, const std::string& word) {
  std::vector<std::string> forms;
  for (const std::uint32_t e : SuggestSpellings(lexicon, word)) {
    forms.emplace_back(lexicon.Written(e));
  }
  return forms;
}

TEST(SuggestSpellingsTest, ClosestFirstAccentsAndCaseAside) {
  // CP437: é 82h, è 8Ah.
  StringSource source(
      "NMmar/mare\r\n"
      "NMmEr/m\x8are\r\n"
      "NMmEr/mer\r\n"
      "NMmEr/mer\r\n"
      "NMkoeR/coeur\r\n"
      "NMete/\x82t\x82\r\n"
      "NMmEr/m\x8ares\r\n"
      "NMpari/Paris\r\n");
  const Lexicon lexicon = ReadLexicon(source, "fixture");
  struct Case {
    std::string word;
    std::vector<std::string> forms;
  };
  const Case cases[] = {
      // Without its accent mère is closest; then the ties in dictionary order, mer once.
      {"mere", {"m\x8are", "mare", "mer"}},
      {"ete", {"\x82t\x82"}},
      {"paris", {"Paris"}},
      {"c\xc5\x93ur", {"coeur"}},  // œ as oe
      // A word of four letters or fewer is allowed one edit only.
      {"mxyz", {}},
      {"zzzzzzzz", {}},
      {"\xff", {}},  // not UTF-8: nothing
  };
  for (const Case& c : cases) EXPECT_EQ(Suggested(lexicon, c.word), c.forms) << c.word;
}

}  // namespace
}  // namespace command_line
