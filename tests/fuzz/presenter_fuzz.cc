// The presenter on random grids, windows and terminals: a full repaint and then an update
// to a changed grid. Its output is made only of the terminal description's own strings and
// of glyphs, so no byte of a cell ever reaches the terminal as a control character, and an
// emulated terminal fed the output shows exactly the grid's glyphs and cursor.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "encoding/cp437.h"
#include "console/terminal/presenter.h"
#include "console/terminal/terminal_caps.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/emulated_screen.h"

namespace {

using console::Frame;
using console::Grid;
using console::TerminalCaps;

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

bool IsControlCodePoint(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// What the output may be made of, for one terminal in one character set: the terminal's
// own strings, each starting with a control byte, and glyphs, which hold none.
struct Vocabulary {
  TerminalCaps caps;
  std::deque<std::string> storage;  // what the views in strings point into
  std::unordered_set<std::string_view> strings;
  std::set<std::size_t> lengths;
  std::vector<std::string> glyphs;  // by first byte: the glyph strings starting with it

  void AddString(const std::string& s) {
    if (s.empty() || strings.count(s) != 0) return;
    FUZZ_CHECK(IsControl(s[0]), "terminal strings start with a control byte");
    strings.insert(storage.emplace_back(s));
    lengths.insert(s.size());
  }
};

// A deque, so that a vocabulary never moves once built: its strings point into it.
std::deque<Vocabulary> g_vocabularies;

void Build(Vocabulary& v) {
  const TerminalCaps& caps = v.caps;
  for (const std::string* s :
       {&caps.clear_all, &caps.erase_below, &caps.erase_line, &caps.delete_row, &caps.hide_cursor,
        &caps.show_cursor, &caps.reset_attributes, &caps.grey_on_black}) {
    v.AddString(*s);
  }
  for (const std::string& cup : caps.cursor_table) v.AddString(cup);
  v.glyphs.assign(256, "");
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::string glyph = caps.utf8 ? std::string(console::Cp437Glyph(byte))
                                        : std::string(1, console::AsciiStandIn(byte));
    // The table itself must hold no control: a glyph is one printable character.
    FUZZ_CHECK(!glyph.empty() && !IsControl(glyph[0]), "a glyph starts with no control byte");
    if (caps.utf8) {
      const char32_t cp = e2e::SingleCodePoint(glyph);
      FUZZ_CHECK(cp != 0xFFFD && !IsControlCodePoint(cp), "a glyph is one printable character");
    } else {
      FUZZ_CHECK(glyph[0] >= 0x20 && glyph[0] < 0x7F, "a stand-in is printable ASCII");
    }
    v.glyphs[static_cast<unsigned char>(glyph[0])] += glyph + '\0';
  }
}

// Whether out splits into terminal strings and glyphs (any split).
bool MadeOfTokens(std::string_view out, const Vocabulary& v) {
  std::vector<bool> reachable(out.size() + 1, false);
  reachable[0] = true;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!reachable[i]) continue;
    const std::string_view rest = out.substr(i);
    if (IsControl(rest[0])) {
      for (std::size_t n : v.lengths) {
        if (n <= rest.size() && v.strings.count(rest.substr(0, n)) != 0) reachable[i + n] = true;
      }
      continue;
    }
    // The glyphs that start with this byte, each ended by a NUL in the list.
    const std::string& list = v.glyphs[static_cast<unsigned char>(rest[0])];
    // Compared byte by byte: libFuzzer would trace every memcmp.
    std::size_t n = 0;
    bool same = true;
    for (char ch : list) {
      if (ch == '\0') {
        if (same) reachable[i + n] = true;
        n = 0;
        same = true;
      } else {
        same = same && n < rest.size() && rest[n] == ch;
        ++n;
      }
    }
  }
  return reachable[out.size()];
}

// Every host cell inside the grid shows its byte's glyph in the program's colours, and the
// host cursor stands at the grid cursor, shown or hidden as the grid says.
void CheckShows(const e2e::EmulatedScreen& host, const Frame& frame, const TerminalCaps& caps) {
  const console::Viewport& v = frame.view;
  for (int r = 1; r <= v.rows(); ++r) {
    for (int c = 1; c <= v.columns(); ++c) {
      // With am and no xenl the bottom-right cell cannot be written without scrolling.
      if (caps.auto_wrap && !caps.deferred_wrap && r == v.host_rows && c == v.host_columns) {
        continue;
      }
      const std::uint8_t b = frame.grid.at(v.top + r - 1, v.left + c - 1).ch;
      const char32_t want = caps.utf8 ? e2e::SingleCodePoint(console::Cp437Glyph(b))
                                      : static_cast<char32_t>(console::AsciiStandIn(b));
      FUZZ_CHECK(host.CodePoint(r, c) == want && host.Width(r, c) == 1,
                 "the host cell shows the byte's glyph");
      if (!caps.grey_on_black.empty()) {
        FUZZ_CHECK(host.GreyOnBlack(r, c), "the host cell is light grey on black");
      }
    }
  }
  const std::pair<int, int> cursor{frame.grid.row - v.top + 1, frame.grid.column - v.left + 1};
  FUZZ_CHECK(host.Cursor() == cursor, "the host cursor stands at the grid cursor");
  if (!caps.hide_cursor.empty()) {
    FUZZ_CHECK(host.CursorVisible() == frame.grid.cursor_visible, "cursor visibility");
  }
  FUZZ_CHECK(!host.EnteredAlternateScreen(), "no alternate screen");
  FUZZ_CHECK(host.Bells() == 0, "no bell");
}

void Place(FuzzedDataProvider& in, Grid& g) {
  g.row = in.ConsumeIntegralInRange(1, console::SCREEN_ROWS);
  g.column = in.ConsumeIntegralInRange(1, console::SCREEN_COLUMNS);
  g.cursor_visible = in.ConsumeBool();
}

void HostSize(FuzzedDataProvider& in, int& rows, int& columns) {
  if (in.ConsumeBool()) {
    rows = console::SCREEN_ROWS;
    columns = console::SCREEN_COLUMNS;
  } else {
    rows = in.ConsumeIntegralInRange(1, 40);
    columns = in.ConsumeIntegralInRange(1, 120);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* term : {"xterm-256color", "tmux-256color", "ansi", "vt100", "linux"}) {
    for (bool utf8 : {true, false}) {
      try {
        TerminalCaps caps = console::LoadTerminalCaps(term, -1);
        caps.utf8 = utf8;
        Build(g_vocabularies.emplace_back(Vocabulary{caps, {}, {}, {}, {}}));
      } catch (const console::TerminalSetupError&) {
        // A terminal without a terminfo entry here is left out.
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (g_vocabularies.empty()) return 0;
  FuzzedDataProvider in(data, size);
  const Vocabulary& v =
      g_vocabularies[in.ConsumeIntegralInRange<std::size_t>(0, g_vocabularies.size() - 1)];
  const TerminalCaps& caps = v.caps;

  // The first grid: a pattern of fuzzed bytes repeated over all cells.
  Grid first;
  const std::string pattern = in.ConsumeRandomLengthString(200);
  for (std::size_t i = 0; i < first.cells.size(); ++i) {
    first.cells[i].ch =
        pattern.empty() ? ' ' : static_cast<std::uint8_t>(pattern[i % pattern.size()]);
  }
  Place(in, first);
  int rows = 0;
  int columns = 0;
  HostSize(in, rows, columns);

  e2e::EmulatedScreen host(rows, columns);
  host.Feed("\x1b[1;31;44mjunk the host showed before\x1b[5;5H");
  const Frame shown{first, console::FollowCursor(console::Viewport{}, rows, columns, first)};
  const std::string repaint = console::Render(nullptr, shown, caps);
  FUZZ_CHECK(MadeOfTokens(repaint, v), "a repaint is made of terminal strings and glyphs");
  host.Feed(repaint);
  CheckShows(host, shown, caps);

  // The second grid: the text window scrolled up by a row or more, as the screen scrolls
  // it, then some cells changed; the cursor moved.
  Grid second = first;
  for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
    for (int r = 1; r < console::WINDOW_ROWS; ++r) {
      for (int c = 1; c <= console::SCREEN_COLUMNS; ++c) second.at(r, c) = second.at(r + 1, c);
    }
    for (int c = 1; c <= console::SCREEN_COLUMNS; ++c) {
      second.at(console::WINDOW_ROWS, c) = console::Cell{};
    }
  }
  const int edits = in.ConsumeIntegralInRange(0, 16);
  for (int k = 0; k < edits && in.remaining_bytes() > 0; ++k) {
    const int r = in.ConsumeIntegralInRange(1, console::SCREEN_ROWS);
    const int c = in.ConsumeIntegralInRange(1, console::SCREEN_COLUMNS);
    const int run = in.ConsumeIntegralInRange(1, console::SCREEN_COLUMNS - c + 1);
    const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
    for (int k2 = c; k2 < c + run; ++k2) second.at(r, k2).ch = b;
  }
  Place(in, second);
  if (in.ConsumeBool()) {
    HostSize(in, rows, columns);
    host.Resize(rows, columns);
  }
  const Frame wanted{second, console::FollowCursor(shown.view, rows, columns, second)};
  const std::string update = console::Render(&shown, wanted, caps);
  FUZZ_CHECK(MadeOfTokens(update, v), "an update is made of terminal strings and glyphs");
  host.Feed(update);
  CheckShows(host, wanted, caps);
  return 0;
}
