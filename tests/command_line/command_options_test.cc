// The command line as main receives it: which mode it asks for, the options of the
// command-line mode, and the one-line message of each usage error, in GNU's words.
#include "command_line/command_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace command_line {
namespace {

CommandOptions Read(std::initializer_list<const char*> args) {
  std::vector<std::string> owned = {"voxibar"};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(owned.size()), argv.data());
}

TEST(CommandOptionsTest, WordsAndOptionsOfTheCommandLineMode) {
  const CommandOptions o = Read({"-r", "rhyme", "beau", "-p", "--count", "--", "-c"});
  EXPECT_EQ(o.action, Action::ANSWER_WORDS);
  EXPECT_EQ(o.rule, lexicon::Rule::RHYME);
  EXPECT_TRUE(o.phonemes);
  EXPECT_TRUE(o.count);
  EXPECT_EQ(o.words, (std::vector<std::string>{"beau", "-c"}));  // options may follow words
  EXPECT_EQ(o.dictionary, std::nullopt);

  const CommandOptions d = Read({"--dictionary=mots.txt", "--rule", "neighbor", "-"});
  EXPECT_EQ(d.rule, lexicon::Rule::NEIGHBOUR);
  EXPECT_EQ(d.dictionary, "mots.txt");
  EXPECT_EQ(d.words, (std::vector<std::string>{"-"}));
  EXPECT_FALSE(d.phonemes);
}

TEST(CommandOptionsTest, WithoutWordsTheFullScreenProgram) {
  const CommandOptions none = Read({});
  EXPECT_EQ(none.action, Action::FULL_SCREEN);
  EXPECT_EQ(none.rule, lexicon::Rule::SOUND);
  const CommandOptions named = Read({"-d", "mots.txt"});
  EXPECT_EQ(named.action, Action::FULL_SCREEN);
  EXPECT_EQ(named.dictionary, "mots.txt");
}

TEST(CommandOptionsTest, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(Read({"beau", "--help", "--bogus"}).action, Action::SHOW_HELP);
  EXPECT_EQ(Read({"-V", "-r", "nonsense"}).action, Action::SHOW_VERSION);
}

struct UsageCase {
  std::initializer_list<const char*> args;
  std::string error;
};

TEST(CommandOptionsTest, EachUsageErrorInOneLine) {
  const UsageCase cases[] = {
      {{"-r", "rhymes", "beau"},
       "invalid argument 'rhymes' for '--rule' (valid: sound, neighbour, homophone, rhyme)"},
      {{"beau", "-r"}, "option requires an argument -- 'r'"},
      {{"beau", "--rule"}, "option '--rule' requires an argument"},
      {{"--count=3", "beau"}, "option '--count' doesn't allow an argument"},
      {{"--bogus", "beau"}, "unrecognized option '--bogus'"},
      {{"-x", "beau"}, "invalid option -- 'x'"},
      {{"-p"}, "missing WORD (use - to read words from standard input)"},
      {{"-r", "sound", "-d", "mots.txt"}, "missing WORD (use - to read words from standard input)"},
      // Bytes of the command line reach the message made printable.
      {{"--rule=\x1b[2J", "beau"},
       "invalid argument '\\e[2J' for '--rule' (valid: sound, neighbour, homophone, rhyme)"},
  };
  for (const UsageCase& c : cases) {
    const CommandOptions o = Read(c.args);
    EXPECT_EQ(o.action, Action::USAGE_ERROR) << c.error;
    EXPECT_EQ(o.error, c.error);
  }
}

TEST(CommandOptionsTest, ReadingTwiceStartsAfresh) {
  ASSERT_EQ(Read({"-p", "beau", "pot"}).words.size(), 2u);
  const CommandOptions again = Read({"bol"});
  EXPECT_EQ(again.words, (std::vector<std::string>{"bol"}));
  EXPECT_FALSE(again.phonemes);
}

}  // namespace
}  // namespace command_line
