// The command line as main receives it: which mode it asks for, the options of the
// command-line mode, and the one-line message of each usage error, in GNU's words.
#include "command_line/command_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

namespace command_line {
namespace {

// Calls the reader as main would, with a program name first and a null pointer after the last
// argument that the count leaves out.
CommandOptions Read(std::initializer_list<const char*> args) {
  std::vector<std::string> owned = {"voxibar"};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once owned is complete: adding a string later could move the
  // others and leave argv dangling. The copies also give the writable char* that literals cannot.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(owned.size()), argv.data());
}

TEST(CommandOptionsTest, WordsAndOptionsOfTheCommandLineMode) {
  // "-p" after "beau" is still read as an option, but "--" ends the options, so the "-c" behind it
  // becomes a word and not a request for a count.
  const CommandOptions o =
      Read({"-r", "rhyme", "beau", "-p", "--unit=entry", "--rhyme=2", "--", "-c"});
  EXPECT_EQ(o.action, Action::ANSWER_WORDS);
  EXPECT_EQ(o.query.relation, lexicon::Relation::RHYME);
  EXPECT_EQ(o.query.parameters.rhyme, 2u);
  EXPECT_TRUE(o.query.phonemes);
  EXPECT_EQ(o.query.unit, Unit::ENTRY);
  EXPECT_EQ(o.words, (std::vector<std::string>{"beau", "-c"}));  // options may follow words
  EXPECT_EQ(o.dictionary, std::nullopt);

  const CommandOptions d = Read({"--dictionary=mots.txt", "--rule", "neighbor", "-"});
  // The spelling "neighbor" selects the same relation as "neighbour", the one that the usage
  // message lists.
  EXPECT_EQ(d.query.relation, lexicon::Relation::NEIGHBOUR);
  EXPECT_EQ(d.dictionary, "mots.txt");
  EXPECT_EQ(d.words, (std::vector<std::string>{"-"}));
  EXPECT_FALSE(d.query.phonemes);
  EXPECT_EQ(d.query.report, Report::LIST);

  // The filters and the order, and a contrast read after every option (--ipa after it).
  const CommandOptions f =
      Read({"--syllables=2-", "--class=NM,VB", "--min-freq=1.5", "--sort=frequency", "--limit=9",
            "--contrast=\xc9\x94:o", "--ipa", "-c", "pomme"});
  // A range with nothing after its dash has no upper end: "2-" gives 2 to INT_MAX.
  EXPECT_EQ(f.query.syllables, (SyllableRange{2, INT_MAX}));
  EXPECT_EQ(f.query.classes, (std::vector<std::string>{"NM", "VB"}));
  EXPECT_EQ(f.query.min_frequency, 1.5);
  EXPECT_EQ(f.query.order, Order::FREQUENCY);
  EXPECT_EQ(f.query.limit, 9u);
  // The two escaped bytes are the UTF-8 form of the IPA open o, which the contrast holds as 'O'.
  EXPECT_EQ(f.query.contrast, (Contrast{'O', 'o'}));
  EXPECT_EQ(f.query.report, Report::COUNT);

  // With no WORD, a filter asks about the whole dictionary.
  const CommandOptions w = Read({"--where=^pV"});
  EXPECT_EQ(w.action, Action::ANSWER_WORDS);
  EXPECT_TRUE(w.query.whole_lexicon);
}

// Naming a dictionary asks nothing by itself, so "-d" alone still opens the full screen, whereas
// "-p" alone is a usage error in the table below.
TEST(CommandOptionsTest, WithoutWordsTheFullScreenProgram) {
  const CommandOptions none = Read({});
  EXPECT_EQ(none.action, Action::FULL_SCREEN);
  EXPECT_EQ(none.query.relation, lexicon::Relation::SOUND);
  const CommandOptions named = Read({"-d", "mots.txt"});
  EXPECT_EQ(named.action, Action::FULL_SCREEN);
  EXPECT_EQ(named.dictionary, "mots.txt");
}

// What follows would be an error if it were read: "--bogus" is no option and "nonsense" no rule.
// The action shows that neither one overrides the help or version request before it.
TEST(CommandOptionsTest, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(Read({"beau", "--help", "--bogus"}).action, Action::SHOW_HELP);
  EXPECT_EQ(Read({"-V", "-r", "nonsense"}).action, Action::SHOW_VERSION);
}

// The array behind args lives only as long as the case that its braces initialize, so the cases
// stay in their table and are read by reference; a copy would not keep that array alive.
struct UsageCase {
  std::initializer_list<const char*> args;
  std::string error;
};

TEST(CommandOptionsTest, EachUsageErrorInOneLine) {
  // Conflicts depend on the options given, not on their values: "-r sound" names the default
  // relation and still lacks a WORD. "--rhyme=2" is accepted with "-r rhyme" in the first test but
  // refused here with "-r cohort". The last case sends an escape byte, which must come back as the
  // two characters "\e".
  const UsageCase cases[] = {
      {{"-r", "rhymes", "beau"},
       "invalid argument 'rhymes' for '--rule' (valid: sound, neighbour, substitution, "
       "addition, deletion, homophone, rhyme, cohort, carrier, embedded)"},
      {{"-c", "-l", "beau"}, "options '--count' and '--long' cannot go together"},
      {{"-t", "--limit=3", "beau"}, "options '--table' and '--limit' cannot go together"},
      {{"--contrast=p:b", "-r", "rhyme", "beau"},
       "options '--contrast' and '--rule' cannot go together"},
      {{"-r", "cohort", "--rhyme=2", "beau"}, "options '--rhyme' and '--rule' cannot go together"},
      {{"--unit=lemma", "beau"},
       "invalid argument 'lemma' for '--unit' (valid: word, pronunciation, entry)"},
      {{"--class=nm", "beau"},
       "invalid argument 'nm' for '--class' (valid: two-letter codes such as NM,VB)"},
      {{"--limit=-1", "beau"}, "invalid argument '-1' for '--limit' (valid: a whole number)"},
      {{"--encoding=latin1", "beau"},
       "invalid argument 'latin1' for '--encoding' (valid: auto, utf-8, cp437)"},
      {{"beau", "-r"}, "option requires an argument -- 'r'"},
      {{"beau", "--rule"}, "option '--rule' requires an argument"},
      {{"--count=3", "beau"}, "option '--count' doesn't allow an argument"},
      {{"--bogus", "beau"}, "unrecognized option '--bogus'"},
      {{"-x", "beau"}, "invalid option -- 'x'"},
      {{"-p"}, "missing WORD (use - to read words from standard input)"},
      {{"-r", "sound", "-d", "mots.txt"}, "missing WORD (use - to read words from standard input)"},
      // Bytes of the command line reach the message made printable.
      {{"--rule=\x1b[2J", "beau"},
       "invalid argument '\\e[2J' for '--rule' (valid: sound, neighbour, substitution, "
       "addition, deletion, homophone, rhyme, cohort, carrier, embedded)"},
  };
  for (const UsageCase& c : cases) {
    const CommandOptions o = Read(c.args);
    // The expected message is printed on failure to tell which case it was, since all of them
    // share this line.
    EXPECT_EQ(o.action, Action::USAGE_ERROR) << c.error;
    EXPECT_EQ(o.error, c.error);
  }
}

// Anything the reader kept from one call to the next, such as its place in the arguments or a flag
// already set, would show in the second result as a lost word or a stray "-p".
TEST(CommandOptionsTest, ReadingTwiceStartsAfresh) {
  // Stops the test here if the first call did not read both words, as the second would then prove
  // nothing.
  ASSERT_EQ(Read({"-p", "beau", "pot"}).words.size(), 2u);
  const CommandOptions again = Read({"bol"});
  EXPECT_EQ(again.words, (std::vector<std::string>{"bol"}));
  EXPECT_FALSE(again.query.phonemes);
}

}  // namespace
}  // namespace command_line
