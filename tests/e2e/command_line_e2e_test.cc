// The command-line mode of the real program, its streams pipes: each rule on a dictionary
// small enough to check by hand, a lexicon table beside it, accented words in both Unicode forms,
// the output forms, words from standard input, words not found, bad options, dictionaries that
// cannot be read, a reader that goes away; and the default rule against the full-screen listing on
// the shipped dictionary.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

// CP437 as the dictionary is written: é is 82h. "--" has no separator: it repeats the
// entry before it, as the full-screen listing does.
const std::string DICTIONARY =
    "NMbo/beau\r\n"
    "NMpo/pot\r\n"
    "--\r\n"
    "NMbo/bot\r\n"
    "NMo/eau\r\n"
    "NMbol/bol\r\n"
    "NMete/\x82t\x82\r\n"
    "NMetE/\x82tait\r\n"
    "NMkafe/caf\x82\r\n"
    "NMte/th\x82\r\n"
    "NMfi/fils\r\n"
    "NMfis/fils\r\n"
    "NMfil/fil\r\n"
    "NMi/y\r\n";

const std::string ETE_NFC = "\xc3\xa9t\xc3\xa9";    // U+00E9 t U+00E9
const std::string ETE_NFD = "e\xcc\x81te\xcc\x81";  // e U+0301 t e U+0301
const std::string TRY_HELP = "Try 'voxibar --help' for more information.\n";

struct RunCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;  // standard input
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class CommandLineE2e : public testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override { folder_.Write("dico.txt", DICTIONARY); }
  CommandResult Run(std::vector<std::string> args, std::string input = {}) const {
    return RunCommand({std::move(args), std::move(input), folder_.path()});
  }
  FixtureFolder folder_;
};

TEST_P(CommandLineE2e, PrintsTheAnswer) {
  const RunCase& c = GetParam();
  const CommandResult r = Run(c.args, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

std::string Name(const testing::TestParamInfo<RunCase>& info) { return info.param.name; }

const RunCase ANSWERS[] = {
    // The full-screen comparison, the word itself among the matches: each written form
    // once; as entries, an entry as often as the items that stand for it.
    {"Sound", {"beau"}, "", "beau\npot\nbot\nbol\n", "", 0},
    {"SoundAsEntries",
     {"--rule=sound", "-u", "entry", "beau"},
     "",
     "beau\npot\npot\nbot\nbol\n",
     "",
     0},
    {"AccentedNfc", {ETE_NFC}, "", "\xc3\xa9t\xc3\xa9\n\xc3\xa9tait\n", "", 0},
    {"AccentedNfd", {ETE_NFD}, "", "\xc3\xa9t\xc3\xa9\n\xc3\xa9tait\n", "", 0},
    // Deleted at the start, replaced at the end; neither the word nor its homophone.
    {"Neighbour", {"-r", "neighbour", ETE_NFC}, "", "\xc3\xa9tait\nth\xc3\xa9\n", "", 0},
    {"NeighbourUsSpelling", {"--rule=neighbor", "beau"}, "", "pot\neau\nbol\n", "", 0},
    // Every reading of fils, the homophones of each left out.
    {"NeighbourOfEveryReading", {"-rneighbour", "fils"}, "", "fil\ny\n", "", 0},
    {"Homophone", {"--rule", "homophone", "beau"}, "", "bot\n", "", 0},
    {"HomophoneNone", {"-r", "homophone", "fils"}, "", "", "", 0},
    {"Rhyme", {"--rule=rhyme", "caf\xc3\xa9"}, "", "\xc3\xa9t\xc3\xa9\nth\xc3\xa9\n", "", 0},
    {"Phonemes", {"-p", "beau"}, "", "beau\tbo\npot\tpo\nbot\tbo\nbol\tbol\n", "", 0},
    {"Count", {"-c", "beau"}, "", "4\n", "", 0},
    {"CountOfEntries", {"-c", "--unit=entry", "beau"}, "", "5\n", "", 0},
    // Two written forms fils, one pronunciation each: fil and y sound as neither.
    {"CountOfPronunciations", {"-c", "-u", "pronunciation", "fils"}, "", "3\n", "", 0},
    {"CountOfNone", {"-c", "-r", "homophone", "fils"}, "", "0\n", "", 0},
    {"CountSeveral", {"--count", "beau", ETE_NFC}, "", "beau\t4\n\xc3\xa9t\xc3\xa9\t2\n", "", 0},
    {"Several", {"-r", "homophone", "-p", "beau", "pot"}, "", "beau\tbot\tbo\n", "", 0},
    // Lines of standard input: CR LF and LF alike, empty lines skipped, the last without
    // a line end; the input's word as it was given (NFD) starts its lines.
    {"StandardInput",
     {"-c", "-"},
     "beau\r\n\n" + ETE_NFD + "\nfils",
     "beau\t4\n" + ETE_NFD + "\t2\nfils\t2\n",
     "",
     0},
    {"StandardInputAmongWords",
     {"-r", "homophone", "bot", "-", "pot"},
     "beau\n",
     "bot\tbeau\nbeau\tbot\n",
     "",
     0},
    {"EmptyStandardInput", {"-"}, "", "", "", 0},
    // Not found: named on standard error with the closest spellings, the others answered.
    {"NotFound",
     {"-c", "beaux", "bot"},
     "",
     "beaux\t\nbot\t4\n",
     "voxibar: beaux: not in the dictionary; did you mean beau or eau?\n",
     1},
    {"AccentsMissing",
     {"ete"},
     "",
     "",
     "voxibar: ete: not in the dictionary; did you mean \xc3\xa9t\xc3\xa9?\n",
     1},
    {"NothingClose", {"xylophone"}, "", "", "voxibar: xylophone: not in the dictionary\n", 1},
    {"NotInTheCharacterSet",
     {"c\xc5\x93ur"},
     "",
     "",
     "voxibar: c\xc5\x93ur: not in the dictionary\n",
     1},
    {"NotUtf8", {"b\xff"}, "", "", "voxibar: b\\xff: not valid UTF-8\n", 1},
    {"EmptyWordQuoted", {""}, "", "", "voxibar: '': not in the dictionary\n", 1},
    {"BlanksAroundStandardInputLines", {"-c", "-"}, " beau \t\n  \n", "beau\t4\n", "", 0},
    {"Pronunciation", {"-r", "homophone", "/bo/"}, "", "beau\nbot\n", "", 0},
    {"PronunciationNotInTheCode",
     {"/bx/"},
     "",
     "",
     "voxibar: /bx/: not a pronunciation in the phoneme code\n",
     1},
    {"CountsLineUpWithTheirWords",
     {"--header", "-c", "-r", "homophone", "beau", "xyz", "pot"},
     "",
     "word\tcount\nbeau\t1\nxyz\t\npot\t0\n",
     "voxibar: xyz: not in the dictionary\n",
     1},
    {"LetterCaseIgnored", {"-i", "-r", "homophone", "BEAU"}, "", "bot\n", "", 0},
    {"MinimalPair", {"--contrast=b:p", "beau"}, "", "pot\tinitial\n", "", 0},
    {"PairsOfTheWholeDictionary",
     {"--contrast=p:b"},
     "",
     "pot\tbeau\tinitial\npot\tbot\tinitial\n",
     "",
     0},
    {"Where", {"--where=^Vt"}, "", "\xc3\xa9t\xc3\xa9\n\xc3\xa9tait\n", "", 0},
    {"TableOfOneWord",
     {"-t", "fil"},
     "",
     // fils, read fi and fis, is one neighbour of both kinds; no frequencies in dico.txt.
     "fil\tfil\tNM\t\t1\t0\t1\t1\t0\t1\t\t\t\t1\t3\t0\n",
     "",
     0},
    {"ControlsShownSafely",
     {"-"},
     "a\x1b[2J\n",
     "",
     "voxibar: a\\e[2J: not in the dictionary\n",
     1},
};
INSTANTIATE_TEST_SUITE_P(Answers, CommandLineE2e, testing::ValuesIn(ANSWERS), Name);

const RunCase USAGE_ERRORS[] = {
    {"UnknownRule",
     {"--rule=sonic", "beau"},
     "",
     "",
     "voxibar: invalid argument 'sonic' for '--rule' (valid: sound, neighbour, substitution, "
     "addition, deletion, homophone, rhyme, cohort, carrier, embedded)\n" +
         TRY_HELP,
     2},
    {"UnknownLongOption",
     {"--colour", "beau"},
     "",
     "",
     "voxibar: unrecognized option '--colour'\n" + TRY_HELP,
     2},
    {"UnknownShortOption",
     {"-x", "beau"},
     "",
     "",
     "voxibar: invalid option -- 'x'\n" + TRY_HELP,
     2},
    {"MissingShortArgument",
     {"beau", "-r"},
     "",
     "",
     "voxibar: option requires an argument -- 'r'\n" + TRY_HELP,
     2},
    {"MissingLongArgument",
     {"beau", "--dictionary"},
     "",
     "",
     "voxibar: option '--dictionary' requires an argument\n" + TRY_HELP,
     2},
    {"ArgumentNotAllowed",
     {"--count=3", "beau"},
     "",
     "",
     "voxibar: option '--count' doesn't allow an argument\n" + TRY_HELP,
     2},
    {"NoWord",
     {"-c"},
     "",
     "",
     "voxibar: missing WORD (use - to read words from standard input)\n" + TRY_HELP,
     2},
    {"CountWithPhonemes",
     {"-c", "-p", "beau"},
     "",
     "",
     "voxibar: options '--count' and '--phonemes' cannot go together\n" + TRY_HELP,
     2},
    {"TableWithRule",
     {"--table", "-r", "rhyme", "beau"},
     "",
     "",
     "voxibar: options '--table' and '--rule' cannot go together\n" + TRY_HELP,
     2},
    {"OnsetWithoutCohort",
     {"--onset=3", "beau"},
     "",
     "",
     "voxibar: option '--onset' needs '--rule=cohort'\n" + TRY_HELP,
     2},
    {"ContrastOfOnePhoneme",
     {"--contrast=p:p", "beau"},
     "",
     "",
     "voxibar: invalid argument 'p:p' for '--contrast' (valid: two different phonemes, A:B)\n" +
         TRY_HELP,
     2},
    {"SyllablesBackwards",
     {"--syllables=3-1", "beau"},
     "",
     "",
     "voxibar: invalid argument '3-1' for '--syllables' (valid: N, N-M, N- or -M)\n" + TRY_HELP,
     2},
    {"AllWithWords",
     {"-a", "beau"},
     "",
     "",
     "voxibar: option '--all' takes no WORD\n" + TRY_HELP,
     2},
    {"MinFrequencyWithoutFrequencies",
     {"--min-freq=3", "beau"},
     "",
     "",
     "voxibar: the dictionary has no frequencies, so '--min-freq' keeps no word\n",
     2},
    // After "--" a word may start with a dash.
    {"WordAfterDoubleDash", {"--", "-x"}, "", "", "voxibar: -x: not in the dictionary\n", 1},
};
INSTANTIATE_TEST_SUITE_P(UsageErrors, CommandLineE2e, testing::ValuesIn(USAGE_ERRORS), Name);

TEST_F(CommandLineE2e, HelpAndVersion) {
  const CommandResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: voxibar [OPTION]... [WORD]...\n")) << help.out;
  for (const char* option : {"--rule=RULE", "--phonemes", "--count", "--dictionary=FILE",
                             "--verbose", "--help", "--version", "neighbour", "homophone", "rhyme",
                             "./lexicon.tsv", "share/voxibar/dico.txt"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(Run({"-h", "beau"}).out, help.out);
  // Every option in both --help and the manual (where troff writes a dash \-).
  std::ifstream page(VOXIBAR_SOURCE_DIR "/docs/voxibar.1");
  const std::string manual((std::istreambuf_iterator<char>(page)),
                           std::istreambuf_iterator<char>());
  for (const std::string option :
       {"rule",   "onset",      "rhyme",       "contrast", "all",      "table",
        "count",  "unit",       "syllables",   "class",    "min-freq", "where",
        "sort",   "limit",      "ignore-case", "ipa",      "phonemes", "long",
        "header", "dictionary", "encoding",    "verbose",  "help",     "version"}) {
    EXPECT_NE(help.out.find("--" + option), std::string::npos) << option;
    std::string troff = "\\-\\-";
    for (const char c : option) troff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(troff), std::string::npos) << option;
  }

  const CommandResult version = Run({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("voxibar 1.")) << version.out;
  EXPECT_NE(version.out.find("GPL"), std::string::npos);
}

struct DictionaryCase {
  const char* name;
  std::string contents;  // written as bad.txt
  std::string message;   // after "voxibar: "
};

void PrintTo(const DictionaryCase& c, std::ostream* os) { *os << c.name; }

class BadDictionaryE2e : public testing::TestWithParam<DictionaryCase> {};

TEST_P(BadDictionaryE2e, EndsWithStatusTwoAndSaysWhy) {
  const DictionaryCase& c = GetParam();
  FixtureFolder folder;
  folder.Write("bad.txt", c.contents);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"beau"}, std::vector<std::string>{"-c", "-"}}) {
    std::vector<std::string> args{"-d", "bad.txt"};
    args.insert(args.end(), words.begin(), words.end());
    const CommandResult r = RunCommand({args, "beau\n", folder.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "voxibar: bad.txt" + c.message + "\n");
  }
}

const DictionaryCase BAD_DICTIONARIES[] = {
    {"Empty", "", ": no dictionary entry in the file (lines such as NMb3/bon)"},
    {"NoEntry", "hello\r\n", ": no dictionary entry in the file (lines such as NMb3/bon)"},
    {"LastLineUnended", "NMbo/beau\r\nNMpo/pot", ":2: the last line has no line end"},
    {"QuoteUnclosed", "NMbo/beau\r\n\"NMpo/pot\r\n\r\n",
     ":3: the file ends inside an item opened with a double quote"},
    {"EndMarkInsideItem", "NMbo/beau\r\nNMpo\x1a/pot\r\n",
     ":2: the data end inside an item, at the end-of-file byte 1Ah"},
    // Named by its item: the second, after a line that repeats the first entry.
    {"EntryWithoutWrittenForm", "NMbo/beau\r\n--\r\nNMpo/\r\n",
     ":3: an entry without a written form"},
    // Lexicon tables, told by their header whatever the file's name.
    {"TableWithoutPhonetic", "written\tclass\nbeau\tNM\n", ":1: the header has no column phonetic"},
    {"TableColumnTwice", "written\tphonetic\tclass\tclass\nbeau\tbo\tAJ\tNM\n",
     ":1: the header names the column class twice"},
    {"TableRowShort", "written\tphonetic\tclass\nbeau\tbo\tNM\npot\tpo\n",
     ":3: 2 fields where the header has 3"},
    {"TableBadEscape", "written\tphonetic\nbe\\au\tbo\n",
     ":2: written: a backslash not followed by t, n, r or a backslash"},
    {"TableNotUtf8", "written\tphonetic\n\x82t\x82\tete\n", ":2: written: not valid UTF-8"},
    {"TableBadFrequency", "written\tphonetic\tper_million\nbeau\tbo\t1,5\n",
     ":2: per_million: not a frequency (a decimal number such as 12.5, at least 0)"},
    {"TableBadClass", "written\tphonetic\tclass\nbeau\tbo\tnom\n",
     ":2: class: not a word class (two capital letters, such as NM)"},
    {"TableEmptyForm", "written\tphonetic\nbeau\t\n", ":2: no phonetic form"},
    {"TableLineTooLong", "written\tphonetic\nbeau\tbo\t" + std::string(5000, 'x') + "\n",
     ":2: a line longer than 4096 bytes"},
};
INSTANTIATE_TEST_SUITE_P(Malformed, BadDictionaryE2e, testing::ValuesIn(BAD_DICTIONARIES),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened or read, named as the dictionary, in both modes: the
// full-screen program says so before it takes the terminal.
void ExpectUnreadable(const CommandOptions& run, const std::string& file,
                      const std::string& reason) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"beau"}, std::vector<std::string>{}}) {
    CommandOptions o = run;
    o.args.push_back("--dictionary=" + file);
    o.args.insert(o.args.end(), words.begin(), words.end());
    const CommandResult r = RunCommand(o);
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_EQ(r.out, "") << file;
    EXPECT_EQ(r.err, "voxibar: " + file + ": " + reason + "\n");
  }
}

// A dico.txt written in UTF-8 is read as UTF-8, told from its bytes, œ kept; forced to
// CP437 its é is two characters.
TEST_F(CommandLineE2e, Utf8DictionaryToldFromItsBytes) {
  folder_.Write("utf8.txt",
                "NMete/\xc3\xa9t\xc3\xa9\r\nNMetE/\xc3\xa9tais\r\nNMk9R/c\xc5\x93ur\r\n");
  CommandResult r = Run({"-d", "utf8.txt", ETE_NFD});
  EXPECT_EQ(r.out, ETE_NFC + "\n\xc3\xa9tais\n");
  EXPECT_EQ(r.status, 0) << r.err;
  r = Run({"-d", "utf8.txt", "-p", "c\xc5\x93ur"});
  EXPECT_EQ(r.out, "c\xc5\x93ur\tk9R\n");
  r = Run({"--encoding=cp437", "-d", "utf8.txt", ETE_NFC});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  r = Run({"--encoding=utf-8", "-c", "--", ETE_NFC});  // the fixture's CP437 é is no UTF-8
  EXPECT_EQ(r.err, "voxibar: dico.txt:7: a written form that is not UTF-8\n");
  EXPECT_EQ(r.status, 2);
}

// The queries on a lexicon table, with its classes and frequencies: the filters and order
// that need them, -l's columns, and the table's frequency measures.
TEST_F(CommandLineE2e, QueriesOnALexiconTable) {
  folder_.Write("table.tsv",
                "written\tphonetic\tclass\tper_million\n"
                "beau\tbo\tAJ\t120\n"
                "pot\tpo\tNM\t30\n"
                "bol\tbOl\tNM\t8\n"
                "bot\tbo\tNM\t2\n"
                "eau\to\tNM\t60\n"
                "c\xc5\x93ur\tk9R\tNM\t200\n");
  struct TableCase {
    std::vector<std::string> args;
    std::string out;
  };
  const TableCase cases[] = {
      {{"-r", "neighbour", "--sort=frequency", "-l", "beau"},
       "eau\tNM\t60\t-b initial\npot\tNM\t30\tb>p initial\n"},
      {{"-r", "neighbour", "--min-freq=50", "--class=NM", "beau"}, "eau\n"},
      {{"-r", "neighbour", "--sort=alpha", "--limit=1", "beau"}, "eau\n"},
      // beau: bot sounds the same; pot and eau are one edit away, neither more frequent:
      // (log10 31 + log10 61) / 2, and log 121 over the sum of the three logs; bo stops
      // being bOl's start at its second phoneme.
      {{"-t", "beau"}, "beau\tbo\tAJ\t120\t1\t1\t2\t1\t0\t1\t0\t1.638\t0.3886\t1\t2\t3\n"},
      {{"--where=9", "-p"}, "c\xc5\x93ur\tk9R\n"},
  };
  for (const TableCase& c : cases) {
    std::vector<std::string> args{"-d", "table.tsv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = Run(args);
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// A pattern that cannot be compiled is said with the reason.
TEST_F(CommandLineE2e, InvalidPattern) {
  const CommandResult r = Run({"--where=(", "beau"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("voxibar: invalid pattern '(' for '--where': ")) << r.err;
}

TEST_F(CommandLineE2e, DictionaryThatCannotBeRead) {
  std::filesystem::create_directory(folder_.PathOf("sub"));
  ExpectUnreadable({{}, "", folder_.path()}, "nothere.txt", "No such file or directory");
  ExpectUnreadable({{}, "", folder_.path()}, "sub", "Is a directory");
}

// Root reads a file whatever its mode: the ordinary user meets the refusal.
TEST(CommandLineAsUserE2e, DictionaryLockedFromItsReader) {
  const UserStage stage(OrdinaryUser(), VOXIBAR_BINARY);
  if (!stage.ready()) GTEST_SKIP() << stage.why_not();
  const FixtureFolder folder(stage.path());
  ::chmod(folder.path().c_str(), 0755);
  folder.Write("locked.txt", DICTIONARY);
  ::chmod(folder.PathOf("locked.txt").c_str(), 0);
  const std::vector<std::string> command = stage.Command();
  ExpectUnreadable({{command.begin() + 1, command.end()}, "", folder.path(), command.front()},
                   "locked.txt", "Permission denied");
}

// -d reads the file named, not ./dico.txt, under its whole name however long.
TEST_F(CommandLineE2e, DictionaryNamed) {
  const std::string deep =
      std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
  std::filesystem::create_directories(folder_.PathOf(deep));
  for (const std::string& name : {std::string("other.txt"), deep + "/other.txt"}) {
    SCOPED_TRACE(name);
    folder_.Write(name, "NMbo/beau\r\nNMbi/bis\r\n");
    const CommandResult r = Run({"-d", folder_.PathOf(name), "beau"});
    EXPECT_EQ(r.out, "beau\nbis\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// A lexicon table in the folder is read before its dico.txt: its UTF-8 forms asked for in
// either Unicode form and printed as they stand (œ, which CP437 lacks, included), a form
// with an escaped tab printed escaped so that a match stays one line, suggestions folded
// from UTF-8, -v naming the file.
TEST_F(CommandLineE2e, LexiconTableBesideDicoTxt) {
  folder_.Write("lexicon.tsv",
                "written\tphonetic\tclass\tper_million\tlemma\n"
                "beau\tbo\tAJ\t120\tbeau\n"
                "bœuf\tb9f\tNM\t8.5\tbœuf\n"
                "bof\tbOf\tIJ\t2\tbof\n"
                "été\tete\tNM\t300\tété\n"
                "étai\tetE\tNM\t1\tétai\n"
                "b\\to\tbo\t\t\t\n");
  struct LexiconCase {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  };
  const LexiconCase cases[] = {
      {{"beau"}, "beau\nb\\to\n", "", 0},
      {{"-p", "bœuf"}, "bœuf\tb9f\nbof\tbOf\n", "", 0},
      {{"-c", ETE_NFC, ETE_NFD}, ETE_NFC + "\t2\n" + ETE_NFD + "\t2\n", "", 0},
      {{"boeuf"}, "", "voxibar: boeuf: not in the dictionary; did you mean bœuf or bof?\n", 1},
      {{"-v", "-c", "bof"}, "2\n", "voxibar: dictionary lexicon.tsv: 6 entries (UTF-8)\n", 0},
      {{"-v", "-c", "-d", "dico.txt", "beau"},
       "4\n",  // pot once, though two items stand for it
       "voxibar: dictionary dico.txt: 13 entries (CP437)\n",
       0},
  };
  for (const LexiconCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CommandResult r = Run(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// A reader that stops early ends the program without a word on standard error, whether
// the program is stopped by SIGPIPE or, with it ignored, sees its writes fail. The output
// is larger than a pipe holds, so the program is still writing when the reader goes.
TEST_F(CommandLineE2e, ClosedPipeIsQuiet) {
  std::string words;
  for (int i = 0; i < 20000; ++i) words += "beau\n";
  folder_.Write("words", words);
  for (const std::string trap : {"", "trap '' PIPE; "}) {
    const CommandResult r =
        RunCommand({{"-c", trap + "\"$0\" -p - <words 2>err | head -1; echo \"${PIPESTATUS[0]}\"",
                     VOXIBAR_BINARY},
                    "",
                    folder_.path(),
                    "/bin/bash"});
    EXPECT_EQ(r.out, "beau\tbeau\tbo\n141\n") << trap;
    EXPECT_EQ(folder_.Read("err"), "") << trap;
  }
}

// Output that cannot be written is an error of its own, said on standard error.
TEST_F(CommandLineE2e, FullOutputDevice) {
  const CommandResult r = RunCommand({{"-c", "\"$0\" beau >/dev/full; echo \"$?\"", VOXIBAR_BINARY},
                                      "",
                                      folder_.path(),
                                      "/bin/bash"});
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(r.err, "voxibar: write error: No space left on device\n");
}

// Standard input that cannot be read ends the run after the words answered before it.
TEST_F(CommandLineE2e, UnreadableStandardInput) {
  const CommandResult r =
      RunCommand({{"-c", "\"$0\" -c beau - </", VOXIBAR_BINARY}, "", folder_.path(), "/bin/bash"});
  EXPECT_EQ(r.out, "beau\t4\n");
  EXPECT_EQ(r.err, "voxibar: standard input: Is a directory\n");
  EXPECT_EQ(r.status, 2);
}

// The lines of a result file, CP437 with CR LF, as the written forms in UTF-8: each line
// is the match, blanks to the next zone, the target.
std::vector<std::string> ResultMatches(const std::string& cp437) {
  iconv_t cd = ::iconv_open("UTF-8", "CP437");
  std::string utf8(cp437.size() * 3, '\0');
  char* in = const_cast<char*>(cp437.data());
  std::size_t in_left = cp437.size();
  char* out = utf8.data();
  std::size_t out_left = utf8.size();
  ::iconv(cd, &in, &in_left, &out, &out_left);
  ::iconv_close(cd);
  utf8.resize(utf8.size() - out_left);
  std::vector<std::string> matches;
  std::istringstream lines(utf8);
  for (std::string line; std::getline(lines, line);)
    matches.push_back(line.substr(0, line.find(' ')));
  return matches;
}

std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The default rule is the full-screen program's comparison: for the same dictionary, as
// entries, the same words in the same order as the full-screen listing saves them.
TEST(CommandLineAgainstFullScreen, SameWordsInTheSameOrder) {
  FixtureFolder folder;
  std::filesystem::copy_file(VOXIBAR_SOURCE_DIR "/data/dico.txt", folder.PathOf("dico.txt"));
  // Short and long targets, lists of one page and of many.
  for (const std::string word : {"bon", "a", "chat", "est", "fils", "pain", "maintenant"}) {
    const CommandResult command = RunCommand({{"--unit=entry", word}, "", folder.path()});
    ASSERT_EQ(command.status, 0) << word << ": " << command.err;

    SessionOptions options;
    options.cwd = folder.path();
    PtySession s(options);
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send(word + "\ryres\r");
    // A key for every pause of the listing, then the end's c.
    s.Send(std::string(OutputLines(command.out).size() / 11 + 1, 'x'));
    ASSERT_TRUE(s.WaitForText(FINISHED));
    s.Send("cq");
    const ExitStatus status = s.WaitExit();
    ASSERT_TRUE(status.exited && status.code == 0) << status.Describe();
    EXPECT_EQ(ResultMatches(folder.Read("res.txt")), OutputLines(command.out)) << word;
  }
}

}  // namespace
}  // namespace e2e
