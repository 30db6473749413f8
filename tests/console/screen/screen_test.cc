// The screen rules: where every byte lands, the fit rule, wrapping and scrolling inside the
// 24-row window, the control codes, and that each operation presents the grid once.
#include "console/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace console {
namespace {

struct Pos {
  int row;
  int column;
};

// Keeps a copy of the grid from the latest call, so a test can compare it with the screen
// afterwards. The set of rows is replaced in each call, not added up.
class Recorder : public Display {
 public:
  void Present(const Grid& grid, RowSet rows) override {
    ++presents;
    last = grid;
    changed = rows;
  }
  void Beep() override { ++beeps; }

  int presents = 0;
  int beeps = 0;
  Grid last;
  RowSet changed = 0;
};

std::string Repeat(int n, char ch) { return std::string(n, ch); }
std::string Dots(int n) { return Repeat(n, '.'); }

// A cleared screen whose cursor stands at (row, column), with every cell before it holding a
// dot, so the tests can see which cells an operation wrote or left alone.
Screen At(int row, int column, Display* display = nullptr) {
  Screen screen(display);
  screen.ClearScreen();
  // The dots count the cells before the position: for (3, 5) that is 2 * 80 + 4 = 164. Even (24,
  // 80) needs only 1919, one short of filling the window, so the setup does not scroll.
  screen.PlaceText(Dots((row - 1) * SCREEN_COLUMNS + column - 1));
  return screen;
}

// Compares all 25 rows: rows past the listed ones must be blank. Expected rows are written
// without their trailing blanks.
void ExpectRows(const Grid& grid, const std::vector<std::string>& rows) {
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    std::string expected = r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
    // Pads a short row with blanks to the full width. A listed row longer than 80 would be cut
    // here, so its surplus would go unchecked.
    expected.resize(SCREEN_COLUMNS, ' ');
    EXPECT_EQ(grid.RowText(r), expected) << "row " << r;
  }
}

void ExpectCursor(const Grid& grid, Pos cursor) {
  EXPECT_EQ(grid.row, cursor.row);
  EXPECT_EQ(grid.column, cursor.column);
}

// Gives full_rows rows of 80 dots and then the last one. With the default the last row is empty,
// which stands for a blank row.
std::vector<std::string> DottedRows(int full_rows, std::string last = "") {
  std::vector<std::string> rows(full_rows, Dots(SCREEN_COLUMNS));
  rows.push_back(std::move(last));
  return rows;
}

// Adds one row to a copy of the list. After a scroll from row 24, DottedRows(22, Dots(59)) and one
// new row make the 24 rows of the window.
std::vector<std::string> Then(std::vector<std::string> rows, std::string next) {
  rows.push_back(std::move(next));
  return rows;
}

// The other tests trust At for their starting point, so it is checked by itself first.
TEST(ScreenHelper, AtPutsTheCursorAfterTheDots) {
  const Screen screen = At(3, 5);
  ExpectCursor(screen.grid(), {3, 5});
  ExpectRows(screen.grid(), DottedRows(2, Dots(4)));
}

struct FitCase {
  const char* name;
  int column;  // where the cursor stands on row 1 (or on `row`)
  // Each piece is one ShowText call, and the fit is judged for that piece against the cells left
  // at that moment.
  std::vector<std::string> pieces;
  Pos cursor;
  std::vector<std::string> rows;
  // Comes last with a default, so only the case that starts on another row has to name it.
  int row = 1;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitRule : public testing::TestWithParam<FitCase> {};

TEST_P(FitRule, PlacesEachPieceWhereItFits) {
  const FitCase& c = GetParam();
  Screen screen = At(c.row, c.column);
  for (const std::string& piece : c.pieces) screen.ShowText(piece);
  ExpectRows(screen.grid(), c.rows);
  ExpectCursor(screen.grid(), c.cursor);
}

// A piece stays on the row if the cells before the cursor plus its length are at most 80;
// otherwise it starts on the next row. So 45 + 35 stays and 46 + 35 moves. A piece of 81 fits no
// row and moves even from column 1, leaving row 1 empty. The length counts bytes, not cells:
// "ab\ncd" is 5, which fits after 75 dots and not after 76.
INSTANTIATE_TEST_SUITE_P(
    Screen, FitRule,
    testing::Values(
        FitCase{"EmptyTextAtColumn80", 80, {""}, {1, 80}, {Dots(79)}},
        FitCase{"Exactly80AtColumn1", 1, {Repeat(80, 'a')}, {2, 1}, {Repeat(80, 'a')}},
        FitCase{"70AtColumn11StaysOnTheRow",
                11,
                {Repeat(70, 'a')},
                {2, 1},
                {Dots(10) + Repeat(70, 'a')}},
        FitCase{"71AtColumn11StartsANewRow",
                11,
                {Repeat(71, 'a')},
                {2, 72},
                {Dots(10), Repeat(71, 'a')}},
        FitCase{"81AtColumn1LeavesTheRowEmpty",
                1,
                {Repeat(81, 'a')},
                {3, 2},
                {"", Repeat(80, 'a'), "a"}},
        FitCase{"45Then35ShareTheRow",
                1,
                {Repeat(45, 'a'), Repeat(35, 'b')},
                {2, 1},
                {Repeat(45, 'a') + Repeat(35, 'b')}},
        FitCase{"46Then35GoesToTheNextRow",
                1,
                {Repeat(46, 'a'), Repeat(35, 'b')},
                {2, 36},
                {Repeat(46, 'a'), Repeat(35, 'b')}},
        // Control codes count in the length even though they take no cell.
        FitCase{"LineEndCountsWhenItFits", 76, {"ab\ncd"}, {2, 3}, {Dots(75) + "ab", "cd"}},
        FitCase{"LineEndCountsWhenItDoesNot", 77, {"ab\rcd"}, {3, 3}, {Dots(76), "ab", "cd"}},
        FitCase{"NewRowFromRow24Scrolls",
                60,
                {Repeat(30, 'a')},
                {24, 31},
                Then(DottedRows(22, Dots(59)), Repeat(30, 'a')),
                24}),
    [](const auto& info) { return std::string(info.param.name); });

struct ByteCase {
  const char* name;
  Pos start;
  std::string text;  // placed without the fit rule
  Pos cursor;
  std::vector<std::string> rows;
};

void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class PlaceBytes : public testing::TestWithParam<ByteCase> {};

// Uses PlaceText, which starts exactly at the cursor however long the text is, so a row shows what
// the bytes themselves do.
TEST_P(PlaceBytes, ActsAsTheByteRulesSay) {
  const ByteCase& c = GetParam();
  Screen screen = At(c.start.row, c.start.column);
  screen.PlaceText(c.text);
  ExpectRows(screen.grid(), c.rows);
  ExpectCursor(screen.grid(), c.cursor);
}

std::string Bytes(int first, int last) {
  std::string text;
  // The counter is an int so that the loop can end after 255; an unsigned char would wrap to 0 and
  // go on.
  for (int b = first; b <= last; ++b) text += static_cast<char>(b);
  return text;
}

// A tab writes blanks up to the next multiple of 8 and so overwrites cells: from column 12 it
// fills 12 to 16 and the x lands in 17. Bytes 28 to 31 move the cursor and leave the cells alone.
// Most rows place an x afterwards to show where the cursor really was. The high bytes 127 to 255
// are 129 cells: 80 fill row 1 and 49 go on row 2, so the cursor ends at column 50.
INSTANTIATE_TEST_SUITE_P(
    Screen, PlaceBytes,
    testing::Values(
        ByteCase{"TabAtColumn75FillsTheRow", {1, 75}, "\tx", {2, 2}, {Dots(74), "x"}},
        ByteCase{"TabAtColumn1Writes8Blanks", {1, 1}, "\tx", {1, 10}, {"        x"}},
        ByteCase{
            "TabOnAStopGoesToTheNext", {1, 9}, "\tx", {1, 18}, {Dots(8) + Repeat(8, ' ') + "x"}},
        ByteCase{"TabBetweenStops", {1, 12}, "\tx", {1, 18}, {Dots(11) + Repeat(5, ' ') + "x"}},
        ByteCase{"TabAtColumn80OfRow24Scrolls",
                 {24, 80},
                 "\tx",
                 {24, 2},
                 Then(DottedRows(22, Dots(79)), "x")},
        ByteCase{
            "Byte10GoesToColumn1OfTheNextRow", {1, 5}, "ab\ncd", {2, 3}, {Dots(4) + "ab", "cd"}},
        ByteCase{
            "Byte13GoesToColumn1OfTheNextRow", {1, 5}, "ab\rcd", {2, 3}, {Dots(4) + "ab", "cd"}},
        ByteCase{"Byte10AtColumn1StillMovesDown", {2, 1}, "\nx", {3, 2}, {Dots(80), "", "x"}},
        ByteCase{"Byte8IsACell", {1, 1}, "a\bb", {1, 4}, {"a\bb"}},
        ByteCase{"Byte12ClearsMidText", {3, 5}, "ab\fcd", {1, 3}, {"cd"}},
        ByteCase{"Byte11HomesWithoutClearing",
                 {3, 5},
                 "ab\vcd",
                 {1, 3},
                 {"cd" + Dots(78), Dots(80), Dots(4) + "ab"}},
        ByteCase{"Byte28MovesRightWithoutWriting", {1, 5}, "\x1cx", {1, 7}, {Dots(4) + " x"}},
        ByteCase{"Byte28AtColumn80Row10", {10, 80}, "\x1c", {11, 1}, DottedRows(9, Dots(79))},
        ByteCase{"Byte28AtColumn80Row24DoesNothing",
                 {24, 80},
                 "\x1c",
                 {24, 80},
                 DottedRows(23, Dots(79))},
        ByteCase{"Byte29MovesLeft", {1, 5}, "\x1dx", {1, 5}, {Dots(3) + "x"}},
        ByteCase{"Byte29AtRow1Column1DoesNothing", {1, 1}, "\x1dx", {1, 2}, {"x"}},
        ByteCase{"Byte29AtColumn1GoesToTheRowAbove",
                 {3, 1},
                 "\x1dx",
                 {3, 1},
                 {Dots(80), Dots(79) + "x"}},
        ByteCase{"Byte30MovesUp",
                 {3, 5},
                 "\x1ex",
                 {2, 6},
                 {Dots(80), Dots(4) + "x" + Dots(75), Dots(4)}},
        ByteCase{"Byte30OnRow1DoesNothing", {1, 5}, "\x1ex", {1, 6}, {Dots(4) + "x"}},
        ByteCase{"Byte31MovesDown", {1, 5}, "\x1fx", {2, 6}, {Dots(4), "    x"}},
        ByteCase{
            "Byte31OnRow24DoesNothing", {24, 5}, "\x1fx", {24, 6}, DottedRows(23, Dots(4) + "x")},
        ByteCase{"Byte7TakesNoCell", {1, 1}, "a\ab", {1, 3}, {"ab"}},
        ByteCase{"OtherControlBytesAreCells",
                 {1, 1},
                 Bytes(0, 6) + Bytes(14, 27),
                 {1, 22},
                 {Bytes(0, 6) + Bytes(14, 27)}},
        ByteCase{"HighBytesTakeOneCellEach",
                 {1, 1},
                 Bytes(127, 255),
                 {2, 50},
                 {Bytes(127, 206), Bytes(207, 255)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Screen, WrittenCellsAreLightGreyOnBlack) {
  Screen screen = At(1, 1);
  // Byte 12 in the middle clears the screen, so the cells that remain written come from the bytes
  // after it. The loop checks blank cells as well.
  screen.PlaceText(Bytes(0, 255));
  for (const Cell& cell : screen.grid().cells) EXPECT_EQ(cell.attribute, LIGHT_GREY_ON_BLACK);
}

// Rows labelled "row 01" .. "row 24" with the cursor at the end of row 24.
Screen LabelledWindow(Display* display = nullptr) {
  Screen screen(display);
  screen.ClearScreen();
  for (int r = 1; r <= WINDOW_ROWS; ++r) {
    // Ends a line only between rows. One more after row 24 would scroll the first label away.
    if (r > 1) screen.EndLine();
    screen.ShowText((r < 10 ? "row 0" : "row ") + std::to_string(r));
  }
  return screen;
}

// Writes the labels the same way as LabelledWindow, so after n scrolls the expected window is
// Labels(n + 1, 24) with blank rows below.
std::vector<std::string> Labels(int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r)
    rows.push_back((r < 10 ? "row 0" : "row ") + std::to_string(r));
  return rows;
}

TEST(ScreenEndLine, OnRow24ScrollsTheWindowOnly) {
  Screen screen = LabelledWindow();
  screen.EndLine();
  ExpectRows(screen.grid(), Labels(2, 24));  // row 24 and row 25 blank
  ExpectCursor(screen.grid(), {24, 1});

  // At column 1 it still scrolls: the movement never checks the column.
  screen.EndLine();
  ExpectRows(screen.grid(), Labels(3, 24));
  ExpectCursor(screen.grid(), {24, 1});
}

// The first EndLine leaves the row of abc, and the second leaves row 2 without having written on
// it.
TEST(ScreenEndLine, TwoEndLinesLeaveOneEmptyRow) {
  Screen screen;
  screen.ClearScreen();
  screen.ShowText("abc");
  screen.EndLine();
  screen.EndLine();
  screen.ShowText("def");
  ExpectRows(screen.grid(), {"abc", "", "def"});
}

TEST(ScreenEndLine, AfterAFullRowLeavesTheNextRowEmpty) {
  Screen screen;
  screen.ClearScreen();
  screen.ShowText(Repeat(80, 'a'));
  // The 80 characters have already moved the cursor to row 2, column 1. EndLine takes no account
  // of that and goes on to row 3.
  screen.EndLine();
  screen.ShowText("x");
  ExpectRows(screen.grid(), {Repeat(80, 'a'), "", "x"});
}

TEST(ScreenClear, BlanksEverythingAndKeepsTheVisibility) {
  for (bool visible : {false, true}) {
    Screen screen = LabelledWindow();
    // Starting on row 24, this scrolls the window several times, so the clear is tested on rows
    // that have moved.
    screen.PlaceText(Repeat(500, 'z'));
    if (visible) screen.ShowCursor();
    screen.ClearScreen();
    ExpectRows(screen.grid(), {});
    ExpectCursor(screen.grid(), {1, 1});
    EXPECT_EQ(screen.grid().cursor_visible, visible);
    // The new text must start at the top left, with nothing of the old contents around it.
    screen.ShowText("next");
    ExpectRows(screen.grid(), {"next"});
  }
}

TEST(ScreenCursor, ShowAndHideChangeOnlyTheVisibility) {
  Screen screen = At(5, 7);
  // A copy, not a reference: the grid behind the reference changes with the screen, and the last
  // comparison would then hold for any change.
  const Grid before = screen.grid();
  EXPECT_FALSE(before.cursor_visible);
  screen.ShowCursor();
  EXPECT_TRUE(screen.grid().cursor_visible);
  screen.HideCursor();
  EXPECT_EQ(screen.grid(), before);
}

TEST(ScreenWrap, LongTextWrapsAndScrollsManyTimes) {
  // 30 full rows and 5 bytes more, each row of the text in its own letter.
  std::string text;
  // The letters start again after 26 rows, so k = 26 is an a once more; the 24 rows left in the
  // window are k = 7 to 30.
  for (int k = 0; k <= 30; ++k) text += Repeat(k < 30 ? 80 : 5, static_cast<char>('a' + k % 26));
  Screen screen;
  screen.ClearScreen();
  screen.ShowText(text);
  // The text started on row 2 (fit rule), so its last row (30) is on row 24 and row r shows
  // text row r + 6.
  std::vector<std::string> rows;
  for (int r = 1; r <= WINDOW_ROWS; ++r) {
    const int k = r + 6;
    rows.push_back(Repeat(k < 30 ? 80 : 5, static_cast<char>('a' + k % 26)));
  }
  ExpectRows(screen.grid(), rows);
  ExpectCursor(screen.grid(), {24, 6});
}

TEST(ScreenWrap, CursorNeverLeavesTheWindow) {
  // Random texts over every byte value, control codes included.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 200);
  Screen screen;
  screen.ClearScreen();
  for (int i = 0; i < 2000; ++i) {
    std::string text(length(random), '\0');
    // The numbers are drawn as int and converted, because the standard distribution is not defined
    // for char types.
    for (char& ch : text) ch = static_cast<char>(byte(random));
    if (i % 2 == 0) {
      screen.ShowText(text);
    } else {
      screen.PlaceText(text);
    }
    if (i % 7 == 0) screen.EndLine();
    const Grid& grid = screen.grid();
    // ASSERT ends the test at the first bad position; EXPECT could report the same fault for
    // thousands of rounds.
    ASSERT_GE(grid.row, 1);
    ASSERT_LE(grid.row, WINDOW_ROWS);
    ASSERT_GE(grid.column, 1);
    ASSERT_LE(grid.column, SCREEN_COLUMNS);
    // Row 25 lies below the window, so neither wrapping nor scrolling may put anything there.
    ASSERT_EQ(grid.RowText(SCREEN_ROWS), Repeat(SCREEN_COLUMNS, ' '));
  }
}

struct OperationCase {
  const char* name;
  std::function<void(Screen&)> operation;
  // The number of beeps the operation must pass on, counted apart from its single present.
  int beeps;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class ScreenPresents : public testing::TestWithParam<OperationCase> {};

TEST_P(ScreenPresents, EachOperationPresentsTheGridOnce) {
  Recorder recorder;
  Screen screen = At(24, 78, &recorder);
  // Drops what the setup recorded. The object is assigned to in place, so the pointer held by the
  // screen stays valid.
  recorder = Recorder();
  GetParam().operation(screen);
  EXPECT_EQ(recorder.presents, 1);
  // The grid handed over must be the finished one: a present made before the last change would
  // differ here.
  EXPECT_EQ(recorder.last, screen.grid());
  EXPECT_EQ(recorder.beeps, GetParam().beeps);
}

// The display may leave rows outside the set it is handed undrawn: a row written and not
// named there would stay stale on the terminal.
TEST_P(ScreenPresents, NamesEveryRowThatChanged) {
  Recorder recorder;
  Screen screen(&recorder);
  screen.ClearScreen();
  // Every row different, so that a scroll changes them all; the cursor at 24,78.
  for (int r = 1; r < WINDOW_ROWS; ++r) screen.PlaceText(Repeat(SCREEN_COLUMNS, 'a' + r));
  screen.PlaceText(Repeat(77, 'z'));
  const Grid before = screen.grid();
  GetParam().operation(screen);
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    // The check goes one way only: a changed row must be named, while naming an unchanged row
    // costs a redraw and is allowed.
    if (screen.grid().RowText(r) != before.RowText(r)) {
      EXPECT_NE(recorder.changed & RowBit(r), 0u) << "row " << r;
    }
  }
}

// An operation that changes no cell, such as ShowText with an empty text or HideCursor on a hidden
// cursor, must still present once. Beeps are counted one by one: three in a text give three beeps
// and one present. The long texts wrap and scroll from row 24, yet they too may present only at
// their end.
INSTANTIATE_TEST_SUITE_P(
    Screen, ScreenPresents,
    testing::Values(
        OperationCase{"ShowText", [](Screen& s) { s.ShowText("a\nb\fc" + Repeat(300, 'd')); }, 0},
        OperationCase{"ShowEmptyText", [](Screen& s) { s.ShowText(""); }, 0},
        OperationCase{"PlaceText", [](Screen& s) { s.PlaceText(Repeat(300, 'd') + "\t\r\f"); }, 0},
        OperationCase{"PlaceBeeps", [](Screen& s) { s.PlaceText("\a\ax\a"); }, 3},
        OperationCase{"ShowBeep", [](Screen& s) { s.ShowText("\a"); }, 1},
        OperationCase{"EndLine", [](Screen& s) { s.EndLine(); }, 0},
        OperationCase{"ClearScreen", [](Screen& s) { s.ClearScreen(); }, 0},
        OperationCase{"ShowCursor", [](Screen& s) { s.ShowCursor(); }, 0},
        OperationCase{"HideCursor", [](Screen& s) { s.HideCursor(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenBeep, DoesNotMoveTheCursorOrWrite) {
  Recorder recorder;
  Screen screen = At(3, 80, &recorder);
  const Grid before = screen.grid();
  screen.ShowText("\a");  // one byte fits at column 80: no new row
  screen.PlaceText("\a\a");
  EXPECT_EQ(screen.grid(), before);
  // One beep from ShowText and two from PlaceText; the dots placed by At add none.
  EXPECT_EQ(recorder.beeps, 3);
}

// At is called without a display here, so byte 7 has nowhere to go. It must neither fail nor leave
// a gap between the letters.
TEST(ScreenBeep, WithoutADisplayIsSilentlyDropped) {
  Screen screen = At(1, 1);
  screen.PlaceText("a\ab");
  ExpectRows(screen.grid(), {"ab"});
}

}  // namespace
}  // namespace console
