// Renders grids through the presenter into an emulated terminal and checks that the host
// window shows exactly the grid: every byte as its glyph (controls included, with no
// escape effect), updates that send only what changed, the viewport of small and large
// windows, and the cursor.
#include "console/terminal/presenter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/cp437.h"
#include "console/terminal/terminal_caps.h"
#include "tests/support/emulated_screen.h"

namespace console {
namespace {

using e2e::EmulatedScreen;

TerminalCaps Caps(const std::string& term, bool utf8 = true) {
  TerminalCaps caps = LoadTerminalCaps(term, -1);
  caps.utf8 = utf8;
  return caps;
}

// Terminals with different margin, erase and colour abilities: xterm (am, xenl, bce,
// colours), tmux (no bce), ansi (am without xenl), vt100 (no colours, no civis), linux.
const std::vector<std::string> TERMINALS = {"xterm-256color", "tmux-256color", "ansi", "vt100",
                                            "linux"};

char32_t Expected(std::uint8_t b, bool utf8) {
  return utf8 ? e2e::SingleCodePoint(encoding::Cp437Glyph(b))
              : static_cast<char32_t>(encoding::AsciiStandIn(b));
}

bool CornerSkipped(const TerminalCaps& caps, const Viewport& v, int r, int c) {
  return caps.auto_wrap && !caps.deferred_wrap && r == v.host_rows && c == v.host_columns;
}

// Whether the host window shows the frame: glyphs, widths, colours, cursor.
testing::AssertionResult Shows(const EmulatedScreen& host, const Frame& frame,
                               const TerminalCaps& caps) {
  const Viewport& v = frame.view;
  for (int r = 1; r <= v.rows(); ++r) {
    for (int c = 1; c <= v.columns(); ++c) {
      if (CornerSkipped(caps, v, r, c)) continue;
      std::uint8_t b = frame.grid.at(v.top + r - 1, v.left + c - 1).ch;
      char32_t want = Expected(b, caps.utf8);
      if (host.CodePoint(r, c) != want || host.Width(r, c) != 1) {
        return testing::AssertionFailure()
               << "host cell " << r << "," << c << " shows U+" << std::hex
               << static_cast<unsigned>(host.CodePoint(r, c)) << " for byte 0x"
               << static_cast<unsigned>(b) << ", want U+" << static_cast<unsigned>(want) << "\n"
               << host.Text();
      }
      if (!caps.grey_on_black.empty() && !host.GreyOnBlack(r, c)) {
        return testing::AssertionFailure() << "host cell " << r << "," << c << " not grey on black";
      }
    }
  }
  std::pair<int, int> cursor{frame.grid.row - v.top + 1, frame.grid.column - v.left + 1};
  if (host.Cursor() != cursor) {
    return testing::AssertionFailure()
           << "cursor at " << host.Cursor().first << "," << host.Cursor().second << ", want "
           << cursor.first << "," << cursor.second;
  }
  if (!caps.hide_cursor.empty() && host.CursorVisible() != frame.grid.cursor_visible) {
    return testing::AssertionFailure() << "cursor visibility " << host.CursorVisible();
  }
  if (host.EnteredAlternateScreen()) return testing::AssertionFailure() << "alternate screen";
  return testing::AssertionSuccess();
}

Grid TextGrid(const std::vector<std::string>& rows) {
  Grid g;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size() && c < SCREEN_COLUMNS; ++c) {
      g.at(static_cast<int>(r) + 1, static_cast<int>(c) + 1).ch =
          static_cast<std::uint8_t>(rows[r][c]);
    }
  }
  return g;
}

Grid EveryByte() {
  Grid g;
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
    g.cells[i].ch = static_cast<std::uint8_t>((i * 7 + i / 256) % 256);
  }
  g.row = 7;
  g.column = 33;
  g.cursor_visible = true;
  return g;
}

// Bytes that would clear, move, recolour, beep or switch screens if they reached the
// terminal as controls.
Grid EscapeBytes() {
  const char BAD[] =
      "\x1b[2J\x9b"
      "31m\x07\r\n\b\x1b[?1049h\x0c\x0e\x1b]0;x\x07\x7f\0\x90\x9c\x1b"
      "c\x0b\t";
  const std::string bad(BAD, sizeof BAD - 1);
  Grid g;
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
    g.cells[i].ch = static_cast<std::uint8_t>(bad[i % bad.size()]);
  }
  g.row = 25;
  g.column = 80;
  return g;
}

std::string Junk(int rows, int columns) {
  std::string s = "\x1b[1;31;44m";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) s += static_cast<char>('a' + (r + c) % 26);
  }
  return s + "\x1b[3;3H";
}

TEST(Presenter, FullRepaintShowsEveryCellAsItsGlyph) {
  struct Case {
    const char* name;
    Grid grid;
  };
  const std::vector<Case> cases = {
      {"every byte", EveryByte()},
      {"escape bytes", EscapeBytes()},
      {"blank over junk", Grid{}},
      {"text", TextGrid({"Tobrin GALMONTE", "", "purpose", std::string(80, 'x'), "? ab"})},
  };
  for (const std::string& term : TERMINALS) {
    for (bool utf8 : {true, false}) {
      TerminalCaps caps = Caps(term, utf8);
      for (const Case& k : cases) {
        SCOPED_TRACE(term + (utf8 ? " utf8 " : " ascii ") + k.name);
        EmulatedScreen host;
        host.Feed(Junk(25, 80));
        Frame frame{k.grid, Viewport{}};
        host.Feed(Render(nullptr, frame, caps));
        EXPECT_TRUE(Shows(host, frame, caps));
        EXPECT_EQ(host.Bells(), 0);
      }
    }
  }
}

TEST(Presenter, AllByteGlyphsAreDistinct) {
  // A byte value drawn like another would make two texts look alike on the screen.
  TerminalCaps caps = Caps("xterm-256color");
  std::vector<char32_t> seen;
  for (int b = 1; b < 255; ++b) {
    if (b == 32) continue;
    char32_t cp = Expected(static_cast<std::uint8_t>(b), true);
    EXPECT_NE(cp, U' ') << "byte " << b;
    for (char32_t other : seen) EXPECT_NE(cp, other) << "byte " << b;
    seen.push_back(cp);
  }
}

// Random edits the screen makes: cells written, the window scrolled, rows blanked, the
// cursor moved, shown or hidden.
void Mutate(Grid& g, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (pick(0, 5)) {
    case 0:  // a few cells anywhere, any byte
      for (int n = pick(1, 5); n > 0; --n) {
        g.at(pick(1, 25), pick(1, 80)).ch = static_cast<std::uint8_t>(pick(0, 255));
      }
      break;
    case 1: {  // a run of text, possibly ending at column 80
      int r = pick(1, 24);
      int c = pick(1, 80);
      for (int k = c; k <= std::min(80, c + pick(0, 40)); ++k) {
        g.at(r, k).ch = static_cast<std::uint8_t>(pick(33, 126));
      }
      break;
    }
    case 2:  // the window scrolls
      for (int r = 1; r < 24; ++r) {
        for (int c = 1; c <= 80; ++c) g.at(r, c) = g.at(r + 1, c);
      }
      for (int c = 1; c <= 80; ++c) g.at(24, c) = Cell{};
      break;
    case 3: {  // the end of a row blanked
      int r = pick(1, 25);
      for (int c = pick(1, 80); c <= 80; ++c) g.at(r, c) = Cell{};
      break;
    }
    case 4:
      g.cursor_visible = !g.cursor_visible;
      break;
    default:
      break;
  }
  g.row = pick(1, 25);
  g.column = pick(1, 80);
}

TEST(Presenter, UpdatesKeepTheHostEqualToTheGrid) {
  for (const std::string& term : TERMINALS) {
    SCOPED_TRACE(term);
    TerminalCaps caps = Caps(term);
    std::mt19937 rng(2006);
    EmulatedScreen host;
    Frame shown{EveryByte(), Viewport{}};
    host.Feed(Render(nullptr, shown, caps));
    for (int step = 0; step < 400; ++step) {
      Frame wanted = shown;
      Mutate(wanted.grid, rng);
      host.Feed(Render(&shown, wanted, caps));
      ASSERT_TRUE(Shows(host, wanted, caps)) << "step " << step;
      shown = wanted;
    }
  }
}

TEST(Presenter, UpdateSendsOnlyWhatChanged) {
  TerminalCaps caps = Caps("xterm-256color");
  Frame shown{EveryByte(), Viewport{}};
  shown.grid.cursor_visible = false;
  EXPECT_EQ(Render(&shown, shown, caps), "");

  Frame one = shown;
  one.grid.at(12, 40).ch ^= 1;
  std::string bytes = Render(&shown, one, caps);
  // One cup to the cell, its glyph, one cup back to the cursor.
  EXPECT_LE(bytes.size(), 24u) << bytes;

  Frame moved = shown;
  moved.grid.row = 3;
  EXPECT_EQ(Render(&shown, moved, caps), caps.CursorTo(3, 33));
}

TEST(Presenter, ScrolledWindowIsMovedUpNotRedrawn) {
  auto listing = [](int first) {
    std::vector<std::string> rows;
    for (int r = first; r < first + WINDOW_ROWS; ++r)
      rows.push_back("mer / word" + std::to_string(r));
    Grid g = TextGrid(rows);
    g.row = WINDOW_ROWS;
    return g;
  };
  // With and without background erase; a terminal without dl1 draws the rows again.
  for (const char* term : {"xterm-256color", "tmux-256color", "linux", "vt100"}) {
    SCOPED_TRACE(term);
    TerminalCaps caps = Caps(term);
    EmulatedScreen host;
    Frame shown{listing(1), Viewport{}};
    host.Feed(Render(nullptr, shown, caps));
    Frame wanted{listing(2), Viewport{}};
    const std::string bytes = Render(&shown, wanted, caps);
    host.Feed(bytes);
    ASSERT_TRUE(Shows(host, wanted, caps));
    // The new row (redrawn whole where erasing paints the wrong colours) and a few moves;
    // drawing the window again would take over 300 bytes.
    if (!caps.delete_row.empty()) {
      EXPECT_LE(bytes.size(), caps.background_erase ? 48u : 128u);
    }
  }
}

TEST(Presenter, VisibleCursorIsHiddenWhileDrawing) {
  TerminalCaps caps = Caps("xterm-256color");
  Frame shown{TextGrid({"? "}), Viewport{}};
  shown.grid.row = 1;
  shown.grid.column = 3;
  shown.grid.cursor_visible = true;
  Frame typed = shown;
  typed.grid.at(1, 3).ch = 'a';
  typed.grid.column = 4;
  std::string bytes = Render(&shown, typed, caps);
  EXPECT_EQ(bytes.rfind(caps.hide_cursor, 0), 0u) << bytes;
  EXPECT_EQ(bytes.substr(bytes.size() - caps.show_cursor.size()), caps.show_cursor);

  Frame hidden = typed;
  hidden.grid.cursor_visible = false;
  EXPECT_EQ(Render(&typed, hidden, caps), caps.hide_cursor);
}

TEST(Presenter, BottomRightCellIsNeverWrittenWithoutDeferredWrap) {
  // On such a terminal the write would scroll the whole screen up by one row.
  TerminalCaps caps = Caps("ansi");
  ASSERT_TRUE(caps.auto_wrap && !caps.deferred_wrap);
  Frame shown{Grid{}, Viewport{}};
  Frame wanted = shown;
  wanted.grid.at(25, 80).ch = 'Z';
  wanted.grid.at(25, 79).ch = 'Y';
  std::string bytes = Render(&shown, wanted, caps);
  EXPECT_NE(bytes.find('Y'), std::string::npos);
  EXPECT_EQ(bytes.find('Z'), std::string::npos);
  EXPECT_EQ(Render(nullptr, wanted, caps).find('Z'), std::string::npos);
}

TEST(Presenter, ViewportFollowsTheCursorInASmallWindow) {
  struct Case {
    Viewport previous;
    int host_rows, host_columns, row, column;
    int top, left;
  };
  const Case cases[] = {
      {Viewport{}, 20, 60, 1, 1, 1, 1},                   // home: top-left part
      {Viewport{}, 20, 60, 24, 70, 5, 11},                // far corner: scrolled just enough
      {Viewport{20, 60, 5, 11}, 20, 60, 10, 20, 5, 11},   // inside the view: it stays
      {Viewport{20, 60, 5, 11}, 20, 60, 3, 5, 1, 1},      // above and left: back to the start
      {Viewport{10, 10, 16, 71}, 10, 10, 14, 60, 5, 51},  // ... as far as the cursor allows
      {Viewport{20, 60, 5, 11}, 30, 100, 24, 70, 1, 1},   // larger window: grid at top-left
      {Viewport{20, 60, 5, 11}, 25, 80, 24, 70, 1, 1},
      {Viewport{}, 0, 0, 6, 3, 6, 3},  // degenerate size: one cell
  };
  for (const Case& k : cases) {
    Grid g;
    g.row = k.row;
    g.column = k.column;
    Viewport v = FollowCursor(k.previous, k.host_rows, k.host_columns, g);
    EXPECT_EQ(v.top, k.top) << k.host_rows << "x" << k.host_columns << " " << k.row;
    EXPECT_EQ(v.left, k.left) << k.host_rows << "x" << k.host_columns << " " << k.column;
  }
}

TEST(Presenter, SmallAndLargeWindowsShowTheirPartOfTheGrid) {
  struct Size {
    int rows, columns;
  };
  for (Size size : {Size{20, 60}, Size{30, 100}, Size{10, 80}, Size{25, 40}}) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    TerminalCaps caps = Caps("xterm-256color");
    EmulatedScreen host(size.rows, size.columns);
    host.Feed(Junk(size.rows, size.columns));
    Frame shown{EveryByte(), Viewport{}};
    shown.view = FollowCursor(Viewport{}, size.rows, size.columns, shown.grid);
    host.Feed(Render(nullptr, shown, caps));
    ASSERT_TRUE(Shows(host, shown, caps));
    // Beyond the grid a larger window is blank.
    for (int r = 1; r <= size.rows; ++r) {
      for (int c = 1; c <= size.columns; ++c) {
        if (r > SCREEN_ROWS || c > SCREEN_COLUMNS) {
          ASSERT_EQ(host.CodePoint(r, c), U' ') << r << "," << c;
        }
      }
    }
    // The cursor walks to the far corner and back: the view scrolls with it.
    std::mt19937 rng(7);
    for (auto [row, column] : {std::pair{24, 80}, {25, 1}, {1, 80}, {12, 40}, {1, 1}}) {
      Frame wanted = shown;
      Mutate(wanted.grid, rng);
      wanted.grid.row = row;
      wanted.grid.column = column;
      wanted.view = FollowCursor(shown.view, size.rows, size.columns, wanted.grid);
      host.Feed(Render(&shown, wanted, caps));
      ASSERT_TRUE(Shows(host, wanted, caps)) << row << "," << column;
      shown = wanted;
    }
  }
}

// Told exactly which grid rows differ, the update is the one a diff of every row gives:
// in place, after a scroll, and in windows whose view moves over the grid.
TEST(Presenter, ChangedRowsGiveTheSameUpdateAsAWholeDiff) {
  struct Size {
    int rows, columns;
  };
  for (const std::string& term : TERMINALS) {
    for (Size size : {Size{25, 80}, Size{20, 60}, Size{10, 80}}) {
      SCOPED_TRACE(term + " " + std::to_string(size.rows) + "x" + std::to_string(size.columns));
      TerminalCaps caps = Caps(term);
      std::mt19937 rng(1606);
      Frame shown{EveryByte(), Viewport{}};
      shown.view = FollowCursor(Viewport{}, size.rows, size.columns, shown.grid);
      for (int step = 0; step < 300; ++step) {
        Frame wanted = shown;
        Mutate(wanted.grid, rng);
        wanted.view = FollowCursor(shown.view, size.rows, size.columns, wanted.grid);
        RowSet changed = 0;
        for (int r = 1; r <= SCREEN_ROWS; ++r) {
          if (wanted.grid.RowText(r) != shown.grid.RowText(r)) changed |= RowBit(r);
        }
        ASSERT_EQ(Render(&shown, wanted, caps, changed), Render(&shown, wanted, caps))
            << "step " << step;
        shown = wanted;
      }
    }
  }
}

TEST(Presenter, AnotherWindowSizeRepaintsEverything) {
  TerminalCaps caps = Caps("xterm-256color");
  Frame shown{EveryByte(), Viewport{}};
  Frame wanted = shown;
  wanted.view = FollowCursor(Viewport{}, 30, 100, wanted.grid);
  EXPECT_EQ(Render(&shown, wanted, caps), Render(nullptr, wanted, caps));
}

}  // namespace
}  // namespace console
