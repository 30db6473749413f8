// Turns a grid into the bytes that make the host terminal show it: a full repaint, or only
// the cells that differ from the frame shown before, each drawn as its CP437 glyph, then
// the cursor put at the grid's cursor. Pure: it knows the terminal only through
// TerminalCaps and writes nothing itself.
//
// A host window smaller than the grid shows the part of it around the cursor (the viewport
// follows the cursor); a larger one shows the grid at its top-left corner.
#pragma once

#include <string>

#include "console/screen/grid.h"
#include "console/terminal/terminal_caps.h"

namespace console {

// Which part of the grid the host window shows.
struct Viewport {
  int host_rows = SCREEN_ROWS;
  int host_columns = SCREEN_COLUMNS;
  int top = 1;   // grid row shown on host row 1
  int left = 1;  // grid column shown on host column 1

  int rows() const { return host_rows < SCREEN_ROWS ? host_rows : SCREEN_ROWS; }
  int columns() const { return host_columns < SCREEN_COLUMNS ? host_columns : SCREEN_COLUMNS; }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The viewport for a host window of host_rows x host_columns. The view stays still while
// the grid cursor moves inside it; when the cursor leaves it, the view moves until the
// cursor is on its last row or column (or the grid's first row or column is in view).
// Sizes below 1 count as 1.
Viewport FollowCursor(const Viewport& previous, int host_rows, int host_columns, const Grid& grid);

// What the host window shows: a grid seen through a viewport.
struct Frame {
  Grid grid;
  Viewport view;
};

// The bytes that turn the host screen from shown (null: unknown, repaint everything) into
// wanted. Nothing for an unchanged frame. A shown frame of another window size counts as
// unknown. After the bytes, the host cursor stands at the grid cursor, shown or hidden as
// the grid says.
// changed holds the grid rows whose cells may differ between the two grids; the others
// are not compared when both frames have the same viewport.
std::string Render(const Frame* shown, const Frame& wanted, const TerminalCaps& caps,
                   RowSet changed = ALL_ROWS);

}  // namespace console
