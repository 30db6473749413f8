// Screen output rules over the Grid: the fit rule, the byte-by-byte placing with its ten
// control codes, the next-line movement with the scrolling of the 24-row text window, and
// clearing. Row 25 is only ever blanked by a clear screen.
#include "console/screen/screen.h"

#include <algorithm>
#include <cstdint>

namespace console {

namespace {

constexpr Cell BLANK{};

// The ten control codes the placing acts on; every other byte is shown.
enum ControlCode : std::uint8_t {
  BEEP = 7,
  TAB = 9,
  LINE_FEED = 10,
  HOME = 11,  // the cursor to row 1, column 1
  CLEAR = 12,
  CARRIAGE_RETURN = 13,
  CURSOR_RIGHT = 28,
  CURSOR_LEFT = 29,
  CURSOR_UP = 30,
  CURSOR_DOWN = 31,
};

void FillRow(Grid& grid, RowSet& changed, int row) {
  changed |= RowBit(row);
  auto first = grid.cells.begin() + (row - 1) * SCREEN_COLUMNS;
  std::fill(first, first + SCREEN_COLUMNS, BLANK);
}

void ScrollWindow(Grid& grid, RowSet& changed) {
  auto window = grid.cells.begin();
  std::copy(window + SCREEN_COLUMNS, window + WINDOW_ROWS * SCREEN_COLUMNS, window);
  changed |= ALL_ROWS & ~RowBit(SCREEN_ROWS);
  FillRow(grid, changed, WINDOW_ROWS);
}

void MoveToNextLine(Grid& grid, RowSet& changed) {
  grid.column = 1;
  if (grid.row < WINDOW_ROWS) {
    ++grid.row;
  } else {
    ScrollWindow(grid, changed);
  }
}

void Clear(Grid& grid, RowSet& changed) {
  changed = ALL_ROWS;
  grid.cells.fill(BLANK);
  grid.row = 1;
  grid.column = 1;
}

// An ordinary byte: written at the cursor, which then advances, wrapping after column 80.
void PutByte(Grid& grid, RowSet& changed, std::uint8_t byte) {
  grid.at(grid.row, grid.column) = Cell{byte, LIGHT_GREY_ON_BLACK};
  changed |= RowBit(grid.row);
  if (grid.column == SCREEN_COLUMNS) {
    MoveToNextLine(grid, changed);
  } else {
    ++grid.column;
  }
}

}  // namespace

void Screen::ShowText(std::string_view text) {
  if (!text.empty()) {
    // Every byte counts, control codes included: they are measured before they act.
    if (grid_.column - 1 + static_cast<long long>(text.size()) > SCREEN_COLUMNS) NextLine();
    Place(text);
  }
  Present();
}

void Screen::PlaceText(std::string_view text) {
  Place(text);
  Present();
}

void Screen::EndLine() {
  NextLine();
  Present();
}

void Screen::ClearScreen() {
  Clear(grid_, changed_);
  Present();
}

void Screen::ShowCursor() {
  grid_.cursor_visible = true;
  Present();
}

void Screen::HideCursor() {
  grid_.cursor_visible = false;
  Present();
}

void Screen::Place(std::string_view text) {
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    switch (byte) {
      case BEEP:
        if (display_ != nullptr) display_->Beep();
        break;
      case TAB: {
        const int blanks = TAB_STEP - (grid_.column - 1) % TAB_STEP;
        for (int i = 0; i < blanks; ++i) PutByte(grid_, changed_, ' ');
        break;
      }
      case LINE_FEED:
      case CARRIAGE_RETURN:
        NextLine();
        break;
      case HOME:
        grid_.row = 1;
        grid_.column = 1;
        break;
      case CLEAR:
        Clear(grid_, changed_);
        break;
      case CURSOR_RIGHT:  // never scrolls
        if (grid_.column < SCREEN_COLUMNS) {
          ++grid_.column;
        } else if (grid_.row < WINDOW_ROWS) {
          ++grid_.row;
          grid_.column = 1;
        }
        break;
      case CURSOR_LEFT:
        if (grid_.column > 1) {
          --grid_.column;
        } else if (grid_.row > 1) {
          --grid_.row;
          grid_.column = SCREEN_COLUMNS;
        }
        break;
      case CURSOR_UP:
        if (grid_.row > 1) --grid_.row;
        break;
      case CURSOR_DOWN:  // never scrolls
        if (grid_.row < WINDOW_ROWS) ++grid_.row;
        break;
      default:
        PutByte(grid_, changed_, byte);
        break;
    }
  }
}

void Screen::NextLine() { MoveToNextLine(grid_, changed_); }

void Screen::Present() {
  if (display_ != nullptr) display_->Present(grid_, changed_);
  changed_ = 0;
}

}  // namespace console
