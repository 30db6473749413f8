// The frame diff: per host row, the runs of changed cells (short gaps between them drawn
// over rather than jumped), each run addressed with cup and written as glyphs; blank tails
// erased with el where erasing paints the right background. The host cursor position is
// tracked so that consecutive runs need no addressing, and forgotten after the last host
// column, where terminals disagree on where it stands.
#include "console/terminal/presenter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "encoding/cp437.h"

namespace console {
namespace {

// Unchanged cells between two runs that are cheaper to redraw than to jump with cup.
constexpr int MERGE_GAP = 4;
// A blank tail this long or longer is erased with el rather than written.
constexpr int ERASE_TAIL = 4;

std::string_view Glyph(const Cell& cell, bool utf8, char& stand_in) {
  if (utf8) return encoding::Cp437Glyph(cell.ch);
  stand_in = encoding::AsciiStandIn(cell.ch);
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

// Whether columns cells are equal, compared as bytes: a cell has no padding.
bool SameCells(const Cell* a, const Cell* b, int columns) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  return std::memcmp(a, b, sizeof(Cell) * static_cast<std::size_t>(columns)) == 0;
}

// The cells of a host row lie side by side in the grid.
bool SameRow(const Frame& a, int row_a, const Frame& b, int row_b, int columns) {
  return SameCells(&HostCell(a, row_a, 1), &HostCell(b, row_b, 1), columns);
}

// Whether wanted is mostly shown moved up by one host row, as after the text window
// scrolled: then deleting the top host row and drawing what still differs is far cheaper
// than drawing every row of the window again. That takes at least three changed rows in
// view (two more rows equal moved up than in place).
bool ScrolledUp(const Frame& shown, const Frame& wanted, RowSet changed_in_view) {
  if (std::popcount(changed_in_view) < 3) return false;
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

// The bytes of a frame, with where the host cursor stands and whether it shows.
class Writer {
 public:
  Writer(const TerminalCaps& caps, bool visible) : caps_(caps), visible_(visible) {}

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
  void HideCursor() {
    if (visible_ && !caps_.hide_cursor.empty()) out_ += caps_.hide_cursor;
    visible_ = false;
  }
  void ShowCursor() {
    if (!visible_) out_ += caps_.show_cursor;
    visible_ = true;
  }
  std::string& out() { return out_; }

 private:
  const TerminalCaps& caps_;
  std::string out_;
  bool visible_;
  bool known_ = false;
  int row_ = 0;
  int column_ = 0;
};

// What the terminal's description allows the diff.
struct DiffRules {
  // Erasing gives the right background when it paints the current colours or when the
  // terminal's own default is what we use.
  bool erase_ok = false;
  bool erase_line = false;  // el is there, and erase_ok
  // With am and no xenl, writing the bottom-right cell would scroll the whole screen.
  bool avoid_corner = false;

  explicit DiffRules(const TerminalCaps& caps)
      : erase_ok(caps.background_erase || caps.grey_on_black.empty()),
        erase_line(erase_ok && !caps.erase_line.empty()),
        avoid_corner(caps.auto_wrap && !caps.deferred_wrap) {}
};

// What the host shows before the rows are written: nothing known (a full repaint, its
// cells known blank or not), the shown frame, or the shown frame moved up one host row.
struct Before {
  const Frame* shown = nullptr;  // null: a full repaint
  bool blank = false;            // full repaint: every host cell a blank of the right colours
  bool moved = false;            // shown moved up; its bottom row came in blank
  bool bottom_unknown = false;   // moved, and the bottom row's colours are not ours
};

// The cells of one host row to write: runs of changed cells (short gaps between them
// drawn over), and the blank tail erased with el instead. A row with changes may still
// have nothing to write, when the one cell that changed is the corner never written.
struct RowChanges {
  struct Run {
    int first;
    int last;
  };
  bool changed = false;
  std::array<Run, SCREEN_COLUMNS> runs;
  int run_count = 0;
  int erase_from = 0;  // the first column of the erased tail; 0 when none is
};

// Starts a full repaint: attributes reset, the whole host screen cleared where the
// terminal can.
Before StartRepaint(Writer& w, const TerminalCaps& caps, const DiffRules& rules) {
  Before before;
  w.HideCursor();
  w.Raw(caps.reset_attributes);
  w.Raw(caps.grey_on_black);
  // Clearing also wipes what the host showed beyond the grid in a larger window; where it
  // paints the wrong background the grid's blanks are then written over it.
  if (!caps.clear_all.empty()) {
    w.Raw(caps.clear_all);
    w.Assume(1, 1);
    before.blank = rules.erase_ok;
  } else if (!caps.erase_below.empty()) {
    w.MoveTo(1, 1);
    w.Raw(caps.erase_below);
    before.blank = rules.erase_ok;
  }
  return before;
}

// Starts from the shown frame, its cursor where it was left. A scrolled window is moved
// up on the host by deleting its top row; the bottom-right cell that is never written
// without deferred wrap would then move up unseen, so not with avoid_corner.
Before StartFrom(Writer& w, const Frame& shown, const Frame& wanted, const TerminalCaps& caps,
                 const DiffRules& rules, RowSet changed_in_view) {
  Before before;
  before.shown = &shown;
  const Grid& g = shown.grid;
  const Viewport& v = shown.view;
  w.Assume(Clamp(g.row - v.top + 1, 1, wanted.view.rows()),
           Clamp(g.column - v.left + 1, 1, wanted.view.columns()));
  before.moved = !rules.avoid_corner && !caps.delete_row.empty() && shown.view == wanted.view &&
                 ScrolledUp(shown, wanted, changed_in_view);
  if (before.moved) {
    w.HideCursor();
    w.MoveTo(1, 1);
    w.Raw(caps.delete_row);
    w.Forget();
    // The row that comes in at the bottom is blank, in the right colours only where
    // erasing paints them.
    before.bottom_unknown = !rules.erase_ok;
  }
  return before;
}

// The cells host row r shows before anything is written, side by side as in the grid;
// null when that is not known.
const Cell* RowBefore(const Before& before, const Frame& wanted, int r) {
  static constexpr std::array<Cell, SCREEN_COLUMNS> BLANK_ROW{};
  if (before.shown == nullptr) return nullptr;
  if (!before.moved) return &HostCell(*before.shown, r, 1);
  if (r < wanted.view.rows()) return &HostCell(*before.shown, r + 1, 1);
  return before.bottom_unknown ? nullptr : BLANK_ROW.data();
}

// The changed runs of host row r.
RowChanges FindChanges(const Before& before, const Frame& wanted, int r, const DiffRules& rules,
                       bool utf8) {
  const Viewport& view = wanted.view;
  const int columns = view.columns();
  RowChanges row;
  std::array<bool, SCREEN_COLUMNS + 2> changed{};
  const Cell* shown = RowBefore(before, wanted, r);
  // Most rows of a scrolled window are the row below moved up: one compare of the row's
  // bytes settles them.
  if (shown != nullptr && SameCells(&HostCell(wanted, r, 1), shown, columns)) return row;
  // Unknown cells count as changed, but on a host screen known blank only where they are
  // not blank.
  const bool known_blank = before.shown == nullptr && before.blank;
  for (int c = 1; c <= columns; ++c) {
    const Cell& cell = HostCell(wanted, r, c);
    if (shown != nullptr) {
      changed[c] = !SameGlyph(shown[c - 1], cell, utf8);
    } else {
      changed[c] = !known_blank || !IsBlank(cell, utf8);
    }
    row.changed = row.changed || changed[c];
  }
  if (!row.changed) return row;

  // The blank tail of the wanted row, erased at once when it holds enough changes.
  int tail = columns + 1;
  while (tail > 1 && IsBlank(HostCell(wanted, r, tail - 1), utf8)) --tail;
  const bool corner_row = rules.avoid_corner && r == view.host_rows && columns == view.host_columns;
  if (rules.erase_line && tail <= columns) {
    int changes = 0;
    for (int c = tail; c <= columns; ++c) changes += changed[c];
    if (changes >= ERASE_TAIL || (corner_row && changed[columns])) {
      row.erase_from = tail;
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
    int last = c;
    for (int next = c + 1; next <= columns && next - last - 1 <= MERGE_GAP; ++next) {
      if (changed[next]) last = next;
    }
    row.runs[row.run_count++] = {c, last};
    c = last + 1;
  }
  return row;
}

void WriteChanges(Writer& w, const Frame& wanted, int r, const RowChanges& row,
                  const TerminalCaps& caps) {
  w.HideCursor();  // so that it does not run along the row being drawn
  for (int k = 0; k < row.run_count; ++k) {
    w.MoveTo(r, row.runs[k].first);
    for (int c = row.runs[k].first; c <= row.runs[k].last; ++c) {
      w.Put(HostCell(wanted, r, c), wanted.view.host_columns);
    }
  }
  if (row.erase_from != 0) {
    w.MoveTo(r, row.erase_from);
    w.Raw(caps.erase_line);
  }
}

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
  view.top = follow(view.top, view.rows(), SCREEN_ROWS, Clamp(grid.row, 1, SCREEN_ROWS));
  view.left =
      follow(view.left, view.columns(), SCREEN_COLUMNS, Clamp(grid.column, 1, SCREEN_COLUMNS));
  return view;
}

std::string Render(const Frame* shown, const Frame& wanted, const TerminalCaps& caps,
                   RowSet changed) {
  const Viewport& view = wanted.view;
  if (shown != nullptr &&
      (shown->view.host_rows != view.host_rows || shown->view.host_columns != view.host_columns)) {
    shown = nullptr;
  }
  // Host row r shows grid row view.top + r - 1 in both frames only when the views agree;
  // otherwise every row in view counts as changed.
  RowSet changed_in_view = (ALL_ROWS >> (SCREEN_ROWS - view.rows())) << (view.top - 1);
  if (shown != nullptr && shown->view == view) changed_in_view &= changed;
  const DiffRules rules(caps);
  Writer w(caps, shown == nullptr || shown->grid.cursor_visible);
  const Before before = shown == nullptr
                            ? StartRepaint(w, caps, rules)
                            : StartFrom(w, *shown, wanted, caps, rules, changed_in_view);
  // A row of the shown frame in place that did not change needs no diff.
  const bool skip_unchanged = before.shown != nullptr && !before.moved;
  for (int r = 1; r <= view.rows(); ++r) {
    if (skip_unchanged && (changed_in_view & RowBit(view.top + r - 1)) == 0) continue;
    const RowChanges row = FindChanges(before, wanted, r, rules, caps.utf8);
    if (row.changed) WriteChanges(w, wanted, r, row, caps);
  }

  const Grid& g = wanted.grid;
  w.MoveTo(Clamp(g.row - view.top + 1, 1, view.rows()),
           Clamp(g.column - view.left + 1, 1, view.columns()));
  if (g.cursor_visible) {
    w.ShowCursor();
  } else {
    w.HideCursor();
  }
  return std::move(w.out());
}

}  // namespace console
