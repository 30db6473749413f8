// The 80x25 character grid that is the truth of what the screen shows: cells, the cursor
// and its visibility. Plain data; the screen output rules live in screen.h and the host
// terminal only ever presents a Grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int WINDOW_ROWS = 24;  // rows 1..24 scroll; row 25 stays outside
inline constexpr int TAB_STEP = 8;
inline constexpr std::uint8_t LIGHT_GREY_ON_BLACK = 7;

// A set of grid rows: bit r - 1 stands for row r.
using RowSet = std::uint32_t;
inline constexpr RowSet ALL_ROWS = (RowSet{1} << SCREEN_ROWS) - 1;
inline constexpr RowSet RowBit(int r) { return RowSet{1} << (r - 1); }

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attribute = LIGHT_GREY_ON_BLACK;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Grid {
  std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells{};
  int row = 1;     // cursor, 1-based
  int column = 1;  // cursor, 1-based
  bool cursor_visible = false;

  // 1-based coordinates, as the screen rules count them.
  Cell& at(int r, int c) { return cells[(r - 1) * SCREEN_COLUMNS + (c - 1)]; }
  const Cell& at(int r, int c) const { return cells[(r - 1) * SCREEN_COLUMNS + (c - 1)]; }

  // The 80 character bytes of a row, for tests and diagnostics.
  std::string RowText(int r) const {
    std::string text(SCREEN_COLUMNS, ' ');
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) text[c - 1] = static_cast<char>(at(r, c).ch);
    return text;
  }

  friend bool operator==(const Grid&, const Grid&) = default;
};

}  // namespace console
