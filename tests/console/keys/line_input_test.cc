// Read a line: the line value rules, and the line editor's echo, erasing and cursor on the
// real screen grid.
#include "console/keys/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "console/keys/keyboard.h"
#include "console/screen/screen.h"
#include "tests/support/scripted_key_input.h"

namespace console {
namespace {

struct ValueCase {
  const char* name;
  std::string typed;
  std::string value;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class LineValueTable : public testing::TestWithParam<ValueCase> {};

// Tests the value rule by itself, without screen or keyboard; the ReadLine tests below see it
// through the editor.
TEST_P(LineValueTable, TakesTheValue) { EXPECT_EQ(LineValue(GetParam().typed), GetParam().value); }

// Leading blanks go first. If a quote comes next, the value runs to the following quote or the
// end, commas and blanks included: the row QuotedWithInnerBlanksAndRest gives " a, b " and ignores
// the rest. Otherwise it runs to the first comma and keeps its trailing blanks, and a later quote
// is an ordinary character, so x"y,z" gives x"y.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineValueTable,
    testing::Values(ValueCase{"Empty", "", ""}, ValueCase{"BlanksOnly", "    ", ""},
                    ValueCase{"LeadingDroppedTrailingKept", "  fleur  ", "fleur  "},
                    ValueCase{"CommaEndsTheValue", "pain,vin", "pain"},
                    ValueCase{"LeadingComma", ",vin", ""},
                    ValueCase{"BlanksThenComma", "   ,vin", ""},
                    ValueCase{"Quoted", "\"a, b\"", "a, b"},
                    ValueCase{"QuotedWithInnerBlanksAndRest", "  \" a, b \",c \"d\"", " a, b "},
                    ValueCase{"QuotedWithoutClosingQuote", "\"ab, c", "ab, c"},
                    ValueCase{"LoneQuote", "\"", ""}, ValueCase{"EmptyQuotes", "\"\"x", ""},
                    ValueCase{"QuoteNotLeading", "x\"y,z\"", "x\"y"},
                    ValueCase{"CaseAndSignsKept", "Ab-C'd!", "Ab-C'd!"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Ignores the grid and only counts calls, because the tests read the contents from the screen
// itself.
class Counter : public Display {
 public:
  void Present(const Grid&, RowSet) override { ++presents; }
  void Beep() override { ++beeps; }
  int presents = 0;
  int beeps = 0;
};

// A test first queues keys with Type and checks with Then, and nothing happens until Run or Read
// enters ReadLine. The checks are then run from inside that call, between keys, and so see the
// line half edited.
class ReadLineTest : public testing::Test {
 protected:
  void SetUp() override { screen_.ClearScreen(); }
  // A check that was not reached would leave its test passing without having tested anything; this
  // turns it into a failure.
  void TearDown() override { EXPECT_TRUE(input_.exhausted()) << "keys or checks left unread"; }

  // Keys the user types; checks run once the editor has acted on all keys before them.
  void Type(std::string keys) { input_.Arrive(0, std::move(keys)); }
  void Then(std::function<void()> check) { input_.Check(std::move(check)); }
  std::string Run() { return ReadLine(screen_, keyboard_); }
  // Queues the last keys and starts the editor. The keys must hold the Enter that ends the line,
  // and calls to Type and Then have to come before this one.
  std::string Read(std::string keys) {
    Type(std::move(keys));
    return Run();
  }

  const Grid& grid() const { return screen_.grid(); }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(grid().row, row);
    EXPECT_EQ(grid().column, column);
  }
  std::string Row(int r, int length = SCREEN_COLUMNS) const {
    return grid().RowText(r).substr(0, length);
  }

  // The order of these members matters: the screen is given the display's address and the keyboard
  // refers to the input, so each is declared after what it uses.
  Counter display_;
  Screen screen_{&display_};
  ScriptedKeyInput input_;
  Keyboard keyboard_{input_, KeyDecoder()};
};

TEST_F(ReadLineTest, EnterAloneLeavesThePromptOnItsRow) {
  EXPECT_EQ(Read("\r"), "");
  EXPECT_EQ(grid().RowText(1), "? " + std::string(78, ' '));
  ExpectCursor(2, 1);
}

TEST_F(ReadLineTest, EchoesAndReturnsTheValueEveryLineStartingEmpty) {
  EXPECT_EQ(Read("  fleur  ,vin\r"), "fleur  ");
  // The echo shows the line as typed, with the leading blanks and the text after the comma; only
  // the returned value is cut down.
  EXPECT_EQ(Row(1, 16), "?   fleur  ,vin ");
  ExpectCursor(2, 1);
  EXPECT_EQ(Read("\r"), "");
  EXPECT_EQ(Row(2, 3), "?  ");
}

TEST_F(ReadLineTest, PromptIsPlacedWhereTheCursorStands) {
  // The cursor is left at column 79, so the two cells of the prompt just fill the row and the
  // first typed character lands on row 2.
  screen_.PlaceText(std::string(78, '.'));
  EXPECT_EQ(Read("x\r"), "x");
  EXPECT_EQ(Row(1).substr(78), "? ");
  EXPECT_EQ(Row(2, 2), "x ");
  ExpectCursor(3, 1);
}

TEST_F(ReadLineTest, TheKeyAfterAFullLineIsIgnored) {
  const std::string full(LINE_LIMIT, 'a');
  EXPECT_EQ(Read(full + "b\r"), full);
  // "? " and 255 characters take 257 cells: three full rows and 17 cells of the fourth.
  EXPECT_EQ(Row(1, 2), "? ");
  EXPECT_EQ(Row(3), std::string(80, 'a'));
  EXPECT_EQ(Row(4), std::string(17, 'a') + std::string(63, ' '));
  ExpectCursor(5, 1);
}

TEST_F(ReadLineTest, ErasingKeysOnAnEmptyLineDoNothing) {
  Type("\x7f\x08\x1b[D\x1b\x1b");
  Then([&] {
    EXPECT_EQ(Row(1), "? " + std::string(78, ' '));
    // Column 3 is the first cell after the prompt, and erasing must not go back past it.
    ExpectCursor(1, 3);
  });
  EXPECT_EQ(Read("\r"), "");
}

TEST_F(ReadLineTest, EachEraseStepIsShownOnce) {
  int before = 0;
  Type("abc");
  // The reference stays valid because the check runs inside Read below. The count is taken
  // mid-line, which leaves out the presents for the prompt and the three letters.
  Then([&] { before = display_.presents; });
  Type("\x7f\x1b[D");
  Then([&] { EXPECT_EQ(display_.presents - before, 2); });
  EXPECT_EQ(Read("\r"), "a");
  EXPECT_EQ(display_.beeps, 0);
}

TEST_F(ReadLineTest, EscErasesTheLineLastCharacterFirst) {
  Type("abc\x1b");
  Then([&] {
    EXPECT_EQ(Row(1, 6), "?     ");
    ExpectCursor(1, 3);
  });
  // The line is empty afterwards: what follows starts it anew.
  EXPECT_EQ(Read("d\r"), "d");
}

struct EdgeCase {
  const char* name;
  int start_row;  // where the prompt goes
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class ReadLineAtEdge : public ReadLineTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(ReadLineAtEdge, ErasingGoesBackAcrossTheRightEdge) {
  const int start = GetParam().start_row;
  // One line feed for each row above the start; for row 1 the text is empty and the cursor stays
  // put.
  screen_.PlaceText(std::string(start - 1, '\n'));
  // 78 characters fill the prompt's row; the 79th starts the next row (scrolling on row 24).
  const int next = std::min(start + 1, WINDOW_ROWS);
  const std::string a77(77, 'a');
  Type(a77 + "bc");
  Then([&] {
    EXPECT_EQ(Row(next - 1), "? " + a77 + "b");
    EXPECT_EQ(Row(next, 2), "c ");
    ExpectCursor(next, 2);
  });
  // The first key clears the c in column 1. The second has to go back to column 80 of the row
  // above, clear the b and leave the cursor on that cell.
  Type("\x7f\x7f");
  Then([&] {
    EXPECT_EQ(Row(next - 1), "? " + a77 + " ");
    EXPECT_EQ(Row(next, 2), "  ");
    ExpectCursor(next - 1, 80);
  });
  // Wrapped again, and Left arrow erases the same way.
  Type("bc\x1b[D\x1b[D");
  Then([&] {
    EXPECT_EQ(Row(next - 1), "? " + a77 + " ");
    ExpectCursor(next - 1, 80);
  });
  EXPECT_EQ(Read("\r"), a77);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadLineAtEdge,
                         testing::Values(EdgeCase{"TopOfTheWindow", 1},
                                         EdgeCase{"LastWindowRow", WINDOW_ROWS}),
                         [](const testing::TestParamInfo<EdgeCase>& info) {
                           return info.param.name;
                         });

TEST_F(ReadLineTest, OnlyPrintableAsciiIsAccepted) {
  // Tab, Ctrl-A, é, € and the extended keys other than Left arrow do nothing.
  EXPECT_EQ(Read("a\t\x01\xc3\xa9\xe2\x82\xac\x1b[C\x1b[A\x1b[H\x1b[3~\x1bOP\x1bx"
                 "b\r"),
            "ab");
  EXPECT_EQ(Row(1, 5), "? ab ");
}

TEST(ReadLine, EightBitCodesAreNotAccepted) {
  Screen screen;
  screen.ClearScreen();
  // Built without the fixture, whose keyboard decodes UTF-8. Here the three high bytes reach the
  // editor as single character codes and must still be refused.
  ScriptedKeyInput input({{0,
                           "\x80\xe9\xff"
                           "z\r"}});
  Keyboard keyboard(input, KeyDecoder(/*utf8=*/false));
  EXPECT_EQ(ReadLine(screen, keyboard), "z");
  EXPECT_EQ(screen.grid().RowText(1).substr(0, 4), "? z ");
}

TEST_F(ReadLineTest, CursorIsShownWhileTypingAndHiddenAgain) {
  Type("x");
  Then([&] { EXPECT_TRUE(grid().cursor_visible); });
  Read("\r");
  EXPECT_FALSE(grid().cursor_visible);
}

// With the test above, this shows that ReadLine puts back the visibility it found and does not
// simply hide the cursor at the end.
TEST_F(ReadLineTest, ShownCursorStaysShown) {
  screen_.ShowCursor();
  Read("y\r");
  EXPECT_TRUE(grid().cursor_visible);
}

}  // namespace
}  // namespace console
