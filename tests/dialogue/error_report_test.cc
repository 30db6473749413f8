// The error report: its one row of text and the row it lands on.
#include "dialogue/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen/screen.h"

namespace dialogue {
namespace {

using console::Location;
using console::RunTimeError;
using console::Screen;
using console::SCREEN_COLUMNS;
using console::WINDOW_ROWS;

// RowText gives the whole row with its trailing blanks, so an expected text is widened to
// SCREEN_COLUMNS before comparing. A text longer than that would be cut.
std::string Padded(std::string text) {
  text.resize(SCREEN_COLUMNS, ' ');
  return text;
}

TEST(NumberText, OneBlankEachSide) {
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(NumberText(7), " 7 ");
  EXPECT_EQ(NumberText(1234), " 1234 ");
  // A minus sign takes the place of the leading blank; the trailing blank stays.
  EXPECT_EQ(NumberText(-5), "-5 ");
}

TEST(ErrorReport, RowText) {
  const struct {
    int number;
    Location location;
    std::string row;
  } cases[] = {
      {53, 1234, "Error 53  at pgm-ctr: 1234 "},
      {0, 0, "Error 0  at pgm-ctr: 0 "},
      {255, 2147483647, "Error 255  at pgm-ctr: 2147483647 "},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.ClearScreen();
    ShowErrorReport(screen, RunTimeError(c.number, c.location));
    // Row 2, not 1: the report moves down a row even on a cleared screen.
    EXPECT_EQ(screen.grid().RowText(2), Padded(c.row));
    // No line end after it: the cursor stays just after the last blank.
    EXPECT_EQ(screen.grid().row, 2);
    // Columns count from 1, so the 27 characters of the first case leave the cursor at column 28.
    EXPECT_EQ(screen.grid().column, static_cast<int>(c.row.size()) + 1);
  }
}

const std::string REPORT = "Error 53  at pgm-ctr: 1234 ";

TEST(ErrorReport, AfterALineEndLeavesAnEmptyRow) {
  Screen screen;
  screen.ClearScreen();
  screen.ShowText("fleur");
  screen.EndLine();
  ShowErrorReport(screen, RunTimeError(53, 1234));
  EXPECT_EQ(screen.grid().RowText(1), Padded("fleur"));
  // EndLine already put the cursor on row 2, and the report still moves down one more.
  EXPECT_EQ(screen.grid().RowText(2), Padded(""));
  EXPECT_EQ(screen.grid().RowText(3), Padded(REPORT));
}

TEST(ErrorReport, MidRowGoesToTheNextRow) {
  Screen screen;
  screen.ClearScreen();
  screen.ShowText("fleur");
  ShowErrorReport(screen, RunTimeError(53, 1234));
  EXPECT_EQ(screen.grid().RowText(1), Padded("fleur"));
  EXPECT_EQ(screen.grid().RowText(2), Padded(REPORT));
}

TEST(ErrorReport, OnTheLastWindowRowScrollsFirst) {
  Screen screen;
  screen.ClearScreen();
  for (int r = 1; r <= WINDOW_ROWS; ++r) {
    // Ending lines only between rows keeps the cursor on the last window row, with nothing
    // scrolled before the report.
    if (r > 1) screen.EndLine();
    screen.ShowText("line " + std::to_string(r));
  }
  ShowErrorReport(screen, RunTimeError(53, 1234));
  EXPECT_EQ(screen.grid().RowText(1), Padded("line 2"));
  EXPECT_EQ(screen.grid().RowText(23), Padded("line 24"));
  EXPECT_EQ(screen.grid().RowText(24), Padded(REPORT));
  // Row 25 is below the scrolling window, so the report must not spill into it.
  EXPECT_EQ(screen.grid().RowText(25), Padded(""));
  EXPECT_EQ(screen.grid().row, 24);
}

}  // namespace
}  // namespace dialogue
