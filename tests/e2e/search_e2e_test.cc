// Whole searches on a real pseudo-terminal: the paged listing, keys typed ahead, the saved
// message and file, a second search, accented words, and the screen and null devices as
// result file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

std::string Name(int i) { return (i < 10 ? "w0" : "w") + std::to_string(i); }

// "beau" and eleven words one phoneme away: twelve matches, one pause.
std::vector<std::string> TwelveMatches() {
  std::vector<std::string> entries{"bO/beau"};
  for (int i = 2; i <= 12; ++i) entries.push_back("bo/" + Name(i));
  return entries;
}

class SearchE2e : public testing::Test {
 protected:
  SessionOptions Options() const {
    SessionOptions o;
    o.cwd = folder_.path();
    return o;
  }

  FixtureFolder folder_;
};

TEST_F(SearchE2e, PagedSearchSavedThenASecondSearch) {
  folder_.WriteDictionary(TwelveMatches(), ENTRY_COUNT);
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\r");
  ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
  s.Send("y");
  ASSERT_TRUE(s.WaitForRow(10, FILE_NAME_PROMPT));
  ASSERT_TRUE(s.WaitForCursor(11, 3));
  s.Send("res\r");

  // The listing stops on the pause line with the twelfth match not yet shown.
  ASSERT_TRUE(s.WaitForRow(14, PAUSE));
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Row(1), "Looking for words which sound like beau");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "beau / beau");
  EXPECT_EQ(s.Row(13), "beau / " + Name(11));
  EXPECT_EQ(s.Row(16), "");
  EXPECT_FALSE(s.CursorVisible());
  // The lines before the eleventh are in the file while the listing waits; the eleventh
  // is written once the pause is over.
  EXPECT_EQ(folder_.Read("res.txt").size(), 10u * 20u);

  s.Send("x");
  ASSERT_TRUE(s.WaitForRow(16, "beau / " + Name(12)));
  ASSERT_TRUE(s.WaitForRow(18, FINISHED));
  s.Send("C\r");  // only a small c goes on
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Row(20), "");
  s.Send("c");
  ASSERT_TRUE(s.WaitForRow(20,
                           "All the words which sound like beau have been saved in a file "
                           "called res.txt"));
  ASSERT_TRUE(s.WaitForRow(22, CHOICE));

  std::string expected = "beau          beau\r\n";
  for (int i = 2; i <= 12; ++i) expected += Name(i) + "           beau\r\n";
  EXPECT_EQ(folder_.Read("res.txt"), expected);

  s.Send("o");
  ASSERT_TRUE(s.WaitForRow(1, TITLE));
  ASSERT_TRUE(AtWordPrompt(s));
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(s.Row(row), "") << "row " << row;
  s.Send("nothing\r");
  ASSERT_TRUE(s.WaitForRow(1, "nothing cannot be found in this dictionary"));
  ASSERT_TRUE(AtWordPrompt(s, 5));
  EXPECT_EQ(s.Row(4), "Type in the word you want to morph");
  s.Send("\x1b");  // Esc on an empty line changes nothing
  ASSERT_TRUE(s.WaitUntilRead());
  s.Pump(300);  // past the Esc hold-back: a key after it, not an Alt+letter
  s.Send("w05\r");
  ASSERT_TRUE(s.WaitForRow(7, SAVE_QUESTION));
  s.Send("n");
  ASSERT_TRUE(s.WaitForRow(14, PAUSE));  // the page counter starts at 0 again
  s.Send(" ");
  ASSERT_TRUE(s.WaitForRow(18, FINISHED));
  s.Send("cq");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
}

TEST_F(SearchE2e, KeysTypedAheadAnswerEveryQuestionAndPause) {
  folder_.WriteDictionary(TwelveMatches(), ENTRY_COUNT);
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\rn cq");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(s.Row(16), "beau / " + Name(12));
  EXPECT_EQ(s.Row(18), FINISHED);
  EXPECT_EQ(s.Row(21), CHOICE);
  EXPECT_EQ(s.Cursor(), std::pair(22, 1));
}

TEST_F(SearchE2e, AccentedWordsAreShownInTheirOwnLettersButNotTyped) {
  // été and êtes in the PC character set: 82h is é, 88h is ê.
  folder_.WriteDictionary({"bO/beau", "bo/\x82t\x82", "bOt/\x88tes"}, ENTRY_COUNT);
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send(
      "b\xc3\xa9"
      "eau");  // the line editor takes printable ASCII only: é is dropped
  ASSERT_TRUE(s.WaitForRow(6, "? beau"));
  s.Send("\ry");
  s.Send("accents\r");
  ASSERT_TRUE(s.WaitForRow(1, "Looking for words which sound like beau"));
  ASSERT_TRUE(s.WaitForRow(4, "beau / \xc3\xa9t\xc3\xa9"));
  ASSERT_TRUE(s.WaitForRow(5, "beau / \xc3\xaates"));
  ASSERT_TRUE(s.WaitForText(FINISHED));
  // The file keeps the dictionary's own bytes.
  EXPECT_EQ(folder_.Read("accents.txt"),
            "beau          beau\r\n\x82t\x82           beau\r\n"
            "\x88tes          beau\r\n");
}

TEST_F(SearchE2e, TheScreenDeviceShowsTheResultLinesAmongTheMatches) {
  folder_.WriteDictionary({"bO/beau", "bo/bot"}, ENTRY_COUNT);
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\ryscrn:\r");
  ASSERT_TRUE(s.WaitForText(FINISHED));
  EXPECT_EQ(s.Row(3), "beau / beau");
  EXPECT_EQ(s.Row(4), "beau              beau");  // 14 blanks: a device's zone is always full
  EXPECT_EQ(s.Row(5), "beau / bot");
  EXPECT_EQ(s.Row(6), "bot              beau");
  s.Send("c");
  ASSERT_TRUE(s.WaitForText("have been saved in a file called scrn:.txt"));
  EXPECT_FALSE(folder_.Exists("scrn:.txt"));
  EXPECT_FALSE(folder_.Exists("SCRN:.TXT"));
}

TEST_F(SearchE2e, TheNullDeviceTakesEverythingAndKeepsNothing) {
  folder_.WriteDictionary({"bO/beau", "bo/bot"}, ENTRY_COUNT);
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\ryNULL:\r");
  ASSERT_TRUE(s.WaitForText(FINISHED));
  EXPECT_EQ(s.Row(3), "beau / beau");
  EXPECT_EQ(s.Row(4), "beau / bot");
  EXPECT_EQ(s.Row(5), "");
  s.Send("cq");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(s.Row(8),
            "All the words which sound like beau have been saved in a file called "
            "NULL:.txt");
  EXPECT_FALSE(folder_.Exists("NULL:.txt"));
}

TEST_F(SearchE2e, TheDictionaryIsNeverTheResultFile) {
  folder_.WriteDictionary({"bO/beau", "bo/bot"}, ENTRY_COUNT);
  const std::string before = folder_.Read("dico.txt");
  PtySession s(Options());
  ASSERT_TRUE(AtWordPrompt(s));
  s.Send("beau\ryDICO\r");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 75) << status.Describe();
  EXPECT_EQ(s.Row(11), "? DICO");
  EXPECT_EQ(s.Row(12), "");
  EXPECT_EQ(s.Row(13), "Error 75  at pgm-ctr: 300");
  EXPECT_EQ(folder_.Read("dico.txt"), before);
}

// -d names the dictionary: it is read instead of dico.txt, and the result file may not be
// it, whatever its name.
TEST_F(SearchE2e, DictionaryNamedOnTheCommandLine) {
  folder_.WriteDictionary({"bO/beau", "bo/bot"}, ENTRY_COUNT);
  std::string other = folder_.Read("dico.txt");
  other.replace(other.find("bot"), 3, "pot");
  folder_.Write("other.txt", other);
  SessionOptions o = Options();
  o.args = {"-d", "other.txt"};
  {
    PtySession s(o);
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\ryres\r");
    ASSERT_TRUE(s.WaitForText(FINISHED));
    EXPECT_EQ(s.Row(3), "beau / beau");
    EXPECT_EQ(s.Row(4), "beau / pot");
    s.Send("cq");
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
    EXPECT_EQ(folder_.Read("res.txt"), "beau          beau\r\npot           beau\r\n");
  }
  {
    PtySession s(o);
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\ryOTHER\r");
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code == 75) << status.Describe();
    EXPECT_EQ(s.Row(13), "Error 75  at pgm-ctr: 300");
    EXPECT_EQ(folder_.Read("other.txt"), other);
  }
  // dico.txt is now an ordinary file name.
  {
    PtySession s(o);
    ASSERT_TRUE(AtWordPrompt(s));
    s.Send("beau\rydico\rcq");
    const ExitStatus status = s.WaitExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
    EXPECT_EQ(folder_.Read("dico.txt"), "beau          beau\r\npot           beau\r\n");
  }
}

}  // namespace
}  // namespace e2e
