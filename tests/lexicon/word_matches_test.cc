// The rules of the command-line mode on a lexicon small enough to check by hand, answered
// both ways (a look at every entry, and the index built once), and the two ways compared
// on the shipped dictionary, where the index's hashed keys meet real forms.
#include "lexicon/word_matches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lexicon/dictionary_reader.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_index.h"
#include "tests/support/string_source.h"

namespace lexicon {
namespace {

using e2e::StringSource;

Lexicon LexiconOf(const std::string& text) {
  StringSource source(text);
  return ReadLexicon(source, "fixture");
}

// The written forms of the answer's lines, as the command-line mode prints them.
std::vector<std::string> Lines(const Lexicon& lexicon, Rule rule, const Matches& matches) {
  std::vector<std::string> lines;
  if (matches.leading) lines.insert(lines.end(), lexicon.leading_items(), "");
  for (const std::uint32_t e : matches.entries) {
    const std::size_t n = rule == Rule::SOUND ? lexicon.Items(e) : 1;
    lines.insert(lines.end(), n, std::string(lexicon.Written(e)));
  }
  return lines;
}

// Every line an item, "--" one without a separator (it repeats the entry before it).
const std::string FIXTURE =
    "XXbo/beau\r\n"
    "XXpo/pot\r\n"
    "--\r\n"
    "XXbo/bot\r\n"
    "XXo/eau\r\n"
    "XXb/b\r\n"
    "XXbol/bol\r\n"
    "XXblo/blo\r\n"
    "XXpu/pou\r\n"
    "XXkado/cadeau\r\n"
    "XXbE/bey\r\n"
    "XXfi/fils\r\n"
    "XXfis/fils\r\n"
    "XXfil/fil\r\n"
    "XXi/y\r\n";

struct RuleCase {
  Rule rule;
  std::string word;
  std::vector<std::string> lines;  // empty: found, no match
};

const RuleCase RULE_CASES[] = {
    // One position at most, one phoneme more or less only at the end; the word itself
    // and every item an entry stands for.
    {Rule::SOUND, "beau", {"beau", "pot", "pot", "bot", "b", "bol", "bey"}},
    // The first reading is the target.
    {Rule::SOUND, "fils", {"fils", "fils", "fil"}},
    // Replaced, inserted or deleted anywhere, once per entry; not beau, not its homophone.
    {Rule::NEIGHBOUR, "beau", {"pot", "eau", "b", "bol", "blo", "bey"}},
    // Every reading counts, and the homophones of each are left out.
    {Rule::NEIGHBOUR, "fils", {"fil", "y"}},
    {Rule::HOMOPHONE, "beau", {"bot"}},
    {Rule::HOMOPHONE, "fils", {}},
    // The last vowel and all after it: bol's part is "ol".
    {Rule::RHYME, "beau", {"pot", "bot", "eau", "blo", "cadeau"}},
    {Rule::RHYME, "fils", {"y"}},
    {Rule::RHYME, "b", {}},
};

class RuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, ScanAndIndexGiveTheHandCheckedAnswer) {
  const RuleCase& c = GetParam();
  const Lexicon lexicon = LexiconOf(FIXTURE);
  Matches scanned;
  ScanMatches(lexicon, c.rule, Query::Word(c.word), scanned);
  ASSERT_TRUE(scanned.found);
  EXPECT_EQ(Lines(lexicon, c.rule, scanned), c.lines);

  LexiconIndex index(lexicon, c.rule);
  Matches indexed;
  index.Find(Query::Word(c.word), indexed);
  ASSERT_TRUE(indexed.found);
  EXPECT_EQ(Lines(lexicon, c.rule, indexed), c.lines);
  EXPECT_EQ(index.Count(Query::Word(c.word)), c.lines.size());
}

INSTANTIATE_TEST_SUITE_P(Fixture, RuleTest, testing::ValuesIn(RULE_CASES));

TEST(RuleTest, AWordNotInTheLexiconIsNotFound) {
  const Lexicon lexicon = LexiconOf(FIXTURE);
  for (const Rule rule : {Rule::SOUND, Rule::NEIGHBOUR, Rule::HOMOPHONE, Rule::RHYME}) {
    Matches matches;
    matches.found = true;
    ScanMatches(lexicon, rule, Query::Word("bo"), matches);  // a phonetic form, not a written one
    EXPECT_FALSE(matches.found);
    LexiconIndex index(lexicon, rule);
    index.Find(Query::Word("bo"), matches);
    EXPECT_FALSE(matches.found);
    EXPECT_EQ(index.Count(Query::Word("bo")), std::nullopt);
  }
}

// Items before the first entry stand for the empty entry, which the full-screen listing
// shows for a target of at most one phoneme.
TEST(RuleTest, LeadingItemsAreTheEmptyEntryForSound) {
  const Lexicon lexicon = LexiconOf("--\r\n--\r\nXXb/b\r\nXXbo/beau\r\n");
  const std::vector<std::string> short_target = {"", "", "b", "beau"};
  const std::vector<std::string> long_target = {"b", "beau"};
  Matches matches;
  ScanMatches(lexicon, Rule::SOUND, Query::Word("b"), matches);
  EXPECT_EQ(Lines(lexicon, Rule::SOUND, matches), short_target);
  ScanMatches(lexicon, Rule::SOUND, Query::Word("beau"), matches);
  EXPECT_EQ(Lines(lexicon, Rule::SOUND, matches), long_target);
  LexiconIndex index(lexicon, Rule::SOUND);
  index.Find(Query::Word("b"), matches);
  EXPECT_EQ(Lines(lexicon, Rule::SOUND, matches), short_target);
  EXPECT_EQ(index.Count(Query::Word("b")), 4u);
  EXPECT_EQ(index.Count(Query::Word("beau")), 2u);
}

// The index files forms under hashed keys; on the real forms no shared hash may link two
// forms the rule does not, and none may be missed.
TEST(IndexOnShippedDictionary, AnswersAsTheScanDoes) {
  std::ifstream file(VOXIBAR_SOURCE_DIR "/data/dico.txt", std::ios::binary);
  const Lexicon lexicon = LexiconOf(
      std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  constexpr std::size_t STEP = 997;  // some seventy words spread over the whole file
  for (const Rule rule : {Rule::SOUND, Rule::NEIGHBOUR, Rule::HOMOPHONE, Rule::RHYME}) {
    LexiconIndex index(lexicon, rule);
    for (std::size_t e = 0; e < lexicon.size(); e += STEP) {
      const std::string word(lexicon.Written(e));
      Matches scanned, indexed;
      ScanMatches(lexicon, rule, Query::Word(word), scanned);
      index.Find(Query::Word(word), indexed);
      ASSERT_EQ(indexed.entries, scanned.entries)
          << "rule " << static_cast<int>(rule) << ", entry " << e;
      ASSERT_EQ(index.Count(Query::Word(word)), MatchLines(lexicon, rule, scanned));
    }
  }
}

}  // namespace
}  // namespace lexicon
