// The frame diff: per host row, the runs of changed cells (short gaps between them drawn
// over rather than jumped), each run addressed with cup and written as glyphs; blank tails
// erased with el where erasing paints the right background. The host cursor position is
// tracked so that consecutive runs need no addressing, and forgotten after the last host
// column, where terminals disagree on where it stands.
#include "console/terminal/presenter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "console/screen/cp437.h"

namespace console {
namespace {

// Unchanged cells between two runs that are cheaper to redraw than to jump with cup.
constexpr int kMergeGap = 4;
// A blank tail this long or longer is erased with el rather than written.
constexpr int kEraseTail = 4;

std::string_view Glyph(const Cell& cell, bool utf8, char& stand_in) {
  if (utf8) return Cp437Glyph(cell.ch);
  stand_in = AsciiStandIn(cell.ch);
  return std::string_view(&stand_in, 1);
}

bool SameGlyph(const Cell& a, const Cell& b, bool utf8) {
  // Most cells of a frame are unchanged: the same byte needs no glyph looked up.
  if (a.ch == b.ch) return true;
  char sa = 0;
  char sb = 0;
  return Glyph(a, utf8, sa) == Glyph(b, utf8, sb);
}

bool IsBlank(const Cell& cell, bool utf8) {
  if (cell.ch == ' ') return true;
  char s = 0;
  return Glyph(cell, utf8, s) == " ";
}

const Cell& HostCell(const Frame& frame, int host_row, int host_column) {
  return frame.grid.at(frame.view.top + host_row - 1, frame.view.left + host_column - 1);
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// The cells of a host row lie side by side in the grid.
bool SameRow(const Frame& a, int row_a, const Frame& b, int row_b, int columns) {
  const Cell* first = &HostCell(a, row_a, 1);
  return std::equal(first, first + columns, &HostCell(b, row_b, 1));
}

// Whether wanted is mostly shown moved up by one host row, as after the text window
// scrolled: then deleting the top host row and drawing what still differs is far cheaper
// than drawing every row of the window again.
bool ScrolledUp(const Frame& shown, const Frame& wanted) {
  const int rows = wanted.view.rows();
  const int columns = wanted.view.columns();
  int same = 0;
  int same_moved = 0;
  for (int r = 1; r <= rows; ++r) {
    same += SameRow(shown, r, wanted, r, columns);
    if (r < rows) same_moved += SameRow(shown, r + 1, wanted, r, columns);
  }
  return same_moved >= same + 2;
}

class Writer {
 public:
  explicit Writer(const TerminalCaps& caps) : caps_(caps) {}

  void MoveTo(int row, int column) {
    if (known_ && row_ == row && column_ == column) return;
    out_ += caps_.CursorTo(row, column);
    known_ = true;
    row_ = row;
    column_ = column;
  }
  void Put(const Cell& cell, int host_columns) {
    char s = 0;
    out_ += Glyph(cell, caps_.utf8, s);
    if (column_ >= host_columns) {
      known_ = false;
    } else {
      ++column_;
    }
  }
  // Where the host cursor is known to stand without anything being written.
  void Assume(int row, int column) {
    known_ = true;
    row_ = row;
    column_ = column;
  }
  void Raw(std::string_view bytes) { out_ += bytes; }
  // After a sequence that leaves the host cursor somewhere we do not rely on.
  void Forget() { known_ = false; }
  std::string& out() { return out_; }

 private:
  const TerminalCaps& caps_;
  std::string out_;
  bool known_ = false;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

Viewport FollowCursor(const Viewport& previous, int host_rows, int host_columns, const Grid& grid) {
  Viewport view = previous;
  view.host_rows = std::max(1, host_rows);
  view.host_columns = std::max(1, host_columns);
  // Past the far edge the view moves just enough; back past the near edge it moves as far
  // back as it can with the cursor still in view, so the grid's start (the input prompt,
  // the first rows) comes back into view whenever it fits.
  auto follow = [](int start, int size, int total, int cursor) {
    start = Clamp(start, 1, total - size + 1);
    if (cursor > start + size - 1 || cursor < start) start = cursor - size + 1;
    return Clamp(start, 1, total - size + 1);
  };
  view.top = follow(view.top, view.rows(), kScreenRows, Clamp(grid.row, 1, kScreenRows));
  view.left =
      follow(view.left, view.columns(), kScreenColumns, Clamp(grid.column, 1, kScreenColumns));
  return view;
}

std::string Render(const Frame* shown, const Frame& wanted, const TerminalCaps& caps) {
  const Viewport& view = wanted.view;
  if (shown != nullptr &&
      (shown->view.host_rows != view.host_rows || shown->view.host_columns != view.host_columns)) {
    shown = nullptr;
  }
  const bool full = shown == nullptr;
  const bool coloured = !caps.grey_on_black.empty();
  // Erasing gives the right background when it paints the current colours or when the
  // terminal's own default is what we use.
  const bool erase_ok = caps.background_erase || !coloured;
  const bool can_erase_line = erase_ok && !caps.erase_line.empty();
  // With am and no xenl, writing the bottom-right cell would scroll the whole screen.
  const bool avoid_corner = caps.auto_wrap && !caps.deferred_wrap;
  const int rows = view.rows();
  const int columns = view.columns();

  Writer w(caps);
  const bool was_visible = full || shown->grid.cursor_visible;
  bool visible = was_visible;
  auto hide = [&] {
    if (visible && !caps.hide_cursor.empty()) w.Raw(caps.hide_cursor);
    visible = false;
  };

  // Whether every host cell is known to be a blank of the right colours.
  bool blank = false;
  if (full) {
    hide();
    w.Raw(caps.reset_attributes);
    w.Raw(caps.grey_on_black);
    // Clearing also wipes what the host showed beyond the grid in a larger window; where it
    // paints the wrong background the grid's blanks are then written over it.
    if (!caps.clear_all.empty()) {
      w.Raw(caps.clear_all);
      w.Assume(1, 1);
      blank = erase_ok;
    } else if (!caps.erase_below.empty()) {
      w.MoveTo(1, 1);
      w.Raw(caps.erase_below);
      blank = erase_ok;
    }
  } else {
    const Grid& g = shown->grid;
    const Viewport& v = shown->view;
    w.Assume(Clamp(g.row - v.top + 1, 1, rows), Clamp(g.column - v.left + 1, 1, columns));
  }

  // The scrolled window moved up on the host by deleting its top row. The row that comes
  // in at the bottom is blank, in the right colours only where erasing paints them; the
  // bottom-right cell that is never written without deferred wrap would move up unseen.
  const bool moved = !full && !avoid_corner && !caps.delete_row.empty() && shown->view == view &&
                     ScrolledUp(*shown, wanted);
  if (moved) {
    hide();
    w.MoveTo(1, 1);
    w.Raw(caps.delete_row);
    w.Forget();
  }
  static constexpr Cell kBlankCell{};
  auto shown_cell = [&](int r, int c) -> const Cell& {
    if (!moved) return HostCell(*shown, r, c);
    return r < rows ? HostCell(*shown, r + 1, c) : kBlankCell;
  };

  std::array<bool, kScreenColumns + 2> changed{};
  for (int r = 1; r <= rows; ++r) {
    int last_changed = 0;
    for (int c = 1; c <= columns; ++c) {
      const Cell& cell = HostCell(wanted, r, c);
      if (full) {
        changed[c] = !blank || !IsBlank(cell, caps.utf8);
      } else if (moved && r == rows && !erase_ok) {
        changed[c] = true;
      } else {
        changed[c] = !SameGlyph(shown_cell(r, c), cell, caps.utf8);
      }
      if (changed[c]) last_changed = c;
    }
    if (last_changed == 0) continue;
    hide();  // so that it does not run along the row being drawn

    // The blank tail of the wanted row, erased at once when it holds enough changes.
    int tail = columns + 1;
    while (tail > 1 && IsBlank(HostCell(wanted, r, tail - 1), caps.utf8)) --tail;
    bool erase_tail = false;
    const bool corner_row = avoid_corner && r == view.host_rows && columns == view.host_columns;
    if (can_erase_line && tail <= columns) {
      int changes = 0;
      for (int c = tail; c <= columns; ++c) changes += changed[c];
      erase_tail = changes >= kEraseTail || (corner_row && changed[columns]);
      if (erase_tail) {
        for (int c = tail; c <= columns; ++c) changed[c] = false;
      }
    }
    if (corner_row) changed[columns] = false;

    int c = 1;
    while (c <= columns) {
      if (!changed[c]) {
        ++c;
        continue;
      }
      int end = c;
      for (int next = c + 1; next <= columns && next - end - 1 <= kMergeGap; ++next) {
        if (changed[next]) end = next;
      }
      w.MoveTo(r, c);
      for (int k = c; k <= end; ++k) w.Put(HostCell(wanted, r, k), view.host_columns);
      c = end + 1;
    }
    if (erase_tail) {
      w.MoveTo(r, tail);
      w.Raw(caps.erase_line);
    }
  }

  const Grid& g = wanted.grid;
  w.MoveTo(Clamp(g.row - view.top + 1, 1, rows), Clamp(g.column - view.left + 1, 1, columns));
  if (!g.cursor_visible) {
    hide();
  } else if (!visible) {
    w.Raw(caps.show_cursor);
  }
  return std::move(w.out());
}

}  // namespace console
