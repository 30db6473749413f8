// The program under the terminal types people run it in: each terminfo description gives
// other cursor, erase, colour and key sequences, and a whole search (typing and erasing,
// a listing that pauses and scrolls the screen, the end) must look the same in each.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/expected_texts.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/pty_session.h"

namespace e2e {
namespace {

constexpr int MATCHES = 30;  // two full pages and a part, so the listing scrolls
const std::string HEADING = "Looking for words which sound like beau";

struct TerminalType {
  std::string term;
  std::string backspace;   // kbs
  std::string left_arrow;  // kcub1
  bool colours;            // the program paints grey on black where it can
};

void PrintTo(const TerminalType& t, std::ostream* os) { *os << "TERM=" << t.term; }

const TerminalType TERMINALS[] = {
    {"xterm-256color", "\x7f", "\x1bOD", true}, {"screen-256color", "\x7f", "\x1bOD", true},
    {"tmux-256color", "\x7f", "\x1bOD", true},  {"linux", "\x7f", "\x1b[D", true},
    {"vt100", "\x08", "\x1bOD", false},
};

std::string MatchWord(int i) {
  std::string n = std::to_string(i);
  return "mot" + std::string(2 - n.size(), '0') + n;
}

// Every line the search shows, top to bottom, as if the screen never scrolled: the
// heading, the matches with a pause line and an empty row after every eleventh, then an
// empty row and the finished message.
std::vector<std::string> SearchTranscript() {
  std::vector<std::string> lines = {HEADING, ""};
  for (int i = 0; i < MATCHES; ++i) {
    lines.push_back("beau / " + (i == 0 ? std::string("beau") : MatchWord(i)));
    if ((i + 1) % 11 == 0) {
      lines.push_back(PAUSE);
      lines.push_back("");
    }
  }
  lines.push_back("");
  lines.push_back(FINISHED);
  return lines;
}

class TerminalTypeE2e : public testing::TestWithParam<TerminalType> {
 protected:
  TerminalTypeE2e() {
    std::vector<std::string> entries = {"bO/beau"};
    for (int i = 1; i < MATCHES; ++i) entries.push_back("bO/" + MatchWord(i));
    folder_.WriteDictionary(entries, ENTRY_COUNT);
  }

  FixtureFolder folder_;
};

TEST_P(TerminalTypeE2e, SearchLooksRight) {
  const TerminalType& t = GetParam();
  SessionOptions o;
  o.term = t.term;
  o.cwd = folder_.path();
  PtySession s(o);
  ASSERT_TRUE(s.WaitForRow(6, "?"));
  EXPECT_EQ(s.Row(1), "Tobrin GALMONTE - May 2006 - VOXIBAR");
  EXPECT_EQ(s.Row(5), "Type in the word you want to morph");
  EXPECT_TRUE(s.WaitForCursor(6, 3));
  EXPECT_TRUE(s.WaitFor([&] { return s.CursorVisible(); }, "the cursor shown"));

  // The keys as this terminal sends them: its Backspace and its Left arrow.
  s.Send("beaxy");
  ASSERT_TRUE(s.WaitForRow(6, "? beaxy"));
  s.Send(t.backspace);
  ASSERT_TRUE(s.WaitForRow(6, "? beax"));
  s.Send(t.left_arrow);
  ASSERT_TRUE(s.WaitForRow(6, "? bea"));
  EXPECT_EQ(s.Cursor(), std::pair(6, 6));
  s.Send("u\r");
  ASSERT_TRUE(s.WaitForRow(8, SAVE_QUESTION));
  s.Send("n");

  const std::vector<std::string> transcript = SearchTranscript();
  // The screen shows the transcript's lines first to end - 1 (0-based) from row 1 on, and
  // blank rows below them.
  auto shows = [&](int first, int end) {
    for (int r = 1; r <= 25; ++r) {
      const int line = first + r - 1;
      EXPECT_EQ(s.Row(r), line < end ? transcript[static_cast<std::size_t>(line)] : "")
          << "row " << r;
    }
  };
  // The first pause: the screen as it was written, nothing scrolled yet.
  ASSERT_TRUE(s.WaitForRow(14, PAUSE));
  ASSERT_TRUE(s.WaitForCursor(16, 1));
  ASSERT_TRUE(s.Settle());
  shows(0, 15);
  // The second: 28 lines written; the text window (rows 1 to 24) scrolled up by five and
  // the cursor on its last row.
  s.Send(" ");
  ASSERT_TRUE(s.WaitForText("beau / " + MatchWord(21)));
  ASSERT_TRUE(s.WaitForRow(22, PAUSE));
  ASSERT_TRUE(s.WaitForCursor(24, 1));
  ASSERT_TRUE(s.Settle());
  shows(28 - 23, 28);
  // The end: the transcript's last 23 lines and the cursor below them.
  s.Send(" ");
  ASSERT_TRUE(s.WaitForRow(23, FINISHED));
  ASSERT_TRUE(s.WaitForCursor(24, 1));
  const int all = static_cast<int>(transcript.size());
  shows(all - 23, all);
  if (t.colours) {
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) ASSERT_TRUE(s.screen().GreyOnBlack(r, c)) << r << "," << c;
    }
  }

  s.Send("c");
  ASSERT_TRUE(s.WaitForText(CHOICE));
  s.Send("q");
  ExitStatus status = s.WaitExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(s.Row(23), CHOICE);
  EXPECT_EQ(s.Cursor(), std::pair(24, 1));
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_TRUE(ModesRestored(s));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTypeE2e, testing::ValuesIn(TERMINALS),
                         [](const testing::TestParamInfo<TerminalType>& info) {
                           std::string name;
                           for (char c : info.param.term)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace e2e
