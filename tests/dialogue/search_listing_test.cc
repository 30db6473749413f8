// Whole searches in-process: the listing with its pauses, the result file's bytes, the
// lookup's not-found path, the errors at the end of a short dictionary and the refusal
// of a result file that would overwrite the dictionary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/screen_texts.h"
#include "tests/dialogue/scripted_console.h"

namespace dialogue {
namespace {

using testing_support::InTemporaryFolder;
using testing_support::Row;
using testing_support::RunWithKeys;
using testing_support::WriteDictionary;

std::string Name(int i) { return (i < 10 ? "m0" : "m") + std::to_string(i); }

// The target "beau" first, then `count - 1` other entries one phoneme away (m02, m03 ...).
std::vector<std::string> Matches(int count) {
  std::vector<std::string> lines{"AJbO/beau"};
  for (int i = 2; i <= count; ++i) {
    lines.push_back("NMbo/" + Name(i));
  }
  return lines;
}

std::string MatchLine(int i) {
  if (i == 1) return "beau / beau";
  return "beau / " + Name(i);
}

const std::string PAUSE(text::PAUSE_LINE);

class SearchTest : public InTemporaryFolder {};

TEST_F(SearchTest, TenMatchesListWithoutAPause) {
  WriteDictionary(Matches(10));
  auto run = RunWithKeys({"beau\r", "n", "c", "q"});
  ASSERT_EQ(run.error, 0);
  EXPECT_EQ(Row(run.grid, 1), "Looking for words which sound like beau");
  EXPECT_EQ(Row(run.grid, 2), "");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Row(run.grid, 2 + i), MatchLine(i));
  EXPECT_EQ(Row(run.grid, 13), "");
  EXPECT_EQ(Row(run.grid, 14), text::FINISHED);
  EXPECT_EQ(Row(run.grid, 15), "");
  EXPECT_EQ(Row(run.grid, 16), "");
  EXPECT_EQ(Row(run.grid, 17), text::CHOICE);
  EXPECT_EQ(run.grid.row, 18);
  EXPECT_EQ(run.grid.column, 1);
  EXPECT_FALSE(std::filesystem::exists("beau.txt"));
}

TEST_F(SearchTest, TheEleventhMatchPausesUntilAKey) {
  WriteDictionary(Matches(12));
  auto run = RunWithKeys({"beau\r", "n", "x", "c", "q"});
  ASSERT_EQ(run.error, 0);
  // The wait that the x answers: the pause line under the eleventh match, an empty row,
  // and the twelfth match not yet shown.
  const console::Grid* pause = nullptr;
  for (const auto& g : run.waits)
    if (Row(g, 14) == PAUSE) {
      pause = &g;
      break;
    }
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(Row(*pause, 13), MatchLine(11));
  EXPECT_EQ(Row(*pause, 15), "");
  EXPECT_EQ(Row(*pause, 16), "");
  EXPECT_EQ(pause->row, 16);
  EXPECT_EQ(Row(run.grid, 16), MatchLine(12));
  EXPECT_EQ(Row(run.grid, 18), text::FINISHED);
}

TEST_F(SearchTest, TwentyTwoMatchesPauseTwiceEvenWithNothingAfter) {
  WriteDictionary(Matches(22));
  // Without the second key the dialogue would wait for ever: the script would run out.
  auto run = RunWithKeys({"beau\r", "n", " ", " ", "c", "q"});
  ASSERT_EQ(run.error, 0);
  // The listing scrolled ten rows: from the bottom up, the cursor's empty row, the choice
  // prompt, two empty rows, the finished message, two empty rows (one after the second pause),
  // the second pause line, the 22nd match.
  EXPECT_EQ(run.grid.row, 24);
  EXPECT_EQ(Row(run.grid, 23), text::CHOICE);
  EXPECT_EQ(Row(run.grid, 22), "");
  EXPECT_EQ(Row(run.grid, 21), "");
  EXPECT_EQ(Row(run.grid, 20), text::FINISHED);
  EXPECT_EQ(Row(run.grid, 19), "");
  EXPECT_EQ(Row(run.grid, 18), "");
  EXPECT_EQ(Row(run.grid, 17), PAUSE);
  EXPECT_EQ(Row(run.grid, 16), MatchLine(22));
  EXPECT_EQ(Row(run.grid, 6), MatchLine(12));
  EXPECT_EQ(Row(run.grid, 5), "");
  EXPECT_EQ(Row(run.grid, 4), PAUSE);
  EXPECT_EQ(Row(run.grid, 3), MatchLine(11));
}

TEST_F(SearchTest, KeysTypedAheadAnswerThePauseAndTheQuestions) {
  WriteDictionary(Matches(11));
  auto run = RunWithKeys({"beau\rnxcq"});
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(Row(run.grid, 17), text::FINISHED);
}

// A result-file line: the match, blanks to the next zone, the target, CR LF.
std::string FileLine(const std::string& match, const std::string& target) {
  return match + std::string(14 - match.size() % 14, ' ') + target + "\r\n";
}

TEST_F(SearchTest, SavedMatchesGoToTheResultFileMatchFirst) {
  WriteDictionary(Matches(3));
  auto run = RunWithKeys({"beau\r", "y", "res\r", "c", "q"});
  ASSERT_EQ(run.error, 0);
  EXPECT_EQ(Slurp("res.txt"),
            "beau          beau\r\n"
            "m02           beau\r\n"
            "m03           beau\r\n");
  EXPECT_EQ(Row(run.grid, 6), "");
  EXPECT_EQ(Row(run.grid, 7), text::FINISHED);
  EXPECT_EQ(Row(run.grid, 8), "");
  EXPECT_EQ(Row(run.grid, 9),
            "All the words which sound like beau have been saved in a file called res.txt");
  EXPECT_EQ(Row(run.grid, 10), "");
  EXPECT_EQ(Row(run.grid, 11), text::CHOICE);
}

TEST_F(SearchTest, ZonesPadLongWordsToTheNextFourteenColumns) {
  WriteDictionary({"VBbOtuk/abcdefghijklmn", "VBbOtukb/abcdefghijklmno", "VBbOtuka/x"});
  auto run = RunWithKeys({"x\r", "y", "out\r", "c", "q"});
  ASSERT_EQ(run.error, 0);
  EXPECT_EQ(Slurp("out.txt"), FileLine("abcdefghijklmn", "x") + FileLine("abcdefghijklmno", "x") +
                                  FileLine("x", "x"));
  EXPECT_EQ(FileLine("abcdefghijklmn", "x"), "abcdefghijklmn" + std::string(14, ' ') + "x\r\n");
  EXPECT_EQ(FileLine("abcdefghijklmno", "x"), "abcdefghijklmno" + std::string(13, ' ') + "x\r\n");
}

TEST_F(SearchTest, AWordNotFoundIsReportedAndAskedForAgain) {
  WriteDictionary(Matches(1));
  auto run = RunWithKeys({"nothing\r", "beau\r", "n", "c", "q"});
  ASSERT_EQ(run.error, 0);
  const console::Grid* asked_again = nullptr;
  for (const auto& g : run.waits)
    if (!asked_again && Row(g, 1) == "nothing cannot be found in this dictionary") asked_again = &g;
  ASSERT_NE(asked_again, nullptr);
  EXPECT_EQ(Row(*asked_again, 2), "");
  EXPECT_EQ(Row(*asked_again, 3), "");
  EXPECT_EQ(Row(*asked_again, 4), text::WORD_PROMPT.substr(0, text::WORD_PROMPT.size() - 1));
  EXPECT_EQ(Row(*asked_again, 5), "?");
  EXPECT_EQ(asked_again->row, 5);
  EXPECT_EQ(asked_again->column, 3);
}

TEST_F(SearchTest, ASecondSearchStartsAfreshWithThePageCounterAtZero) {
  // Six matches each: two searches in a row must not add up to a pause.
  WriteDictionary(Matches(6));
  auto run = RunWithKeys({"beau\r", "n", "c", "o", "beau\r", "n", "c", "q"});
  ASSERT_EQ(run.error, 0);
  for (const auto& g : run.waits)
    for (int r = 1; r <= 24; ++r) EXPECT_NE(Row(g, r), PAUSE);
  std::vector<const console::Grid*> title_screens;
  for (const auto& g : run.waits)
    if (Row(g, 1) == text::TITLE && g.row == 6 && g.column == 3) title_screens.push_back(&g);
  ASSERT_EQ(title_screens.size(), 2u);
  EXPECT_EQ(Row(*title_screens[1], 3), text::PURPOSE);
  EXPECT_EQ(Row(*title_screens[1], 5), text::WORD_PROMPT.substr(0, text::WORD_PROMPT.size() - 1));
  EXPECT_EQ(Row(*title_screens[1], 6), "?");
  EXPECT_EQ(Row(*title_screens[1], 7), "");
}

TEST_F(SearchTest, AShortDictionaryFailsInTheLookupPass) {
  WriteDictionary(Matches(3), 100);
  auto run = RunWithKeys({"absent\r"});
  EXPECT_EQ(run.error, 62);
  EXPECT_EQ(run.location, 210);
}

TEST_F(SearchTest, AShortDictionaryFailsInTheSearchPassKeepingTheSavedLines) {
  WriteDictionary(Matches(3), 100);
  auto run = RunWithKeys({"beau\r", "y", "part\r"});
  EXPECT_EQ(run.error, 62);
  EXPECT_EQ(run.location, 410);
  EXPECT_EQ(Slurp("part.txt"),
            "beau          beau\r\n"
            "m02           beau\r\n"
            "m03           beau\r\n");
  EXPECT_EQ(Row(run.grid, 5), MatchLine(3));
  EXPECT_EQ(run.grid.row, 6);  // the error report goes below the last match line
}

TEST_F(SearchTest, AMissingDictionaryIsError53) {
  auto run = RunWithKeys({"beau\r"});
  EXPECT_EQ(run.error, 53);
  EXPECT_EQ(run.location, 200);
}

class ResultNameTest : public SearchTest, public testing::WithParamInterface<std::string> {};

TEST_P(ResultNameTest, ANameThatIsTheDictionaryIsRefusedAndTheDictionaryKept) {
  WriteDictionary(Matches(3));
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("../dico.txt", "sub/link.txt");
  std::filesystem::create_symlink("dico.txt", "alias.txt");
  const std::string before = Slurp("dico.txt");
  auto run = RunWithKeys({"beau\r", "y", GetParam() + "\r"});
  EXPECT_EQ(run.error, 75);
  EXPECT_EQ(run.location, 300);
  EXPECT_EQ(Slurp("dico.txt"), before);
}

INSTANTIATE_TEST_SUITE_P(Names, ResultNameTest,
                         testing::Values("dico", "DICO", "Dico", "./dico", "alias", "sub/link",
                                         "sub/../dico"));

}  // namespace
}  // namespace dialogue
